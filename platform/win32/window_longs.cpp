// A window's longs: its style and extended style, procedure, instance, owner and user data.
// A style set here is what GetWindowLongA reads at once; the frame follows at the next
// SetWindowPos (window_placement.cpp).
#include "../machine/machine.h"
#include "window_system.h"

namespace kestrova::win32 {

namespace {

// Both setters come here for the two style indices. The result is the style from before the call,
// sign-extended through LONG, so 0x80000000 reaches a 64-bit caller as 0xFFFFFFFF80000000. Setting
// the value already held sends no messages.
LONG_PTR setStyle(Window& w, int index, DWORD value) {
  HWND h = w.handle;
  DWORD& field = index == GWL_STYLE ? w.style : w.exStyle;
  DWORD old = field;
  if (old == value) return LONG_PTR(LONG(old));
  STYLESTRUCT ss{old, value};
  // The window procedure gets a pointer to ss and may rewrite styleNew, so the code below stores
  // ss.styleNew and not value.
  send(h, WM_STYLECHANGING, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
  // The handler may have destroyed the window. The Window object outlives that, so w and field
  // still refer to valid memory, but a dead window gets no new style.
  if (!findWindow(h)) return 0;
  // Visibility and the minimised state are the window's, not the caller's to flip through here.
  DWORD keep = index == GWL_STYLE ? (WS_MINIMIZE | WS_MAXIMIZE) : 0;
  // Bits in keep come from the old style: a request without WS_MAXIMIZE leaves it set if it was
  // set, and a request with it cannot add it. For an extended style keep is 0.
  field = (ss.styleNew & ~keep) | (old & keep);
  ss.styleNew = field;
  logWindow(w);
  send(h, WM_STYLECHANGED, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
  return LONG_PTR(LONG(old));
}

// Where a pointer is wider than a LONG, the 32-bit calls have no room for the indices that hold
// one (procedure, instance, owner): 64-bit Windows refuses them, and so do we.
bool holdsPointerTooWide(int index) {
  // Where both sizes are 4 this is false for every index, and the 32-bit calls serve the pointers
  // too.
  return sizeof(LONG_PTR) > sizeof(LONG) &&
         (index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT);
}

}  // namespace

}  // namespace kestrova::win32

using namespace kestrova;
using namespace kestrova::win32;

LONG_PTR WINAPI GetWindowLongPtrA(HWND h, int index) {
  Window* w = findWindow(h);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWL_STYLE:
      return LONG_PTR(LONG(w->style));
    case GWL_EXSTYLE:
      return LONG_PTR(LONG(w->exStyle));
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(isTopLevel(*w) ? w->owner : w->parent);
    case GWLP_ID:
      return w->id;
    case GWLP_USERDATA:
      return w->userData;
    default:
      // DWLP_MSGRESULT is 0, which is also the offset of the first extra byte, so a dialog's
      // message result has to be tested first.
      if (index == DWLP_MSGRESULT && w->dialog) return w->dialog->msgResult;
      // The whole value must lie inside the extra bytes: with 8 of them and an 8-byte LONG_PTR,
      // index 0 passes and index 4 fails (4 + 8 > 8). Testing the sign first keeps a negative
      // index from becoming a huge size_t.
      if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= w->extra.size()) {
        LONG_PTR v;
        std::memcpy(&v, w->extra.data() + index, sizeof v);
        return v;
      }
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

LONG WINAPI GetWindowLongA(HWND h, int index) {
  Window* w = findWindow(h);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (holdsPointerTooWide(index)) {
    SetLastError(ERROR_INVALID_INDEX);  // a pointer does not fit: GetWindowLongPtrA
    return 0;
  }
  // Extra bytes are read here because GetWindowLongPtrA would demand room for a full LONG_PTR; 4
  // extra bytes are enough for a LONG at index 0.
  if (index >= 0 && !(index == DWLP_MSGRESULT && w->dialog)) {
    if (size_t(index) + sizeof(LONG) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  return LONG(GetWindowLongPtrA(h, index));
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND h, int index, LONG_PTR value) {
  Window* w = findWindow(h);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = 0;
  switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE:
      return setStyle(*w, index, DWORD(value));
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      // A null procedure is ignored, though the caller still gets the current one back.
      if (value) w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_ID:
      old = w->id;
      w->id = int(value);
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    default:
      if (index == DWLP_MSGRESULT && w->dialog) {
        old = w->dialog->msgResult;
        w->dialog->msgResult = value;
        return old;
      }
      if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= w->extra.size()) {
        std::memcpy(&old, w->extra.data() + index, sizeof old);
        std::memcpy(w->extra.data() + index, &value, sizeof value);
        return old;
      }
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

LONG WINAPI SetWindowLongA(HWND h, int index, LONG value) {
  Window* w = findWindow(h);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (holdsPointerTooWide(index)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  if (index == GWL_STYLE || index == GWL_EXSTYLE) return LONG(setStyle(*w, index, DWORD(value)));
  if (index >= 0 && !(index == DWLP_MSGRESULT && w->dialog)) {
    if (size_t(index) + sizeof(LONG) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG old;
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  // The LONG is sign-extended on the way in, so -1 is stored as -1 at full width; the old value
  // loses its upper half on the way out.
  return LONG(SetWindowLongPtrA(h, index, value));
}
