// SDL's events turned into user actions: the program window's own events, its input, the
// dialogs' and the menus'; actions queued and delivered between the program's turns.
#include <windows.h>

#include <utility>

#include <imgui.h>
#include <backends/imgui_impl_sdl.h>

#include "../common/apply_action.h"
#include "dialog_ui.h"
#include "host_internal.h"
#include "host_state.h"
#include "menus_on_screen.h"

namespace kestrova::sdl {

// Queues an action; a move or size replaces one of its kind still waiting, so that a drag that
// outruns the program costs one loop, not one per event.
void HostState::queue(UserAction action) {
  HostState& s = *this;
  if (action.kind == UserAction::Kind::Move || action.kind == UserAction::Kind::Size) {
    for (UserAction& waiting : s.pending) {
      if (waiting.kind == action.kind) {
        waiting = std::move(action);
        return;
      }
    }
  }
  s.pending.push_back(std::move(action));
}

void HostState::deliverPending() {
  HostState& s = *this;
  while (!s.pending.empty()) {
    UserAction action = std::move(s.pending.front());
    s.pending.erase(s.pending.begin());
    // The program runs its handlers now, and may come back into the host (frames, boxes,
    // dialogs, nested pumps); nothing of ours is held across this call.
    applyUserAction(action);
    using K = UserAction::Kind;
    // A move makes the window system ask the program for its cursor (WM_SETCURSOR).
    if (action.kind == K::MouseMove) s.cursorKnown = true;
    // Window actions change the window at once; for keys and the mouse (many, and rarely moving
    // a window) the periodic look is soon enough, and costs nothing per event.
    bool input = action.kind == K::KeyDown || action.kind == K::KeyUp || action.kind == K::Char ||
                 action.kind == K::MouseMove || action.kind == K::MouseButton;
    if (!input) s.syncDue = true;
  }
}

void HostState::handleWindowEvent(const SDL_WindowEvent& we) {
  HostState& s = *this;
  using K = UserAction::Kind;
  switch (we.event) {
    case SDL_WINDOWEVENT_CLOSE:
      // The owner of a modal dialog is disabled: its close box brings the dialog forward, which
      // the user has to answer first.
      if (s.modalDepth == 0)
        queue(simpleAction(K::Close));
      else
        bringDialogsBack();
      return;
    case SDL_WINDOWEVENT_LEAVE:
      s.cursorKnown = false;
      return;
    case SDL_WINDOWEVENT_EXPOSED:
      s.redrawDue = true;
      return;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      s.syncDue = true;
      return;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      updateGeometry();
      s.syncDue = true;
      s.redrawDue = true;
      return;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      s.syncDue = true;
      s.redrawDue = true;
      // A window manager may have hidden the dialogs with their owner.
      if (!s.dialogs.empty()) bringDialogsBack();
      return;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // Back from a menu's own window: the program never lost its activation.
      if (menusShown()) return;
      if (s.exclusiveLost) {
        s.exclusiveLost = false;
        queue(simpleAction(K::RegainExclusive));
      } else if (!s.fullscreen && s.modalDepth == 0) {
        UserAction a = simpleAction(K::Activate);
        a.down = true;
        queue(std::move(a));
      }
      return;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Focus going to our own dialog or message box is not another application; with menus
      // shown it may be one of their windows, which syncMenus finds out.
      if (s.modalDepth > 0 || s.messageBoxDepth > 0) return;
      if (menusShown()) {
        s.menus.focusLeft = true;
        s.menus.focusLeftMs = SDL_GetTicks64();
        return;
      }
      programLostFocus();
      return;
    default:
      return;
  }
}

// Another application has the keyboard now: the program is deactivated, or, in exclusive full
// screen, loses the screen.
void HostState::programLostFocus() {
  HostState& s = *this;
  using K = UserAction::Kind;
  {
    if (s.fullscreen && s.display.exclusive) {
      if (!s.exclusiveLost) {
        s.exclusiveLost = true;
        queue(simpleAction(K::LoseExclusive));
      }
    } else if (!s.fullscreen) {
      UserAction a = simpleAction(K::Activate);
      a.down = false;
      queue(std::move(a));
    }
  }
}

namespace {

bool isKeyEvent(const SDL_Event& e) {
  return e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
}

// An event for a dialog's window, or its open list's.
void dialogInput(HostState& s, DialogWindow& d, const SDL_Event& e) {
  // The dialog's keys and the open list's window are the dialog's own business.
  if (d.view && dialogEvent(*d.view, d.ui, d.windowId, e, s.pending)) return;
  ImGuiScope scope(d.imgui);
  feedImGui(d.keys, e);
}

// A key typed while a dialog was opening reached the program's window, which had the keyboard
// until then: it is the dialog's, as it would be on Windows (the keyboard is the active window's
// the moment the dialog is made). Kept until the dialog's window is there.
void keyForDialog(HostState& s, SDL_Event e) {
  if (s.dialogs.empty()) {
    if (s.earlyDialogKeys.size() < s.earlyDialogKeys.capacity()) s.earlyDialogKeys.push_back(e);
    return;
  }
  DialogWindow& d = s.dialogs.back();
  if (e.type == SDL_TEXTINPUT)
    e.text.windowID = d.windowId;
  else
    e.key.windowID = d.windowId;
  dialogInput(s, d, e);
}

}  // namespace

void HostState::giveEarlyKeysToDialog() {
  HostState& s = *this;
  if (s.dialogs.empty() || s.earlyDialogKeys.empty()) return;
  for (const SDL_Event& e : s.earlyDialogKeys) keyForDialog(*this, e);
  s.earlyDialogKeys.clear();
}

void HostState::handleMainInput(const SDL_Event& e) {
  HostState& s = *this;
  if (s.modalDepth > 0) {
    // The window is disabled while a dialog runs: its keys are the dialog's, and a click on it
    // brings the dialog forward with the keyboard, as on Windows.
    if (isKeyEvent(e))
      keyForDialog(*this, e);
    else if (e.type == SDL_MOUSEBUTTONDOWN)
      bringDialogsBack();
    return;
  }
  // A click in the window gives it the keyboard, as on Windows: a window manager does that
  // itself, but without one nobody would.
  if (e.type == SDL_MOUSEBUTTONDOWN && SDL_GetKeyboardFocus() != s.window)
    SDL_SetWindowInputFocus(s.window);
  // A click on the menu bar is the program's to see: the window system finds the bar under it
  // and runs the menu bar's loop, which the host then shows.
  if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT && !s.fullscreen &&
      e.button.y < s.geometry.menuBarHeight * s.scale && s.view) {
    UserAction a = simpleAction(UserAction::Kind::MouseButton);
    a.button = 0;
    a.down = true;
    a.x = s.view->menuBar.left + e.button.x / s.scale;
    a.y = s.view->menuBar.top + e.button.y / s.scale;
    queue(std::move(a));
    return;
  }
  s.scratch.clear();
  translateInput(e, s.geometry, s.input, s.scratch);
  for (UserAction& a : s.scratch) queue(std::move(a));
}

