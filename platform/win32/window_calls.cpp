// Window classes and windows: creation and destruction, position and size, style, activation,
// minimise/restore/maximise, focus, enabling, texts.
//
// Everything is synchronous as on Windows: creating a visible window sends WM_CREATE, WM_SIZE,
// WM_MOVE and the activation messages before CreateWindowExA returns; DestroyWindow sends
// WM_DESTROY (owned windows first, then the window, then its children) before it returns. A style
// set with SetWindowLongA is what GetWindowLongA reads at once, but the frame is laid out again
// only at the next SetWindowPos. Deliberately not here: the message queue (message_queue.cpp),
// DefWindowProcA.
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
  // The window being created is not yet in the list when CreateWindowExA calls this, so it does
  // not count itself.
  int alive = 0;
  for (auto& w : windowSystem().windows)
    if (!w->destroyed && !(w->style & (WS_POPUP | WS_CHILD))) ++alive;
  // With no overlapped window alive the answer is (32, 32), with one (58, 58), with seven (214,
  // 214); the eighth wraps the step back to 0 and gives (32, 32) again.
  int step = 26 * (alive % 8);
  return POINT{32 + step, 32 + step};
}

// Reports the rectangle already stored in w.rect, so callers must set the new position before
// calling. The WINDOWPOS lives on this stack frame and is valid only while the send runs.
void sendWindowPosChanged(Window& w, UINT flags, HWND after) {
  RECT r = w.rect;
  WINDOWPOS pos{
      w.handle, after, int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top),
      flags};
  send(w.handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

// Moves the focus and tells both sides. The new value is stored before either message, so a
// handler that calls GetFocus sees the new window. The target is looked up again before
// WM_SETFOCUS because the WM_KILLFOCUS handler may have destroyed it.
void setFocusTo(HWND h) {
  WindowSystem& ws = windowSystem();
  if (ws.focus == h) return;
  HWND old = ws.focus;
  ws.focus = h;
  if (old && findWindow(old)) send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
  if (h && findWindow(h)) send(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
}

void destroyOne(Window& w);

}  // namespace

// Brings the top-level window that contains h to the foreground; a child handle is resolved to its
// top-level window first. If that window is already in front nothing is sent, which also stops
// handlers that call back into activation from looping.
void activate(HWND h) {
  WindowSystem& ws = windowSystem();
  Window* w = findWindow(h);
  if (!w) return;
  w = topLevelOf(w);
  if (!w || ws.foreground == w->handle) return;
  HWND old = ws.foreground;
  if (Window* o = findWindow(old)) {
    send(o->handle, WM_NCACTIVATE, FALSE, 0);
    send(o->handle, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, o->minimized),
         reinterpret_cast<LPARAM>(w->handle));
  }
  // The old window got its deactivation messages while it was still recorded as the foreground;
  // from here on GetForegroundWindow names the new one, so its own handlers see themselves in
  // front.
  ws.foreground = w->handle;
  // No previous foreground window means that the activation comes from another application, so the
  // program as a whole is told too. A switch between two of its own windows skips this.
  if (!old) send(w->handle, WM_ACTIVATEAPP, TRUE, 0);
  send(w->handle, WM_NCACTIVATE, TRUE, 0);
  send(w->handle, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, w->minimized), reinterpret_cast<LPARAM>(old));
  // The handlers above may have destroyed this window, activated another or minimised this one. In
  // those cases the focus is left where they put it.
  if (findWindow(w->handle) && ws.foreground == w->handle && !w->minimized) {
    // DefWindowProcA's WM_ACTIVATE gives the focus; make sure it landed on this window or a child.
    Window* f = findWindow(ws.focus);
    if (!f || topLevelOf(f) != w) setFocusTo(w->handle);
  }
}

// Takes the activation away from the program as a whole, the counterpart of the WM_ACTIVATEAPP
// TRUE path in activate. The foreground is cleared before the messages, so handlers already see
// none, and the focus goes last, with WM_KILLFOCUS to its holder. With no live foreground window
// nothing is sent and the focus stays as it is.
void deactivateApp() {
  WindowSystem& ws = windowSystem();
  HWND old = ws.foreground;
  Window* o = findWindow(old);
  ws.foreground = nullptr;
  if (!o) return;
  send(old, WM_NCACTIVATE, FALSE, 0);
  send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, o->minimized), 0);
  send(old, WM_ACTIVATEAPP, FALSE, 0);
  setFocusTo(nullptr);
}

