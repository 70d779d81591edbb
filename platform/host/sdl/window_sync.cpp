// The program's window on the screen: the real window kept in step with the emulated one
// (window_follow.h), its pointer and icon, and full screen.
#include <windows.h>

#include <cstdio>
#include <utility>

#include "host_internal.h"
#include "host_state.h"
#include "menus_on_screen.h"
#include "x11_desktop.h"

namespace kestrova::sdl {

namespace {

// How often the host looks at the window system for changes the program made on its own
// (caption, SetWindowPos): often enough to follow at once, rarely enough to cost nothing.
constexpr uint64_t kSyncIntervalMs = 100;

// A drag by the window manager ends once the real window has been still for this long: X tells
// nobody when the user lets go of a frame.
constexpr uint64_t kWmDragQuietMs = 250;

bool restoreQueued(const HostState& s) {
  for (const UserAction& a : s.pending)
    if (a.kind == UserAction::Kind::Restore) return true;
  return false;
}

// Where the SDL window goes for the emulated window: its client area with the menu bar on top.
SDL_Rect wantedRect(const win32::WindowView& w) {
  int32_t top = w.menuBar.height() > 0 ? w.menuBar.top : w.client.top;
  int32_t width = w.client.width() > 0 ? w.client.width() : 1;
  int32_t height = w.client.bottom - top > 0 ? w.client.bottom - top : 1;
  return SDL_Rect{w.client.left, top, width, height};
}

}  // namespace

int32_t menuBarHeight(const HostState& s) {
  if (s.fullscreen || !s.view || s.view->menu.empty()) return 0;
  return s.view->menuBar.height() > 0 ? s.view->menuBar.height() : 0;
}

void HostState::updateGeometry() {
  HostState& s = *this;
  WindowGeometry& g = s.geometry;
  g.fullscreen = s.fullscreen;
  g.menuBarHeight = menuBarHeight(s);
  g.scale = s.fullscreen ? 1 : s.scale;
  if (s.view) {
    g.clientLeft = s.view->client.left;
    g.clientTop = s.view->client.top;
  }
  int outW = 0, outH = 0;
  if (s.renderer) SDL_GetRendererOutputSize(s.renderer, &outW, &outH);
  g.displayWidth = s.display.width ? int32_t(s.display.width) : s.pictureWidth;
  g.displayHeight = s.display.height ? int32_t(s.display.height) : s.pictureHeight;
  g.picture = fitRect(g.displayWidth, g.displayHeight, outW, outH);
}

void HostState::showWindow() {
  HostState& s = *this;
  if (s.shown || !s.window) return;
  SDL_ShowWindow(s.window);
  s.shown = true;
}

// Puts the real window's client area over an area of the emulated desktop.
void HostState::placeReal(const IntRect& area) {
  HostState& s = *this;
  SDL_SetWindowSize(s.window, area.width() * s.scale, area.height() * s.scale);
  moveReal(area.left * s.scale, area.top * s.scale);
}

// Puts the real window's inside at x, y on the screen, whatever frame the window manager adds.
void HostState::moveReal(int x, int y) {
  HostState& s = *this;
  SDL_Point frame = unannouncedFrameOffset(s.window);
  SDL_SetWindowPosition(s.window, x - frame.x, y - frame.y);
}

EmulatedPlace HostState::emulatedPlace(const win32::WindowView& w) {
  SDL_Rect a = wantedRect(w);
  return EmulatedPlace{w.outer, IntRect{a.x, a.y, a.x + a.w, a.y + a.h}, w.minimized};
}

RealPlace HostState::realPlace() {
  HostState& s = *this;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(s.window, &x, &y);
  SDL_GetWindowSize(s.window, &w, &h);
  // In the emulated desktop's pixels: the real screen shows it at the host's scale.
  x /= s.scale;
  y /= s.scale;
  w /= s.scale;
  h /= s.scale;
  return RealPlace{IntRect{x, y, x + w, y + h},
                   (SDL_GetWindowFlags(s.window) & SDL_WINDOW_MINIMIZED) != 0};
}

// The window manager moved or sized the real window: the program sees it as a user's drag of its
// frame, one move or size loop for as long as the real window keeps changing.
void HostState::tellPlace(const FollowStep& step) {
  HostState& s = *this;
  using K = UserAction::Kind;
  if (s.wmDrag && step.sized && !s.wmDragSizing) {
    queue(simpleAction(K::SizeMoveEnd));
    s.wmDrag = false;
  }
  if (!s.wmDrag) {
    UserAction begin = simpleAction(K::SizeMoveBegin);
    begin.sizing = step.sized;
    queue(std::move(begin));
    s.wmDrag = true;
    s.wmDragSizing = step.sized;
  }
  UserAction update = simpleAction(K::SizeMoveUpdate);
  update.x = step.outer.left;
  update.y = step.outer.top;
  update.w = step.outer.width();
  update.h = step.outer.height();
  queue(std::move(update));
  s.wmDragLastMs = SDL_GetTicks64();
}

void HostState::endQuietDrag() {
  HostState& s = *this;
  if (s.wmDrag && SDL_GetTicks64() - s.wmDragLastMs >= kWmDragQuietMs) {
    s.wmDrag = false;
    queue(simpleAction(UserAction::Kind::SizeMoveEnd));
  }
}

// Brings the real window and the emulated one in step: caption and visibility come from the
// program; place, size and minimised state from whichever side changed them (window_follow.h).
void HostState::applyView() {
  HostState& s = *this;
  const win32::WindowView& w = *s.view;
  if (w.caption != s.title) {
    s.title = w.caption;
    SDL_SetWindowTitle(s.window, s.title.c_str());
  }
  if (!w.visible) {
    if (s.shown) {
      SDL_HideWindow(s.window);
      s.shown = false;
    }
    return;
  }
  if (s.fullscreen) {
    showWindow();
    // The window manager can give the screen back (the focus) in the same breath as the restore:
    // the program then holds full screen again with its window still minimised, and a minimised
    // program draws nothing. Whatever the order, the window the user sees is not minimised.
    if (w.minimized && !realPlace().minimized && !restoreQueued(*this)) {
      queue(simpleAction(UserAction::Kind::Restore));
      s.redrawDue = true;
    }
    updateGeometry();
    return;
  }
  bool bordered = (w.style & WS_CAPTION) != 0;
  if (bool(!(SDL_GetWindowFlags(s.window) & SDL_WINDOW_BORDERLESS)) != bordered)
    SDL_SetWindowBordered(s.window, bordered ? SDL_TRUE : SDL_FALSE);
  EmulatedPlace now = emulatedPlace(w);
  if (!s.placedOnce) {
    // The first showing: the real window asks for the emulated window's place, and the window
    // manager then puts it where it likes; the next looks follow it there.
    placeReal(now.area);
    s.placedOnce = true;
    s.lastSeen = now;
    if (w.minimized) {
      showWindow();
      SDL_MinimizeWindow(s.window);
    }
  }
  showWindow();
  FollowStep step = followWindow(now, s.lastSeen, realPlace());
  s.lastSeen = now;
  // A window disabled by its modal dialog takes no drag of its frame, so the program is told of
  // the window manager's move only once the dialog has gone; telling it now would be refused
  // again at every look.
  if (!w.enabled && step.kind == FollowStep::Kind::TellPlace) step.kind = FollowStep::Kind::None;
  using F = FollowStep::Kind;
  switch (step.kind) {
    case F::None:
      break;
    case F::PlaceReal:
      placeReal(step.area);
      break;
    case F::MinimizeReal:
      SDL_MinimizeWindow(s.window);
      break;
    case F::RestoreReal:
      SDL_RestoreWindow(s.window);
      s.redrawDue = true;
      break;
    case F::TellPlace:
      tellPlace(step);
      break;
    case F::TellMinimize:
      queue(simpleAction(UserAction::Kind::Minimize));
      break;
    case F::TellRestore:
      queue(simpleAction(UserAction::Kind::Restore));
      s.redrawDue = true;
      break;
  }
  updateGeometry();
}

// The program's main window: the one last seen, or else its first visible window that is no
// dialog.
std::optional<win32::WindowView> HostState::findProgramWindow() const {
  std::optional<win32::WindowView> v;
  if (programWindow) v = win32::window(programWindow);
  if (v && !v->isDialog) return v;
  for (win32::WindowView& w : win32::windows())
    if (!w.isDialog && w.visible) return std::move(w);
  return std::nullopt;
}

// Reads the program's window from the window system when something may have changed.
void HostState::syncProgramWindow(bool force) {
  HostState& s = *this;
  uint64_t now = SDL_GetTicks64();
  if (!force && !s.syncDue && now - s.lastSyncMs < kSyncIntervalMs) return;
  s.syncDue = false;
  s.lastSyncMs = now;
  std::optional<win32::WindowView> v = findProgramWindow();
  if (!v) {
    s.programWindow = 0;
    s.view.reset();
    if (s.shown) {
      SDL_HideWindow(s.window);
      s.shown = false;
    }
    return;
  }
  s.programWindow = v->handle;
  s.view = std::move(v);
  applyView();
  updateIcon();
}

// The SDL pointer for one of the system cursors (an IDC_ number), made once.
SDL_Cursor* HostState::systemCursor(int32_t shape) {
  struct Row {
    int32_t idc;
    SDL_SystemCursor sdl;
  };
  static const Row kRows[] = {
      {32512, SDL_SYSTEM_CURSOR_ARROW},     {32513, SDL_SYSTEM_CURSOR_IBEAM},
      {32514, SDL_SYSTEM_CURSOR_WAIT},      {32515, SDL_SYSTEM_CURSOR_CROSSHAIR},
      {32516, SDL_SYSTEM_CURSOR_ARROW},     {32642, SDL_SYSTEM_CURSOR_SIZENWSE},
      {32643, SDL_SYSTEM_CURSOR_SIZENESW},  {32644, SDL_SYSTEM_CURSOR_SIZEWE},
      {32645, SDL_SYSTEM_CURSOR_SIZENS},    {32646, SDL_SYSTEM_CURSOR_SIZEALL},
      {32648, SDL_SYSTEM_CURSOR_NO},        {32649, SDL_SYSTEM_CURSOR_HAND},
      {32650, SDL_SYSTEM_CURSOR_WAITARROW},
  };
  HostState& s = *this;
  SDL_SystemCursor which = SDL_SYSTEM_CURSOR_ARROW;
  for (const Row& r : kRows)
    if (r.idc == shape) which = r.sdl;
  if (!s.cursors[which]) s.cursors[which] = SDL_CreateSystemCursor(which);
  return s.cursors[which];
}

// The pointer follows the program's cursor while it is over the client area: its shape, and
// none at all after SetCursor(NULL) or ShowCursor(FALSE). Menus, dialogs and the rest of the
// screen have the ordinary pointer.
void HostState::updatePointer() {
  HostState& s = *this;
  bool overClient = false;
  if (s.shown && s.cursorKnown && !menusShown() && s.dialogs.empty() &&
      SDL_GetMouseFocus() == s.window) {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    int32_t sx, sy;
    overClient = toScreenPoint(s.geometry, x, y, &sx, &sy);
  }
  win32::CursorView program = overClient ? win32::cursor() : win32::CursorView{};
  bool hide = overClient && !program.visible;
  SDL_Cursor* shape = systemCursor(overClient ? program.shape : 0);
  if (shape && shape != SDL_GetCursor()) SDL_SetCursor(shape);
  if (hide != s.pointerHidden) {
    SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
    s.pointerHidden = hide;
  }
}

// The program window's icon (its class icon's picture), once per window.
void HostState::updateIcon() {
  HostState& s = *this;
  if (s.iconWindow == s.programWindow) return;
  s.iconWindow = s.programWindow;
  std::optional<win32::IconView> icon = win32::windowIcon(s.programWindow);
  if (!icon || icon->size <= 0) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon->argb.data(), icon->size, icon->size, 32, icon->size * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(s.window, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
}

void HostState::enterFullscreen() {
  HostState& s = *this;
  if (s.shown && !(SDL_GetWindowFlags(s.window) & SDL_WINDOW_MINIMIZED)) {
    SDL_GetWindowPosition(s.window, &s.beforeFullscreen.x, &s.beforeFullscreen.y);
    SDL_GetWindowSize(s.window, &s.beforeFullscreen.w, &s.beforeFullscreen.h);
  }
  if (!s.shown) {
    // Full screen from the start: the window manager keeps the size the window is mapped at and
    // gives it back when full screen ends, maybe after the program's own size has been asked
    // for, which would then look like the user's resize. Mapped at the program's windowed size,
    // the two agree whatever their order.
    std::optional<win32::WindowView> v = findProgramWindow();
    if (!s.placedOnce && v && (v->style & WS_CAPTION)) placeReal(emulatedPlace(*v).area);
    showWindow();
    // X11 takes a full-screen request only for a window whose mapping it has seen through.
    SDL_PumpEvents();
  }
  if (SDL_GetWindowFlags(s.window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(s.window);
  s.ewmhFullscreen = windowManagerDoesFullscreen(s.window);
  // A window manager that knows the full-screen state does it all, on the display the window
  // is on, and puts the window back afterwards. Without one the window covers the screen by
  // itself, without a frame. SDL's own full screen is not used: it moves the pointer.
  if (!s.ewmhFullscreen || !requestFullscreenState(s.window, true)) {
    s.ewmhFullscreen = false;
    SDL_Rect bounds;
    int index = SDL_GetWindowDisplayIndex(s.window);
    if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds) == 0) {
      SDL_SetWindowBordered(s.window, SDL_FALSE);
      // A window manager that keeps its frame anyway (twm) has it pushed off the screen.
      moveReal(bounds.x, bounds.y);
      SDL_SetWindowSize(s.window, bounds.w, bounds.h);
    }
  }
  s.fullscreen = true;
}

void HostState::leaveFullscreen() {
  HostState& s = *this;
  s.fullscreen = false;
  if (s.ewmhFullscreen)
    requestFullscreenState(s.window, false);
  else
    SDL_SetWindowBordered(s.window, SDL_TRUE);
  const SDL_Rect& r = s.beforeFullscreen;
  if (r.w > 0 && r.h > 0) {
    SDL_SetWindowSize(s.window, r.w, r.h);
    moveReal(r.x, r.y);
  } else {
    // Full screen from the start: the window has had no place yet; it asks for the program's.
    s.placedOnce = false;
  }
  s.syncDue = true;
}

}  // namespace kestrova::sdl