void HostState::handleEvent(const SDL_Event& e) {
  HostState& s = *this;
  if (e.type == SDL_QUIT) {
    // Asked to end (the last window closed, a signal): the open dialogs are cancelled first,
    // then the program's window is closed, as a user would do it.
    if (s.modalDepth > 0) s.quitRequested = true;
    queue(simpleAction(UserAction::Kind::Close));
    return;
  }
  // A key or a click means the user has let go of the frame: a drag by the window manager is
  // over before they act.
  if (s.wmDrag && (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN)) {
    s.wmDrag = false;
    queue(simpleAction(UserAction::Kind::SizeMoveEnd));
  }
  if (menusTakeEvent(e)) return;
  uint32_t id = eventWindowId(e);
  if (id == 0) return;
  if (DialogWindow* d = dialogByWindowId(id)) {
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
      queue(simpleAction(UserAction::Kind::Close));  // answered like IDCANCEL
      return;
    }
    dialogInput(*this, *d, e);
    return;
  }
  if (id != s.windowId) return;
  if (e.type == SDL_WINDOWEVENT) {
    {
      ImGuiScope scope(s.imgui);
      ImGui_ImplSDL2_ProcessEvent(&e);
    }
    handleWindowEvent(e.window);
    return;
  }
  handleMainInput(e);
}

}  // namespace kestrova::sdl
