// User actions become the messages Windows would produce for them.
//
// Input (keys, mouse, right click) is posted to the window that has the input: the open modal
// dialog, else the foreground window, else the program's main window. Window actions go through
// the system commands a user's click would cause (posted WM_SYSCOMMAND SC_SIZE/SC_MOVE/
// SC_MINIMIZE/SC_RESTORE/SC_CLOSE/SC_MOUSEMENU handled by DefWindowProcA), so a program that
// handles WM_SYSCOMMAND itself sees them first. Power events are sent. A popup menu that is open
// takes a Menu action as its choice; any other action dismisses it first. Dialog operations act on
// the innermost open modal dialog as a user would: a disabled or missing control cannot be used
// (a note says so), except that Enter (IDOK) and Esc (IDCANCEL) always reach the dialog.
// Keys carry their modifiers in the message state (GetKeyState); separate messages for the
// modifier keys themselves are not made.
#include "user_input.h"

#include <algorithm>

#include "../machine/machine.h"
#include "window_system.h"

namespace kestrova::win32 {

namespace {

struct InteractiveDrag {
  HWND window = nullptr;
  bool sizing = false;
};
InteractiveDrag drag;

// The program's main window: the foreground one (or the owner of a foreground dialog), else the
// last live top-level window that is not a dialog.
Window* mainWindow() {
  WindowSystem& ws = windowSystem();
  Window* w = findWindow(ws.foreground);
  while (w && (w->dialog || w->owner) && findWindow(w->owner)) w = findWindow(w->owner);
  if (w && !w->dialog) return w;
  for (auto it = ws.windows.rbegin(); it != ws.windows.rend(); ++it) {
    Window* c = it->get();
    if (!c->destroyed && isTopLevel(*c) && !c->dialog && c->cls && c->cls->proc != dialogProc)
      return c;
  }
  return nullptr;
}

Window* inputWindow() {
  if (Window* d = innermostModalDialog()) {
    Window* f = findWindow(windowSystem().focus);
    return f && findWindow(f->parent) == d ? f : d;
  }
  if (Window* f = findWindow(windowSystem().focus)) return f;
  return mainWindow();
}

uint8_t modifiersOf(const UserAction& a) {
  return uint8_t((a.alt ? kAlt : 0) | (a.ctrl ? kCtrl : 0) | (a.shift ? kShift : 0));
}

LPARAM keyParam(const UserAction& a, bool up) {
  // Repeat count 1, a scan code, the context (Alt) bit, and for a release the previous-state and
  // transition bits.
  LPARAM lp = 1 | (LPARAM(a.vk & 0xFF) << 16);
  if (a.alt) lp |= LPARAM(1) << 29;
  if (up) lp |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
  return LPARAM(uint32_t(lp));
}

void key(const UserAction& a, bool down) {
  Window* w = inputWindow();
  if (!w) {
    machine().note(Note::input_no_keyboard_window, {userActionName(a.kind)});
    return;
  }
  // Alt with a key, Alt itself and F10 are system keys; Ctrl+Alt is not (it types characters on
  // many keyboards).
  WindowSystem& ws = windowSystem();
  bool system = (a.alt && !a.ctrl) || a.vk == VK_MENU || a.vk == VK_F10;
  if (a.vk == VK_MENU) {
    if (down) {
      ws.altAlone = true;
    } else {
      ws.altAloneReleased = ws.altAlone;
      ws.altAlone = false;
    }
  } else if (down) {
    ws.altAlone = false;
  }
  UINT msg = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  post(w->handle, msg, WPARAM(a.vk), keyParam(a, !down), modifiersOf(a));
}

Window* windowAt(POINT p) {
  WindowSystem& ws = windowSystem();
  if (Window* d = innermostModalDialog(); d && PtInRect(&d->rect, p)) return d;
  if (Window* f = findWindow(ws.foreground); f && f->style & WS_VISIBLE) {
    RECT r = windowRectOnScreen(*f);
    if (PtInRect(&r, p)) return f;
  }
  for (auto it = ws.windows.rbegin(); it != ws.windows.rend(); ++it) {
    Window* c = it->get();
    if (c->destroyed || !isTopLevel(*c) || !(c->style & WS_VISIBLE)) continue;
    RECT r = windowRectOnScreen(*c);
    if (PtInRect(&r, p)) return c;
  }
  return nullptr;
}

// Hit-tests a screen point on `w` and sets the cursor, as the system does before mouse input.
LRESULT hitAndCursor(Window& w, POINT p, UINT mouseMsg) {
  HWND h = w.handle;
  LRESULT hit = send(h, WM_NCHITTEST, 0, MAKELPARAM(WORD(int16_t(p.x)), WORD(int16_t(p.y))));
  if (findWindow(h))
    send(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(WORD(int16_t(hit)), mouseMsg));
  return hit;
}

void mouse(POINT p, UINT clientMsg, UINT ncMsg, WPARAM keys, Window* target = nullptr) {
  windowSystem().cursorPos = p;
  Window* w = target ? target : windowAt(p);
  if (!w) return;
  if (w->style & WS_DISABLED) return;  // a disabled window takes no mouse input
  HWND h = w->handle;
  LRESULT hit = hitAndCursor(*w, p, clientMsg);
  if (!findWindow(h)) return;
  if (hit == HTCLIENT) {
    POINT c = p;
    ScreenToClient(h, &c);
    post(h, clientMsg, keys, MAKELPARAM(WORD(int16_t(c.x)), WORD(int16_t(c.y))));
  } else if (hit != HTNOWHERE && hit != HTTRANSPARENT && hit != HTERROR && ncMsg) {
    post(h, ncMsg, WPARAM(hit), MAKELPARAM(WORD(int16_t(p.x)), WORD(int16_t(p.y))));
  }
}

Window* windowForCommand(const UserAction& a) {
  Window* w = mainWindow();
  if (!w) machine().note(Note::input_no_window, {userActionName(a.kind)});
  return w;
}

bool usable(Window* w, const UserAction& a) {
  if (!w) return false;
  if (w->style & WS_DISABLED) {
    machine().note(Note::input_window_disabled, {userActionName(a.kind)});
    return false;
  }
  return true;
}

void systemCommand(Window& w, WPARAM command) {
  post(w.handle, WM_SYSCOMMAND, command, 0);
}

void dialogOps(const UserAction& a) {
  Window* d = innermostModalDialog();
  if (!d) {
    machine().note(Note::dialog_none_open);
    return;
  }
  HWND dlg = d->handle;
  for (size_t i = 0; i < a.ops.size(); ++i) {
    d = findWindow(dlg);
    if (!d || !d->dialog || d->dialog->ended) {
      machine().note(Note::dialog_ended, {i + 1});
      return;
    }
    const DialogOp& op = a.ops[i];
    HWND ctl = GetDlgItem(dlg, op.control);
    Window* c = findWindow(ctl);
    if (op.kind == DialogOp::Kind::Select) {
      if (!c || !c->cls || c->cls->proc != comboProc) {
        machine().note(Note::dialog_not_a_combo_box, {op.control});
      } else if (c->style & WS_DISABLED) {
        machine().note(Note::dialog_control_disabled, {op.control});
      } else if (op.index < 0 || size_t(op.index) >= c->items.size()) {
        machine().note(Note::dialog_no_item, {op.control, op.index});
      } else {
        pickComboItem(*c, op.index);
      }
      continue;
    }
    if (!c) {
      if (op.control == IDOK || op.control == IDCANCEL)  // Enter and Esc work without a button
        send(dlg, WM_COMMAND, MAKEWPARAM(WORD(op.control), BN_CLICKED), 0);
      else
        machine().note(Note::dialog_no_control, {op.control});
    } else if (c->style & WS_DISABLED) {
      machine().note(Note::dialog_control_disabled, {op.control});
    } else {
      clickControl(*c);
    }
  }
}

}  // namespace

bool modalDialogOpen() {
  return innermostModalDialog() != nullptr;
}

namespace {

// An open pop-up menu or the menu bar's loop takes the action: a choice, or keys that only move
// through the menus (true). Anything else closes the menu first and goes on (false).
bool menusTake(const UserAction& a) {
  using K = UserAction::Kind;
  WindowSystem& ws = windowSystem();
  if (ws.popup && !ws.popup->done) {
    if (a.kind == K::Menu) {
      ws.popup->chosen = UINT(a.id);
      ws.popup->done = true;
      return true;
    }
    ws.popup->done = true;  // a click elsewhere, a key, ...: the popup closes unchosen
  }
  if (ws.menuLoop && !ws.menuLoop->done) {
    // The menu bar's loop has the keyboard: keys move through the menus (the host shows them),
    // and none reaches the program. A script leaves it with Esc or a Menu choice (id 0: none).
    bool keyDown = a.kind == K::KeyPress || a.kind == K::KeyDown;
    if (a.kind == K::Menu ||
        (keyDown && (a.vk == VK_ESCAPE || a.vk == VK_MENU || a.vk == VK_F10))) {
      ws.menuLoop->chosen = a.kind == K::Menu ? UINT(a.id) : 0;
      ws.menuLoop->done = true;
      return true;
    }
    if (keyDown || a.kind == K::KeyUp || a.kind == K::Char) return true;
    ws.altAlone = false;
    ws.menuLoop->done = true;  // a click elsewhere, a window action, ...: the menus close first
  }
  return false;
}

// Keys, characters and the mouse: the messages go to the window that has the input.
bool inputAction(const UserAction& a) {
  using K = UserAction::Kind;
  WindowSystem& ws = windowSystem();
  switch (a.kind) {
    case K::KeyPress:
      key(a, true);
      key(a, false);
      return true;
    case K::KeyDown:
      key(a, true);
      return true;
    case K::KeyUp:
      key(a, false);
      return true;
    case K::Char:
      if (Window* w = inputWindow())
        post(w->handle, WM_CHAR, WPARAM(a.x & 0xFF), 1, modifiersOf(a));
      return true;
    case K::MouseMove:
      mouse(POINT{a.x, a.y}, WM_MOUSEMOVE, WM_NCMOUSEMOVE, 0);
      return true;
    case K::MouseButton: {
      static const UINT down[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
      static const UINT up[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
      static const UINT ncDown[] = {WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, 0};
      static const UINT ncUp[] = {WM_NCLBUTTONUP, WM_NCRBUTTONUP, 0};
      int b = a.button >= 0 && a.button <= 2 ? a.button : 0;
      WPARAM keys = a.down ? (b == 0 ? MK_LBUTTON : b == 1 ? MK_RBUTTON : MK_MBUTTON) : 0;
      mouse(POINT{a.x, a.y}, a.down ? down[b] : up[b], a.down ? ncDown[b] : ncUp[b], keys);
      return true;
    }
    case K::RightClick: {
      Window* w = findWindow(ws.foreground);
      if (!w) w = mainWindow();
      if (!usable(w, a)) return true;
      POINT p{a.x, a.y};
      ClientToScreen(w->handle, &p);
      mouse(p, WM_RBUTTONDOWN, WM_NCRBUTTONDOWN, MK_RBUTTON, w);
      if (findWindow(w->handle)) mouse(p, WM_RBUTTONUP, WM_NCRBUTTONUP, 0, w);
      return true;
    }
    default:
      return false;
  }
}

// What a user does to the program's window: menu commands, moves, sizes, its buttons, the focus.
// A drag of the window's frame: a whole move or size loop (Move, Size), or one step at a time
// as an interactive host reports it (SizeMoveBegin, SizeMoveUpdate, SizeMoveEnd).
bool frameAction(const UserAction& a) {
  using K = UserAction::Kind;
  switch (a.kind) {
    case K::Size:
    case K::Move: {
      Window* w = windowForCommand(a);
      if (!usable(w, a)) return true;
      RECT r = w->minimized ? w->normalRect : w->rect;
      if (a.kind == K::Size)
        w->pendingTrack = RECT{r.left, r.top, r.left + a.w, r.top + a.h};
      else
        w->pendingTrack = RECT{a.x, a.y, a.x + (r.right - r.left), a.y + (r.bottom - r.top)};
      systemCommand(*w, a.kind == K::Size ? SC_SIZE : SC_MOVE);
      return true;
    }
    case K::SizeMoveBegin: {
      Window* w = windowForCommand(a);
      if (!usable(w, a)) return true;
      drag = InteractiveDrag{w->handle, a.sizing};
      send(w->handle, WM_ENTERSIZEMOVE, 0, 0);
      return true;
    }
    case K::SizeMoveUpdate: {
      Window* w = findWindow(drag.window);
      bool implicit = !w;
      if (implicit) {
        w = windowForCommand(a);
        if (!usable(w, a)) return true;
        RECT r = w->rect;
        drag = InteractiveDrag{w->handle, a.w != r.right - r.left || a.h != r.bottom - r.top};
        send(w->handle, WM_ENTERSIZEMOVE, 0, 0);
        if (!(w = findWindow(drag.window))) return true;
      }
      int cw = a.w, ch = a.h;
      if (drag.sizing) {
        MINMAXINFO mmi = minMaxInfo(*w);
        if (!(w = findWindow(drag.window))) return true;
        cw = std::max<int>(cw, mmi.ptMinTrackSize.x);
        ch = std::max<int>(ch, mmi.ptMinTrackSize.y);
        placeWindow(*w, nullptr, a.x, a.y, cw, ch, SWP_NOZORDER | SWP_NOACTIVATE);
      } else {
        placeWindow(*w, nullptr, a.x, a.y, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
      }
      if (implicit && findWindow(drag.window)) {
        send(drag.window, WM_EXITSIZEMOVE, 0, 0);
        drag = InteractiveDrag{};
      }
      return true;
    }
    case K::SizeMoveEnd:
      if (findWindow(drag.window)) send(drag.window, WM_EXITSIZEMOVE, 0, 0);
      drag = InteractiveDrag{};
      return true;
    default:
      return false;
  }
}

bool windowAction(const UserAction& a) {
  using K = UserAction::Kind;
  if (frameAction(a)) return true;
  switch (a.kind) {
    case K::Command:
      // As a menu choice would send it: none reaches a window a modal dialog has disabled.
      if (Window* w = windowForCommand(a); usable(w, a))
        post(w->handle, WM_COMMAND, MAKEWPARAM(WORD(a.id), 0), 0);
      return true;
    case K::Menu: {
      Window* w = windowForCommand(a);
      if (!usable(w, a)) return true;
      if (!w->menu) {
        machine().note(Note::input_no_menu_bar);
        return true;
      }
      w->pendingMenuChoice = UINT(a.id);
      systemCommand(*w, SC_MOUSEMENU);
      return true;
    }
    case K::Minimize:
      if (Window* w = windowForCommand(a); w && !w->minimized) systemCommand(*w, SC_MINIMIZE);
      return true;
    case K::Restore:
      if (Window* w = windowForCommand(a)) systemCommand(*w, SC_RESTORE);
      return true;
    case K::Close: {
      // The close box of the window in front: the open dialog's (Cancel), else the main window's.
      Window* w = innermostModalDialog();
      if (!w) w = windowForCommand(a);
      if (w) systemCommand(*w, SC_CLOSE);
      return true;
    }
    case K::Activate:
      if (a.down) {
        Window* w = innermostModalDialog();
        if (!w) w = mainWindow();
        if (w) activate(w->handle);
      } else {
        deactivateApp();
      }
      return true;
    default:
      return false;
  }
}

// Power management: sent to every top-level window, a suspend only when none refuses it.
void powerAction(const UserAction& a) {
  using K = UserAction::Kind;
  WindowSystem& ws = windowSystem();
  std::vector<HWND> targets;
  for (auto& w : ws.windows)
    if (!w->destroyed && isTopLevel(*w)) targets.push_back(w->handle);
  if (a.kind == K::Resume) {
    for (HWND t : targets) send(t, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
    return;
  }
  bool denied = false;
  for (HWND t : targets)
    if (send(t, WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 1) == BROADCAST_QUERY_DENY) denied = true;
  for (HWND t : targets)
    send(t, WM_POWERBROADCAST, denied ? PBT_APMQUERYSUSPENDFAILED : PBT_APMSUSPEND, 0);
}

}  // namespace

void deliverUserAction(const UserAction& a) {
  using K = UserAction::Kind;
  if (menusTake(a)) return;
  if (a.kind == K::MouseButton) windowSystem().altAlone = false;
  if (inputAction(a) || windowAction(a)) return;
  switch (a.kind) {
    case K::Suspend:
    case K::Resume:
      powerAction(a);
      return;
    case K::Dialog:
      dialogOps(a);
      return;
    default:
      machine().note(Note::input_not_window_system, {userActionName(a.kind)});
      return;
  }
}

}  // namespace kestrova::win32
