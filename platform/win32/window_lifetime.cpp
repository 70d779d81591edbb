// Window classes and windows: registering classes, creating and destroying windows, and what a
// window is besides its place (visible, enabled, parent, text).
//
// Everything is synchronous as on Windows: creating a visible window sends WM_CREATE, WM_SIZE,
// WM_MOVE and the activation messages before CreateWindowExA returns; DestroyWindow sends
// WM_DESTROY (owned windows first, then the window, then its children) before it returns.
// Deliberately not here: the message queue (message_queue.cpp), DefWindowProcA.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "../machine/machine.h"
#include "window_system.h"

namespace kestrova::win32 {

namespace {

// Where CW_USEDEFAULT puts the next overlapped window: cascaded from (32, 32) by the number of
// overlapped windows alive, so that a program started again in the same process starts in the
// same place.
POINT nextDefaultPosition() {
  int alive = 0;
  for (auto& w : windowSystem().windows)
    if (!w->destroyed && !(w->style & (WS_POPUP | WS_CHILD))) ++alive;
  // The new window is not in the list yet, so it does not count itself: with none alive it lands
  // at (32, 32), with three alive at 32 + 78 = (110, 110). The modulo wraps the cascade, so with
  // eight alive it starts again at (32, 32).
  int step = 26 * (alive % 8);
  return POINT{32 + step, 32 + step};
}

// Takes down one window and, by recursion, those it owns and its children. The order of messages
// and state changes is what handlers can observe, so keep it. The Window object stays in the list
// afterwards, which is why w remains a valid reference across the sends, even if the vector grows.
void destroyOne(Window& w) {
  WindowSystem& ws = windowSystem();
  HWND h = w.handle;
  // Set before any message goes out: a handler that calls DestroyWindow on this window again gets
  // TRUE back at once and starts no second pass.
  w.destroying = true;
  // Owned windows go first.
  // By index: the messages sent on the way may create windows.
  for (size_t i = 0; i < ws.windows.size(); ++i) {
    Window& other = *ws.windows[i];
    if (!other.destroyed && !other.destroying && other.owner == h) destroyOne(other);
  }
  if (isTopLevel(w) && (w.style & WS_VISIBLE)) {
    // The bit is cleared before the message, so a handler that asks IsWindowVisible already gets
    // FALSE.
    w.style &= ~DWORD(WS_VISIBLE);
    sendWindowPosChanged(w, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER, nullptr);
  }
  if (ws.foreground == h) {
    // An owned window hands the activation back to its owner; the last one to another application.
    Window* owner = findWindow(w.owner);
    // The test of destroying matters when the owner itself is going down: its owned windows are
    // destroyed first, and activation must not return to a window about to vanish.
    if (owner && (owner->style & WS_VISIBLE) && !owner->destroying && !owner->minimized)
      activate(owner->handle);
    else
      deactivateApp();
  }
  // The focus is dropped for this window or a direct child. Deeper descendants are covered when
  // the recursion reaches their own parent.
  if (ws.focus == h ||
      (ws.focus && std::find(w.children.begin(), w.children.end(), ws.focus) != w.children.end()))
    ws.focus = nullptr;
  if (ws.capture == h) ws.capture = nullptr;
  // Sent while the children still exist, so the handler can still read or save what they hold.
  send(h, WM_DESTROY, 0, 0);
  // A copy, because destroyOne erases each child from w.children and would invalidate an iteration
  // over the original.
  std::vector<HWND> children = w.children;  // each child takes itself out of the list
  for (HWND c : children)
    if (Window* cw = findWindow(c); cw && !cw->destroying) destroyOne(*cw);
  // The last message of the window, sent after its children are gone.
  send(h, WM_NCDESTROY, 0, 0);
  if (isTopLevel(w) && w.menu) {
    destroyMenuTree(w.menu);
    w.menu = nullptr;
  }
  // Nothing waits for a window that is gone.
  auto& q = ws.queue;
  // Done after the last send, so that messages a handler posted to this window during its
  // destruction are dropped too.
  q.erase(
      std::remove_if(q.begin(), q.end(), [h](const QueuedMessage& m) { return m.msg.hwnd == h; }),
      q.end());
  // The entry is marked and not erased. New handles are made from the list's size, so removing
  // entries would make an index come round twice and shift the later ones.
  w.destroyed = true;
  if (Window* p = findWindow(w.parent)) {
    auto& ch = p->children;
    ch.erase(std::remove(ch.begin(), ch.end(), h), ch.end());
  }
}

}  // namespace

}  // namespace kestrova::win32