// Builds the default size limits and lets the window procedure change them in place through
// WM_GETMINMAXINFO. The message can run code that destroys the window, so callers that go on using
// it look the handle up again.
MINMAXINFO minMaxInfo(Window& w) {
  MINMAXINFO info{};
  FrameInsets f = frameInsets(w.style, w.exStyle, false);
  // A maximised window is larger than the screen, so that its borders fall outside and the caption
  // stays visible. On a 640x480 screen with borders of 4 and a top inset of 23, of which 19 are
  // caption, the size is 648x488 and the position (-4, -4).
  info.ptMaxSize =
      POINT{screenWidth() + f.left + f.right, screenHeight() + f.top - f.caption + f.bottom};
  info.ptMaxPosition = POINT{-f.left, -(f.top - f.caption)};
  info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  info.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  send(w.handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  return info;
}

// Common path for moving, sizing, showing, hiding and re-framing a window. It offers the change to
// the program, stores the result, settles visibility and activation, and then reports it with
// WM_WINDOWPOSCHANGED. It returns FALSE if a handler destroyed the window on the way.
BOOL placeWindow(Window& w, HWND after, int x, int y, int cx, int cy, UINT flags) {
  WindowSystem& ws = windowSystem();
  HWND h = w.handle;
  RECT old = windowRectOnScreen(w);
  DWORD oldFrame = w.frameStyle, oldFrameEx = w.frameExStyle;
  // w.style is what the program last set and w.frameStyle is what the frame was last laid out
  // with. A difference means that a style change from setStyle is still waiting, and this call is
  // where it takes effect.
  bool frameChanged = w.frameStyle != w.style || w.frameExStyle != w.exStyle;
  w.frameStyle = w.style;
  w.frameExStyle = w.exStyle;

  WINDOWPOS pos{h, after, x, y, cx, cy, flags};
  // Arguments that the flags tell us to ignore are replaced by the current geometry. ShowWindow
  // passes zeros with SWP_NOMOVE and SWP_NOSIZE; without this the window would collapse to an
  // empty rectangle at (0, 0).
  if (flags & SWP_NOMOVE) {
    pos.x = int(w.rect.left);
    pos.y = int(w.rect.top);
  }
  if (flags & SWP_NOSIZE) {
    pos.cx = int(w.rect.right - w.rect.left);
    pos.cy = int(w.rect.bottom - w.rect.top);
  }
  // The handler may edit pos, so the geometry and flags are read from pos and not from the
  // arguments after this point.
  send(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  if (!findWindow(h)) return FALSE;
  // A negative size becomes zero, so the stored rectangle is never inverted.
  if (pos.cx < 0) pos.cx = 0;
  if (pos.cy < 0) pos.cy = 0;

  if (!(pos.flags & SWP_NOZORDER)) {
    if (after == HWND_TOPMOST) w.exStyle |= WS_EX_TOPMOST;
    if (after == HWND_NOTOPMOST) w.exStyle &= ~DWORD(WS_EX_TOPMOST);
    // Copying the bit here keeps a change of topmost state from looking like a waiting frame
    // change at the next call.
    w.frameExStyle = w.exStyle;
  }
  if (w.minimized && !(pos.flags & (SWP_NOMOVE | SWP_NOSIZE))) {
    // A minimised window keeps its icon's place; the position given is where it comes back to.
    w.normalRect = RECT{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  } else {
    w.rect = RECT{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  }
  bool shown = false;
  if ((pos.flags & SWP_SHOWWINDOW) && !(w.style & WS_VISIBLE)) {
    w.style |= WS_VISIBLE;
    // The visible bit goes into both styles for the same reason: showing or hiding alone must not
    // count as a frame change next time.
    w.frameStyle = w.style;
    shown = true;
    send(h, WM_SHOWWINDOW, TRUE, 0);
  }
  if ((pos.flags & SWP_HIDEWINDOW) && (w.style & WS_VISIBLE)) {
    w.style &= ~DWORD(WS_VISIBLE);
    w.frameStyle = w.style;
    send(h, WM_SHOWWINDOW, FALSE, 0);
  }
  RECT now = windowRectOnScreen(w);
  bool moved = now.left != old.left || now.top != old.top || now.right != old.right ||
               now.bottom != old.bottom;
  // A window that moved or was re-framed while hidden has nothing to paint, so the flag is cleared
  // for it. Showing it later raises the flag again through shown.
  if (moved || shown || frameChanged) w.needsPaint = (w.style & WS_VISIBLE) != 0;
  // Activation comes before WM_WINDOWPOSCHANGED, so the program sees its activation messages
  // first. Minimised and disabled windows are not activated by being placed.
  if (isTopLevel(w) && (w.style & WS_VISIBLE) && !(pos.flags & SWP_NOACTIVATE) && !w.minimized &&
      ws.foreground != h && !(w.style & WS_DISABLED))
    activate(h);
  if (!findWindow(h)) return FALSE;
  // A foreground window that has just been hidden cannot keep the activation.
  if (isTopLevel(w) && !(w.style & WS_VISIBLE) && ws.foreground == h) deactivateApp();
  if (moved || frameChanged || oldFrame != w.frameStyle || oldFrameEx != w.frameExStyle)
    logWindow(w);
  sendWindowPosChanged(w, pos.flags | (frameChanged ? SWP_FRAMECHANGED : 0), after);
  return TRUE;
}

// Turns the window into an icon parked far off the screen. The size and place in the WINDOWPOS are
// for information here: what a handler writes into it is not read back.
void minimizeWindow(Window& w) {
  if (w.minimized) return;
  HWND h = w.handle;
  // For a maximised window normalRect already holds the size from before it was maximised and must
  // not be overwritten. The maximized flag also stays set, and restoreWindow relies on that to
  // know which state to return to.
  if (!w.maximized) w.normalRect = w.rect;
  w.minimized = true;
  w.style |= WS_MINIMIZE;
  w.frameStyle = w.style;
  const int x = -32000, y = -32000;
  WINDOWPOS pos{h, nullptr, x, y, 160, 24, SWP_NOZORDER | SWP_NOACTIVATE};
  send(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  if (!findWindow(h)) return;
  w.rect = RECT{x, y, x + 160, y + 24};
  logWindow(w);
  sendWindowPosChanged(w, SWP_NOZORDER | SWP_NOACTIVATE, nullptr);
  if (findWindow(h) && windowSystem().foreground == h) deactivateApp();
}

// Goes back one step: from minimised to the state before it, or from maximised to normalRect. A
// window in its normal state is just activated.
void restoreWindow(Window& w) {
  HWND h = w.handle;
  if (!w.minimized && !w.maximized) {
    activate(h);
    return;
  }
  bool wasMin = w.minimized;
  w.minimized = false;
  w.style &= ~DWORD(WS_MINIMIZE);
  // Only a minimised window that was maximised before keeps the maximised state. After maximise,
  // minimise, restore the window is maximised again, and a second restore brings it to normalRect.
  if (!wasMin || !w.maximized) {
    w.maximized = false;
    w.style &= ~DWORD(WS_MAXIMIZE);
  }
  w.frameStyle = w.style;
  RECT target = w.normalRect;
  // The maximised rectangle is not stored, so it is worked out again, which gives the program
  // another chance to set its limits.
  if (w.maximized) {
    MINMAXINFO mmi = minMaxInfo(w);
    target = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                  mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
  }
  WINDOWPOS pos{h,
                nullptr,
                int(target.left),
                int(target.top),
                int(target.right - target.left),
                int(target.bottom - target.top),
                SWP_NOZORDER};
  send(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  if (!findWindow(h)) return;
  // Unlike in minimizeWindow, changes that the WM_WINDOWPOSCHANGING handler made to pos are taken.
  w.rect = RECT{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  w.needsPaint = true;
  logWindow(w);
  if (!(w.style & WS_DISABLED)) activate(h);
  if (!findWindow(h)) return;
  sendWindowPosChanged(w, SWP_NOZORDER, nullptr);
}

void maximizeWindow(Window& w) {
  if (w.maximized && !w.minimized) return;
  HWND h = w.handle;
  // While minimised, w.rect is the icon's off-screen place; saving it would make a later restore
  // put the window out of sight.
  if (!w.minimized) w.normalRect = w.rect;
  w.minimized = false;
  w.maximized = true;
  w.style = (w.style & ~DWORD(WS_MINIMIZE)) | WS_MAXIMIZE;
  w.frameStyle = w.style;
  // Asked after the style is updated, because the default limits depend on the frame that the
  // style gives.
  MINMAXINFO mmi = minMaxInfo(w);
  if (!findWindow(h)) return;
  w.rect = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
  w.needsPaint = true;
  logWindow(w);
  activate(h);
  if (!findWindow(h)) return;
  sendWindowPosChanged(w, SWP_NOZORDER, nullptr);
}

namespace {

// Tears down one window with everything it owns or contains. The destroying flag is set before any
// message, so a DestroyWindow call from a handler returns at once and the loops here skip the
// window. The handle must still resolve until the last message has been sent, which is why
// destroyed is set near the end.
void destroyOne(Window& w) {
  WindowSystem& ws = windowSystem();
  HWND h = w.handle;
  w.destroying = true;
  // Owned windows go first.
  // By index: the messages sent on the way may create windows.
  for (size_t i = 0; i < ws.windows.size(); ++i) {
    Window& other = *ws.windows[i];
    // The recursion takes the owned window's own owned windows first, so the deepest one goes
    // before the others.
    if (!other.destroyed && !other.destroying && other.owner == h) destroyOne(other);
  }
  if (isTopLevel(w) && (w.style & WS_VISIBLE)) {
    w.style &= ~DWORD(WS_VISIBLE);
    sendWindowPosChanged(w, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER, nullptr);
  }
  if (ws.foreground == h) {
    // An owned window hands the activation back to its owner; the last one to another application.
    Window* owner = findWindow(w.owner);
    if (owner && (owner->style & WS_VISIBLE) && !owner->destroying && !owner->minimized)
      activate(owner->handle);
    else
      deactivateApp();
  }
  // Comes after the hand-over of the activation, which may itself have moved the focus. The focus
  // is dropped without a message. Direct children are enough to look at: a focused grandchild is
  // caught when the recursion reaches its parent.
  if (ws.focus == h ||
      (ws.focus && std::find(w.children.begin(), w.children.end(), ws.focus) != w.children.end()))
    ws.focus = nullptr;
  if (ws.capture == h) ws.capture = nullptr;
  // The window hears WM_DESTROY while its children still exist, so it can still read their
  // contents. WM_NCDESTROY follows when they are gone and is the last message sent here.
  send(h, WM_DESTROY, 0, 0);
  std::vector<HWND> children = w.children;  // each child takes itself out of the list
  // A copied handle may be stale by now, since one child's handler can destroy a sibling; hence
  // the lookup for each.
  for (HWND c : children)
    if (Window* cw = findWindow(c); cw && !cw->destroying) destroyOne(*cw);
  send(h, WM_NCDESTROY, 0, 0);
  // A top-level window owns its menu bar, and the menu goes with it. For a child the menu argument
  // was an identifier, so there is nothing to free.
  if (isTopLevel(w) && w.menu) {
    destroyMenuTree(w.menu);
    w.menu = nullptr;
  }
  // Nothing waits for a window that is gone.
  auto& q = ws.queue;
  // Done after WM_NCDESTROY so that messages which the handlers posted to this window during its
  // destruction are removed as well.
  q.erase(
      std::remove_if(q.begin(), q.end(), [h](const QueuedMessage& m) { return m.msg.hwnd == h; }),
      q.end());
  // The entry is marked and not erased. Callers further up the stack still hold references to this
  // Window, destroyOne walks the list by index, and new handles are made from the list's size.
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
  // A fault configured for this call makes it fail before anything is changed, with the configured
  // code as the last error.
  if (HRESULT hr = machine().faults.check("RegisterClassA")) {
    SetLastError(DWORD(hr));
    return 0;
  }
  WindowSystem& ws = windowSystem();
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpfnWndProc) {
    SetLastError(87);  // ERROR_INVALID_PARAMETER
    return 0;
  }
  // Only a class the program registered itself blocks the name; a built-in class of the same name
  // does not.
  if (WindowClass* existing = findClass(wc->lpszClassName); existing && !existing->builtin) {
    SetLastError(1410);  // ERROR_CLASS_ALREADY_EXISTS
    return 0;
  }
  auto c = std::make_unique<WindowClass>();
  c->name = wc->lpszClassName;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->clsExtra = std::max(0, wc->cbClsExtra);
  c->wndExtra = std::max(0, wc->cbWndExtra);
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c->menuName = wc->lpszMenuName;
  // A menu given by number is kept as text with a leading #, so the resource number 101 becomes
  // "#101" and one string field serves both forms.
  if (wc->lpszMenuName && IS_INTRESOURCE(wc->lpszMenuName))
    c->menuName = "#" + std::to_string(reinterpret_cast<uintptr_t>(wc->lpszMenuName));
  ws.classes.push_back(std::move(c));
  // The atom is 0xC000 plus the position in the class list. UnregisterClassA leaves the entry in
  // place, so it does not cause an atom to be handed out twice.
  return ATOM(0xC000 + ws.classes.size() - 1);
}

BOOL WINAPI UnregisterClassA(LPCSTR name, HINSTANCE) {
  WindowClass* c = findClass(name);
  if (!c || c->builtin) return FALSE;
  for (auto& w : windowSystem().windows)
    if (!w->destroyed && w->cls == c) return FALSE;  // ERROR_CLASS_HAS_WINDOWS
  // The class is only marked, because Window objects of destroyed windows still point to it.
  c->registered = false;
  return TRUE;
}

// Creates the window hidden, adds it to the list, and then runs the creation messages in order:
// size limits, WM_NCCREATE, WM_CREATE, the first size and move, and last the showing. Any of these
// can run program code that destroys the window, so the handle is looked up after each step and
// the call returns null if it is gone.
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
    SetLastError(1407);  // ERROR_CANNOT_FIND_WND_CLASS
    return nullptr;
  }
  Window* parentWindow = findWindow(parent);
  if ((style & WS_CHILD) && !parentWindow) {
    SetLastError(1406);  // ERROR_TLW_WITH_WSCHILD
    return nullptr;
  }
  auto owned = std::make_unique<Window>();
  Window& w = *owned;
  // The handle is built from the slot the window will get in push_back below, so nothing may be
  // added to the list between the two.
  w.handle = reinterpret_cast<HWND>(makeHandle(HandleKind::Window, ws.windows.size()));
  w.cls = cls;
  w.proc = cls->proc;
  w.text = windowName ? windowName : "";
  // Overlapped windows always have a caption and clip their siblings, as Windows makes them.
  if (!(style & (WS_POPUP | WS_CHILD))) style |= WS_CAPTION | WS_CLIPSIBLINGS;
  // The window stays hidden until WM_CREATE has succeeded. The local style keeps WS_VISIBLE, both
  // for the CREATESTRUCT and for the decision to show it at the end.
  w.style = style & ~DWORD(WS_VISIBLE);
  w.exStyle = exStyle;
  w.instance = instance;
  w.extra.assign(size_t(cls->wndExtra), 0);
  if (style & WS_CHILD) {
    w.parent = parent;
    // For a child the menu argument carries the control identifier; for other windows it is a real
    // menu handle.
    w.id = int(reinterpret_cast<uintptr_t>(menu));
  } else {
    // The owner is a top-level window even if the caller named a control inside it.
    Window* ownerTop = topLevelOf(parentWindow);
    w.owner = ownerTop ? ownerTop->handle : nullptr;
    w.menu = findMenu(menu) ? menu : nullptr;
  }
  w.frameStyle = w.style;
  w.frameExStyle = w.exStyle;

  bool overlapped = !(style & (WS_POPUP | WS_CHILD));
  if (overlapped) {
    POINT def = nextDefaultPosition();
    // CW_USEDEFAULT in x decides for both coordinates and y is then ignored; cx does the same for
    // the height. On a 640x480 screen the default size is 480x360.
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
  // From here the handle resolves, which the first message needs. The reference w stays valid
  // because the list takes over the pointer and the object itself does not move.
  ws.windows.push_back(std::move(owned));
  HWND h = w.handle;
  if (parentWindow) parentWindow->children.push_back(h);

  // The order of the fields is that of CREATESTRUCTA: height before width, and y before x.
  CREATESTRUCTA cs{param, instance, menu,        parent,     cy,        cx,
                   y,     x,        LONG(style), windowName, className, exStyle};
  if (overlapped || (style & WS_THICKFRAME)) {
    MINMAXINFO mmi = minMaxInfo(w);
    if (!findWindow(h)) return nullptr;
    // The requested size is brought within the tracking limits: a width of 50 with a minimum of
    // 112 becomes 112. The result also goes into normalRect and the CREATESTRUCT, so WM_CREATE
    // reports the real size.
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
  // The two creation messages refuse differently: WM_NCCREATE by returning zero, WM_CREATE by
  // returning -1. Either way the window is already in the list and has to be destroyed in full.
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
    SetLastError(1400);  // ERROR_INVALID_WINDOW_HANDLE
    return FALSE;
  }
  // The window's own WM_DESTROY handler may call this again; the destruction already under way
  // finishes the job.
  if (w->destroying) return TRUE;
  destroyOne(*w);
  return TRUE;
}

BOOL WINAPI IsWindow(HWND h) {
  return findWindow(h) != nullptr;
}

BOOL WINAPI IsWindowVisible(HWND h) {
  // A child counts as visible only if it and each window above it, up to the top-level one, have
  // WS_VISIBLE.
  for (Window* w = findWindow(h); w; w = findWindow(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (isTopLevel(*w)) return TRUE;
  }
  return FALSE;
}

BOOL WINAPI IsIconic(HWND h) {
  Window* w = findWindow(h);
  return w && w->minimized;
}

BOOL WINAPI IsZoomed(HWND h) {
  Window* w = findWindow(h);
  // The maximized flag survives minimising, so an icon that will come back maximised must be
  // excluded here.
  return w && w->maximized && !w->minimized;
}

// The result tells whether the window was visible before the call, not whether the call succeeded.
BOOL WINAPI ShowWindow(HWND h, int cmd) {
  Window* w = findWindow(h);
  if (!w) return FALSE;
  BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
  switch (cmd) {
    case SW_HIDE:
      if (wasVisible)
        placeWindow(*w, nullptr, 0, 0, 0, 0,
                    SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      // The visible bit is set directly and not through placeWindow, which would activate the
      // window at its old place before it shrinks to an icon.
      if (!wasVisible) {
        w->style |= WS_VISIBLE;
        w->frameStyle = w->style;
        send(h, WM_SHOWWINDOW, TRUE, 0);
      }
      if (Window* again = findWindow(h)) minimizeWindow(*again);
      break;
    case SW_MAXIMIZE:
      if (!wasVisible) {
        w->style |= WS_VISIBLE;
        w->frameStyle = w->style;
        send(h, WM_SHOWWINDOW, TRUE, 0);
      }
      if (Window* again = findWindow(h)) maximizeWindow(*again);
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      if (!wasVisible)
        placeWindow(*w, nullptr, 0, 0, 0, 0,
                    SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
      // Showing can run handlers that destroy the window or change its state, so both are looked
      // at afresh.
      if (Window* again = findWindow(h); again && (again->minimized || again->maximized))
        restoreWindow(*again);
      break;
    default: {  // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE
      UINT flags = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER;
      if (cmd != SW_SHOW) flags |= SWP_NOACTIVATE;
      if (!wasVisible) placeWindow(*w, nullptr, 0, 0, 0, 0, flags);
      break;
    }
  }
  return wasVisible;
}

BOOL WINAPI SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
  Window* w = findWindow(h);
  if (!w) {
    SetLastError(1400);
    return FALSE;
  }
  return placeWindow(*w, after, x, y, cx, cy, flags);
}

BOOL WINAPI MoveWindow(HWND h, int x, int y, int cx, int cy, BOOL repaint) {
  return SetWindowPos(h, nullptr, x, y, cx, cy,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND h, int index) {
  Window* w = findWindow(h);
  if (!w) {
    SetLastError(1400);
    return 0;
  }
  switch (index) {
    case GWL_STYLE:
      // Going through LONG extends the sign as on Windows: a style with WS_POPUP (0x80000000)
      // comes back as a negative number.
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
      // DWLP_MSGRESULT is 0, the same number as the first extra byte, so for a dialog this meaning
      // has to be tested first.
      if (index == DWLP_MSGRESULT && w->dialog) return w->dialog->msgResult;
      // The whole value must fit in the extra bytes. With 8 of them and 8-byte pointers index 0 is
      // accepted, while index 4 would need 12 and is refused. The copy goes through memcpy because
      // the offset need not be aligned.
      if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= w->extra.size()) {
        LONG_PTR v;
        std::memcpy(&v, w->extra.data() + index, sizeof v);
        return v;
      }
      SetLastError(1413);  // ERROR_INVALID_INDEX
      return 0;
  }
}

LONG WINAPI GetWindowLongA(HWND h, int index) {
  Window* w = findWindow(h);
  if (!w) {
    SetLastError(1400);
    return 0;
  }
  if (index == GWL_WNDPROC) {
    SetLastError(1413);  // a pointer does not fit: GetWindowLongPtrA
    return 0;
  }
  // Extra bytes are read here and not through GetWindowLongPtrA, which asks for room for a full
  // pointer. A class with 4 extra bytes can be read at index 0 here but would fail there in a
  // 64-bit build.
  if (index >= 0 && !(index == DWLP_MSGRESULT && w->dialog)) {
    if (size_t(index) + sizeof(LONG) > w->extra.size()) {
      SetLastError(1413);
      return 0;
    }
    LONG v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  return LONG(GetWindowLongPtrA(h, index));
}

namespace {

// Changes a style word between WM_STYLECHANGING and WM_STYLECHANGED and returns the old one. It
// leaves frameStyle and frameExStyle alone, and that difference is what placeWindow later
// recognises as a waiting frame change. Writing the value already there sends nothing.
LONG_PTR setStyle(Window& w, int index, DWORD value) {
  HWND h = w.handle;
  DWORD& field = index == GWL_STYLE ? w.style : w.exStyle;
  DWORD old = field;
  if (old == value) return LONG_PTR(LONG(old));
  STYLESTRUCT ss{old, value};
  send(h, WM_STYLECHANGING, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
  if (!findWindow(h)) return 0;
  // Visibility and the minimised state are the window's, not the caller's to flip through here.
  DWORD keep = index == GWL_STYLE ? (WS_MINIMIZE | WS_MAXIMIZE) : 0;
  // The program may have changed ss.styleNew in the message, so that is what gets stored. The bits
  // in keep come from the old style: a minimised window stays marked WS_MINIMIZE even if the new
  // value lacks it.
  field = (ss.styleNew & ~keep) | (old & keep);
  ss.styleNew = field;
  logWindow(w);
  send(h, WM_STYLECHANGED, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
  return LONG_PTR(LONG(old));
}

}  // namespace

LONG_PTR WINAPI SetWindowLongPtrA(HWND h, int index, LONG_PTR value) {
  Window* w = findWindow(h);
  if (!w) {
    SetLastError(1400);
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
      // A null procedure is ignored, so the window keeps one that can be called. The old procedure
      // is returned in both cases, and a subclassing program needs it to pass messages on.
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
        // The old value is read before the new one overwrites the same bytes.
        std::memcpy(&old, w->extra.data() + index, sizeof old);
        std::memcpy(w->extra.data() + index, &value, sizeof value);
        return old;
      }
      SetLastError(1413);
      return 0;
  }
}

LONG WINAPI SetWindowLongA(HWND h, int index, LONG value) {
  Window* w = findWindow(h);
  if (!w) {
    SetLastError(1400);
    return 0;
  }
  if (index == GWL_WNDPROC) {
    SetLastError(1413);
    return 0;
  }
  if (index == GWL_STYLE || index == GWL_EXSTYLE) return LONG(setStyle(*w, index, DWORD(value)));
  // As in GetWindowLongA, extra bytes are handled here in 4-byte units. Passing them on would
  // overwrite the 4 bytes that follow as well.
  if (index >= 0 && !(index == DWLP_MSGRESULT && w->dialog)) {
    if (size_t(index) + sizeof(LONG) > w->extra.size()) {
      SetLastError(1413);
      return 0;
    }
    LONG old;
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  return LONG(SetWindowLongPtrA(h, index, value));
}

BOOL WINAPI GetWindowRect(HWND h, LPRECT out) {
  Window* w = findWindow(h);
  if (!w || !out) return FALSE;
  *out = windowRectOnScreen(*w);
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND h, LPRECT out) {
  Window* w = findWindow(h);
  if (!w || !out) return FALSE;
  RECT c = clientRectOnScreen(*w);
  *out = RECT{0, 0, c.right - c.left, c.bottom - c.top};
  return TRUE;
}

BOOL WINAPI ClientToScreen(HWND h, LPPOINT p) {
  Window* w = findWindow(h);
  if (!w || !p) return FALSE;
  RECT c = clientRectOnScreen(*w);
  p->x += c.left;
  p->y += c.top;
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND h, LPPOINT p) {
  Window* w = findWindow(h);
  if (!w || !p) return FALSE;
  RECT c = clientRectOnScreen(*w);
  p->x -= c.left;
  p->y -= c.top;
  return TRUE;
}

HWND WINAPI GetForegroundWindow(void) {
  return windowSystem().foreground;
}
// Active and foreground window are one and the same field here, so both calls give null after
// deactivateApp.
HWND WINAPI GetActiveWindow(void) {
  return windowSystem().foreground;
}

BOOL WINAPI SetForegroundWindow(HWND h) {
  Window* w = findWindow(h);
  if (!w) return FALSE;
  activate(h);
  return TRUE;
}

HWND WINAPI SetActiveWindow(HWND h) {
  HWND old = windowSystem().foreground;
  if (findWindow(h)) activate(h);
  return old;
}

HWND WINAPI GetFocus(void) {
  return windowSystem().focus;
}

HWND WINAPI SetFocus(HWND h) {
  WindowSystem& ws = windowSystem();
  HWND old = ws.focus;
  if (h && !findWindow(h)) return nullptr;
  // The window's top level is activated first, because activation may itself place the focus. The
  // setFocusTo below then has the last word. A null handle takes the focus away without touching
  // the activation.
  if (h) {
    Window* top = topLevelOf(findWindow(h));
    if (top && ws.foreground != top->handle) activate(top->handle);
  }
  setFocusTo(h);
  return old;
}

HWND WINAPI GetParent(HWND h) {
  Window* w = findWindow(h);
  if (!w) return nullptr;
  return isTopLevel(*w) ? w->owner : w->parent;
}

// The result tells whether the window was disabled before, not whether the call succeeded.
BOOL WINAPI EnableWindow(HWND h, BOOL enable) {
  Window* w = findWindow(h);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable && wasDisabled) {
    w->style &= ~DWORD(WS_DISABLED);
    // Both style words change together, so that enabling or disabling is not taken for a waiting
    // frame change.
    w->frameStyle = (w->frameStyle & ~DWORD(WS_DISABLED));
    send(h, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    w->style |= WS_DISABLED;
    w->frameStyle |= WS_DISABLED;
    send(h, WM_ENABLE, FALSE, 0);
    WindowSystem& ws = windowSystem();
    // Checked after WM_ENABLE, so a handler that has already moved the focus elsewhere keeps its
    // choice.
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
  // The text goes through the window procedure, so a program or control that handles WM_SETTEXT
  // itself takes part. A null text is sent as an empty string.
  return send(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

int WINAPI GetWindowTextA(HWND h, LPSTR out, int max) {
  if (!out || max <= 0) return 0;
  // Terminated before anything can fail, so the caller has a valid empty string even for an
  // unknown window.
  out[0] = '\0';
  if (!findWindow(h)) return 0;
  return int(send(h, WM_GETTEXT, WPARAM(max), reinterpret_cast<LPARAM>(out)));
}

int WINAPI GetWindowTextLengthA(HWND h) {
  if (!findWindow(h)) return 0;
  return int(send(h, WM_GETTEXTLENGTH, 0, 0));
}

HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
  if (!name) return executableModule();
  SetLastError(126);  // ERROR_MOD_NOT_FOUND: the executable is the only module
  return nullptr;
}

// Cursor
HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  WindowSystem& ws = windowSystem();
  HCURSOR old = ws.cursor;
  ws.cursor = cursor;
  return old;
}

HCURSOR WINAPI GetCursor(void) {
  return windowSystem().cursor;
}

int WINAPI ShowCursor(BOOL show) {
  WindowSystem& ws = windowSystem();
  // This is a counter, not a switch: from 0, two hides give -2, and it takes two shows to get back
  // to 0.
  ws.cursorShowCount += show ? 1 : -1;
  return ws.cursorShowCount;
}

BOOL WINAPI GetCursorPos(LPPOINT p) {
  if (!p) return FALSE;
  *p = windowSystem().cursorPos;
  return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
  // Just records the position; no mouse message is made for it.
  windowSystem().cursorPos = POINT{x, y};
  return TRUE;
}

HWND WINAPI SetCapture(HWND h) {
  WindowSystem& ws = windowSystem();
  HWND old = ws.capture;
  // An unknown handle ends the capture instead of being stored, so the field never starts out
  // naming a window that does not exist.
  ws.capture = findWindow(h) ? h : nullptr;
  return old;
}

BOOL WINAPI ReleaseCapture(void) {
  windowSystem().capture = nullptr;
  return TRUE;
}

HWND WINAPI GetCapture(void) {
  return windowSystem().capture;
}
