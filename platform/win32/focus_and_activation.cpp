// Which window is active (the foreground window of ours) and which has the keyboard focus, with
// the WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS and WM_KILLFOCUS they send.
#include "../machine/machine.h"
#include "window_system.h"

namespace kestrova::win32 {

namespace {

// The new focus is stored before either message goes out, so a handler that calls GetFocus already
// sees h, and a nested call for the same h returns at once. h may be null, which only takes the
// focus away.
void setFocusTo(HWND h) {
  WindowSystem& ws = windowSystem();
  if (ws.focus == h) return;
  HWND old = ws.focus;
  ws.focus = h;
  if (old && findWindow(old)) send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
  // Looked up again, because the WM_KILLFOCUS handler may have destroyed h.
  if (h && findWindow(h)) send(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
}

}  // namespace

// A child handle activates its top-level window. If that window is already in the foreground, no
// message is sent.
void activate(HWND h) {
  WindowSystem& ws = windowSystem();
  Window* w = findWindow(h);
  if (!w) return;
  w = topLevelOf(w);
  if (!w || ws.foreground == w->handle) return;
  HWND old = ws.foreground;
  // The old window is told first, while ws.foreground still names it.
  if (Window* o = findWindow(old)) {
    send(o->handle, WM_NCACTIVATE, FALSE, 0);
    send(o->handle, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, o->minimized),
         reinterpret_cast<LPARAM>(w->handle));
  }
  ws.foreground = w->handle;
  // Sent only when no window of ours was active before; a switch between two of our windows does
  // not send it.
  if (!old) send(w->handle, WM_ACTIVATEAPP, TRUE, 0);
  send(w->handle, WM_NCACTIVATE, TRUE, 0);
  send(w->handle, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, w->minimized), reinterpret_cast<LPARAM>(old));
  // The handlers above may have activated another window or destroyed this one, and then the focus
  // is left alone.
  if (findWindow(w->handle) && ws.foreground == w->handle && !w->minimized) {
    // DefWindowProcA's WM_ACTIVATE gives the focus; make sure it landed on this window or a child.
    Window* f = findWindow(ws.focus);
    if (!f || topLevelOf(f) != w) setFocusTo(w->handle);
  }
}

// Unlike activate, this clears the foreground before sending, so handlers see no active window.
// The zero lParam of WM_ACTIVATE says that no window of ours takes over.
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

}  // namespace kestrova::win32

using namespace kestrova;
using namespace kestrova::win32;

HWND WINAPI GetForegroundWindow(void) {
  return windowSystem().foreground;
}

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

// Activation comes first because its messages can move the focus themselves; setFocusTo then puts
// it on exactly h. The result is the focus from before both steps. A null h skips activation and
// just clears the focus.
HWND WINAPI SetFocus(HWND h) {
  WindowSystem& ws = windowSystem();
  HWND old = ws.focus;
  if (h && !findWindow(h)) return nullptr;
  if (h) {
    Window* top = topLevelOf(findWindow(h));
    if (top && ws.foreground != top->handle) activate(top->handle);
  }
  setFocusTo(h);
  return old;
}