using namespace kestrova;
using namespace kestrova::win32;

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
  // A nonzero result of the check fails the call with that code as the last error, before the
  // arguments are looked at.
  if (HRESULT hr = machine().faults.check("RegisterClassA")) {
    SetLastError(DWORD(hr));
    return 0;
  }
  WindowSystem& ws = windowSystem();
  // A class name that is an integer atom is refused here, because the name is copied as a string
  // further down and an atom is no address to read from.
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A builtin class does not block the name, so a program may register its own class under it.
  if (WindowClass* existing = findClass(wc->lpszClassName); existing && !existing->builtin) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_unique<WindowClass>();
  c->name = wc->lpszClassName;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  // Negative sizes become 0. CreateWindowExA casts wndExtra to size_t, where -1 would turn into an
  // enormous allocation.
  c->clsExtra = std::max(0, wc->cbClsExtra);
  c->wndExtra = std::max(0, wc->cbWndExtra);
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c->menuName = wc->lpszMenuName;
  // A menu given by number is kept as text with a hash in front: MAKEINTRESOURCE(101) becomes
  // "#101".
  if (wc->lpszMenuName && IS_INTRESOURCE(wc->lpszMenuName))
    c->menuName = "#" + std::to_string(reinterpret_cast<uintptr_t>(wc->lpszMenuName));
  ws.classes.push_back(std::move(c));
  // The atom is 0xC000 plus the class's position, so the class at index 5 gets 0xC005. Positions
  // stay put because UnregisterClassA leaves entries in the list.
  return ATOM(0xC000 + ws.classes.size() - 1);
}

BOOL WINAPI UnregisterClassA(LPCSTR name, HINSTANCE) {
  WindowClass* c = findClass(name);
  if (!c || c->builtin) return FALSE;
  for (auto& w : windowSystem().windows)
    if (!w->destroyed && w->cls == c) return FALSE;  // ERROR_CLASS_HAS_WINDOWS
  // Marked and not erased: destroyed windows still in the list keep pointers to their class, and
  // atoms are derived from positions.
  c->registered = false;
  return TRUE;
}

// Builds the window, puts it in the list, then runs the creation messages. Any of them can destroy
// the window from inside its handler, so the handle is looked up again after the sends and the
// call returns null if it is gone.
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int cx, int cy, HWND parent, HMENU menu, HINSTANCE instance,
                            LPVOID param) {
  if (HRESULT hr = machine().faults.check("CreateWindowExA")) {
    SetLastError(DWORD(hr));
    return nullptr;
  }
  WindowSystem& ws = windowSystem();
  WindowClass* cls = findClass(className);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  Window* parentWindow = findWindow(parent);
  // A child cannot exist without a live parent. For other windows an unknown parent just means no
  // owner.
  if ((style & WS_CHILD) && !parentWindow) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  auto owned = std::make_unique<Window>();
  Window& w = *owned;
  // The current size is the index this window will get. No message is sent between here and the
  // push_back, so no other window can take that place first.
  w.handle = reinterpret_cast<HWND>(makeHandle(HandleKind::Window, ws.windows.size()));
  w.cls = cls;
  w.proc = cls->proc;
  w.text = windowName ? windowName : "";
  // Overlapped windows always have a caption and clip their siblings, as Windows makes them.
  if (!(style & (WS_POPUP | WS_CHILD))) style |= WS_CAPTION | WS_CLIPSIBLINGS;
  // Visibility is held back until WM_CREATE has succeeded; the local style still remembers that it
  // was asked for.
  w.style = style & ~DWORD(WS_VISIBLE);
  w.exStyle = exStyle;
  w.instance = instance;
  w.extra.assign(size_t(cls->wndExtra), 0);
  if (style & WS_CHILD) {
    w.parent = parent;
    // For a child the menu argument carries its numeric id, not a menu handle.
    w.id = int(reinterpret_cast<uintptr_t>(menu));
  } else {
    // Ownership is between top-level windows, so a control passed as parent is replaced by the
    // top-level window above it.
    Window* ownerTop = topLevelOf(parentWindow);
    w.owner = ownerTop ? ownerTop->handle : nullptr;
    w.menu = findMenu(menu) ? menu : nullptr;
  }
  // The frame starts in step with the styles, so the first SetWindowPos does not report a frame
  // change that never happened.
  w.frameStyle = w.style;
  w.frameExStyle = w.exStyle;

  bool overlapped = !(style & (WS_POPUP | WS_CHILD));
  if (overlapped) {
    POINT def = nextDefaultPosition();
    // A default x discards y as well, and a default cx discards cy. On a 1024 by 768 screen the
    // default size is 768 by 576.
    if (x == CW_USEDEFAULT) {
      x = def.x;
      y = def.y;
    }
    if (cx == CW_USEDEFAULT) {
      cx = screenWidth() * 3 / 4;
      cy = screenHeight() * 3 / 4;
    }
  } else {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (cx == CW_USEDEFAULT) cx = cy = 0;
  }
  w.rect = RECT{x, y, x + std::max(0, cx), y + std::max(0, cy)};
  w.normalRect = w.rect;
  ws.windows.push_back(std::move(owned));
  HWND h = w.handle;
  if (parentWindow) parentWindow->children.push_back(h);

  // Handlers see the resolved position and the style as adjusted above, with WS_VISIBLE still in
  // it if requested. The structure is on the stack and is valid only during the messages.
  CREATESTRUCTA cs{param, instance, menu,        parent,     cy,        cx,
                   y,     x,        LONG(style), windowName, className, exStyle};
  // The window's procedure may set its own limits here, before WM_NCCREATE arrives. With a minimum
  // width of 120, a requested 50 becomes 120, and cs is updated so that WM_CREATE reports the real
  // size.
  if (overlapped || (style & WS_THICKFRAME)) {
    MINMAXINFO mmi = minMaxInfo(w);
    if (!findWindow(h)) return nullptr;
    LONG wNow =
        std::clamp<LONG>(w.rect.right - w.rect.left, mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
    LONG hNow =
        std::clamp<LONG>(w.rect.bottom - w.rect.top, mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
    w.rect.right = w.rect.left + wNow;
    w.rect.bottom = w.rect.top + hNow;
    w.normalRect = w.rect;
    cs.cx = wNow;
    cs.cy = hNow;
  }
  // A zero result refuses the creation. The lookup before destroyOne covers a handler that has
  // already destroyed the window itself.
  if (!send(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (Window* gone = findWindow(h)) destroyOne(*gone);
    return nullptr;
  }
  if (!findWindow(h)) return nullptr;
  if (send(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (Window* gone = findWindow(h)) destroyOne(*gone);
    return nullptr;
  }
  if (!findWindow(h)) return nullptr;
  // The first WM_SIZE and WM_MOVE come from the creation itself.
  reportClientChange(w, true);
  if (!findWindow(h)) return nullptr;
  if (style & WS_VISIBLE) {
    // The bit is set before WM_SHOWWINDOW and copied to frameStyle, so showing does not count as a
    // pending frame change.
    w.style |= WS_VISIBLE;
    w.frameStyle = w.style;
    send(h, WM_SHOWWINDOW, TRUE, 0);
    if (!findWindow(h)) return nullptr;
    w.needsPaint = true;
    if (isTopLevel(w) && !(w.style & WS_DISABLED)) activate(h);
    if (!findWindow(h)) return nullptr;
    if (isTopLevel(w)) sendWindowPosChanged(w, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW, nullptr);
    if (!findWindow(h)) return nullptr;
  }
  logWindow(w);
  return h;
}

BOOL WINAPI DestroyWindow(HWND h) {
  Window* w = findWindow(h);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (w->destroying) return TRUE;
  destroyOne(*w);
  return TRUE;
}

BOOL WINAPI IsWindow(HWND h) {
  return findWindow(h) != nullptr;
}

BOOL WINAPI IsWindowVisible(HWND h) {
  // Climbs from the window to its top-level window; one hidden ancestor makes the answer FALSE
  // even if the window's own bit is set.
  for (Window* w = findWindow(h); w; w = findWindow(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (isTopLevel(*w)) return TRUE;
  }
  return FALSE;
}

HWND WINAPI GetParent(HWND h) {
  Window* w = findWindow(h);
  if (!w) return nullptr;
  // A top-level window answers with its owner, which is null if it has none.
  return isTopLevel(*w) ? w->owner : w->parent;
}

BOOL WINAPI EnableWindow(HWND h, BOOL enable) {
  Window* w = findWindow(h);
  if (!w) return FALSE;
  // The result is the earlier state, not success: disabling an enabled window returns FALSE, and
  // so does an unknown handle.
  BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable && wasDisabled) {
    w->style &= ~DWORD(WS_DISABLED);
    // The frame copy changes along with the style, so enabling or disabling does not appear as a
    // frame change at the next SetWindowPos.
    w->frameStyle = (w->frameStyle & ~DWORD(WS_DISABLED));
    send(h, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    w->style |= WS_DISABLED;
    w->frameStyle |= WS_DISABLED;
    send(h, WM_ENABLE, FALSE, 0);
    WindowSystem& ws = windowSystem();
    if (ws.focus == h) ws.focus = nullptr;
  }
  return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND h) {
  Window* w = findWindow(h);
  return w && !(w->style & WS_DISABLED);
}

BOOL WINAPI SetWindowTextA(HWND h, LPCSTR text) {
  if (!findWindow(h)) return FALSE;
  // Goes through the window's procedure, which may handle or refuse the text. Null is sent as an
  // empty string.
  return send(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

int WINAPI GetWindowTextA(HWND h, LPSTR out, int max) {
  if (!out || max <= 0) return 0;
  // Terminated up front, so the caller has a valid empty string even when the handle is unknown.
  out[0] = '\0';
  if (!findWindow(h)) return 0;
  return int(send(h, WM_GETTEXT, WPARAM(max), reinterpret_cast<LPARAM>(out)));
}

int WINAPI GetWindowTextLengthA(HWND h) {
  if (!findWindow(h)) return 0;
  return int(send(h, WM_GETTEXTLENGTH, 0, 0));
}
