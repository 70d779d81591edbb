#include "sdl_host.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "../common/frame_event.h"
#include "../common/interruption.h"
#include "host_internal.h"
#include "host_message_box.h"
#include "host_state.h"
#include "menus_on_screen.h"
#include "x11_desktop.h"

namespace kestrova::sdl {

namespace {

// How long a blocked pump waits for an event before it looks again: short while menus or
// dialogs want to be redrawn, longer when nothing is open.
constexpr int kUiWaitMs = 16;
constexpr int kIdleWaitMs = 100;

bool nonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Starts SDL's video on the display the environment names: X when DISPLAY is set, else (or
// when X cannot be reached) Wayland when WAYLAND_DISPLAY is. Left to itself SDL would try every
// driver it has, each failing one saying why on standard error, and end on its off-screen one.
bool startVideo(bool explicitDriver, std::string* error) {
  if (explicitDriver) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    if (error) *error = SDL_GetError();
    return false;
  }
  std::string why;
  if (nonEmptyEnv("DISPLAY")) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    why = std::string("the X display '") + std::getenv("DISPLAY") + "' cannot be opened";
  }
  if (nonEmptyEnv("WAYLAND_DISPLAY")) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    if (!why.empty()) why += "; ";
    why += std::string("the Wayland display '") + std::getenv("WAYLAND_DISPLAY") +
           "' cannot be reached";
  }
  if (error) *error = why;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// SdlHost

namespace {

// The scale asked for, or with 0 the display's: a pixel of the emulated desktop for each 96 dpi
// of the screen, rounded; never so large that the desktop would be smaller than 640 x 480.
int resolveScale(int asked, uint32_t screenWidth, uint32_t screenHeight) {
  int scale = asked;
  if (scale <= 0) {
    float dpi = 0;
    scale = SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) == 0 && dpi > 0 ? int(dpi / 96 + 0.5f) : 1;
  }
  scale = std::clamp(scale, 1, 4);
  if (asked <= 0)
    while (scale > 1 &&
           (screenWidth / uint32_t(scale) < 640 || screenHeight / uint32_t(scale) < 480))
      --scale;
  return scale;
}

}  // namespace

SdlHost::SdlHost() : state_(std::make_unique<HostState>()) {}

SdlHost::~SdlHost() {
  close();
}

bool SdlHost::open(std::string* error, const HostOptions& options) {
  HostState& s = *state_;
  if (s.open) return true;
  s.options = options;
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // Losing the focus in full screen is handled as the program expects (the screen is taken
  // away), not by SDL minimising the window behind its back.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // INT, TERM and HUP are the program's own (interruption.h), from before SDL starts.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A display is an X or Wayland server, unless SDL's driver is named outright (tests name the
  // dummy one). Without either SDL would come up on its off-screen driver and show nothing.
  const char* named = std::getenv("SDL_VIDEODRIVER");
  bool explicitDriver = named && *named;
  if (!explicitDriver && !nonEmptyEnv("DISPLAY") && !nonEmptyEnv("WAYLAND_DISPLAY")) {
    if (error) *error = "DISPLAY and WAYLAND_DISPLAY are not set";
    return false;
  }
  keepXErrorsFromEndingTheProgram();
  if (!startVideo(explicitDriver, error)) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!explicitDriver && driver &&
      (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy") ||
       !std::strcmp(driver, "evdev"))) {
    if (error) *error = std::string("SDL found no screen, only its ") + driver + " driver";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  keepXErrorsFromEndingTheProgram();
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
    s.screenWidth = uint32_t(mode.w);
    s.screenHeight = uint32_t(mode.h);
    int bits = SDL_BITSPERPIXEL(mode.format);
    s.screenBpp = bits == 16 || bits == 15 ? 16 : bits == 8 ? 8 : 32;
  } else {
    s.screenWidth = 1024;
    s.screenHeight = 768;
  }
  s.scale = resolveScale(options.scale, s.screenWidth, s.screenHeight);
  setUiScale(s.scale);
  s.window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 480,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!s.window) {
    if (error) *error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  s.renderer = s.makeRenderer(s.window, false);
  if (!s.renderer) {
    if (error) *error = SDL_GetError();
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  s.windowId = SDL_GetWindowID(s.window);
  s.imgui = makeImGui(s.window, s.renderer, true);
  s.pending.reserve(16);
  s.earlyDialogKeys.reserve(16);
  s.scratch.reserve(4);
  s.open = true;
  return true;
}

void SdlHost::close() {
  HostState& s = *state_;
  if (!s.open) return;
  s.logPresentationTimes();
  s.closeMenuWindows();
  for (DialogWindow& d : s.dialogs) destroyDialogWindow(d);
  if (s.pointerHidden) SDL_ShowCursor(SDL_ENABLE);
  for (SDL_Cursor*& c : s.cursors) {
    if (c) SDL_FreeCursor(c);
    c = nullptr;
  }
  destroyImGui(s.imgui);
  if (s.texture) SDL_DestroyTexture(s.texture);
  if (s.renderer) SDL_DestroyRenderer(s.renderer);
  if (s.window) SDL_DestroyWindow(s.window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // Nothing else of SDL in use: let it take down what it started besides (its D-Bus link).
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  s = HostState{};
  setUiScale(1);
  setSoftwareRendering(false);
}

void SdlHost::screenSize(uint32_t* width, uint32_t* height, uint32_t* bpp) const {
  const HostState& s = *state_;
  *width = s.screenWidth / uint32_t(s.scale);
  *height = s.screenHeight / uint32_t(s.scale);
  *bpp = s.screenBpp;
}

void SdlHost::pump(bool wait) {
  HostState& s = *state_;
  if (!s.open) return;
  // A signal (INT, TERM, HUP) ends the program as SDL's end request does.
  static bool interruptSeen = false;
  if (!interruptSeen && interruptSignal()) {
    interruptSeen = true;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
  // A program waiting for input draws no frame meanwhile: that time is no frame's.
  if (wait) s.lastPresentEnd = 0;
  s.deliverPending();
  SDL_Event e;
  bool uiOpen = s.menusShown() || !s.dialogs.empty() || s.modalDepth > 0;
  if (wait) {
    if (SDL_WaitEventTimeout(&e, uiOpen ? kUiWaitMs : kIdleWaitMs)) s.handleEvent(e);
  } else if (!s.presentedSincePump) {
    // The program goes round its loop without drawing (paused, not ready): do not spin.
    if (SDL_WaitEventTimeout(&e, 1)) s.handleEvent(e);
  }
  while (SDL_PollEvent(&e)) s.handleEvent(e);
  s.presentedSincePump = false;
  if (s.quitRequested && s.modalDepth == 0 && s.pending.empty()) {
    s.quitRequested = false;
    s.queue(simpleAction(UserAction::Kind::Close));
  }
  s.deliverPending();
  s.endQuietDrag();
  s.syncProgramWindow(false);
  s.updatePointer();
  if (wait) s.refreshModalUi();
  if (s.syncMenus()) s.programLostFocus();
  if (s.redrawDue ||
      (s.showDue && (wait || nowNs() - s.lastShownNs >= intervalForRate(s.refreshRate()))))
    s.showPicture(nowNs());
  s.deliverPending();
}

void SdlHost::framePresented(const PresentedFrame& frame) {
  HostState& s = *state_;
  if (!s.open) return;
  uint64_t start = nowNs();
  logPresentedFrame(++s.framesPresented, frame);
  s.syncProgramWindow(false);
  s.showWindow();
  s.uploadPicture(frame);
  uint64_t slept = s.paceFrame();
  // The screen shows a new picture once a refresh: a program drawing faster than that (with
  // --no-vsync) has the newest one shown at the next refresh, and never waits.
  uint64_t beforeShow = nowNs();
  if (slept > 0 || beforeShow - s.lastShownNs >= intervalForRate(s.refreshRate()))
    s.showPicture(beforeShow);
  else
    s.showDue = true;
  s.presentedSincePump = true;
  uint64_t end = nowNs();
  PresentationTimes& t = frame.fullscreen ? s.fullscreenTimes : s.windowedTimes;
  ++t.frames;
  t.hostNs += end - start - slept;
  t.pacedNs += slept;
  if (s.lastPresentEnd) t.programNs += start - s.lastPresentEnd;
  s.lastPresentEnd = end;
}

int32_t SdlHost::messageBox(const std::string& caption, const std::string& text, uint32_t type) {
  HostState& s = *state_;
  SDL_Window* parent = nullptr;
  if (s.open) {
    parent = !s.dialogs.empty() ? s.dialogs.back().window : s.shown ? s.window : nullptr;
  }
  // The box is modal: the program's windows take no input meanwhile, but they are repainted
  // from their last picture when uncovered, and an end request waits for the box's answer.
  BoxHooks hooks;
  hooks.otherEvent = [&s](const SDL_Event& e) {
    HostState& st = s;
    if (e.type == SDL_QUIT) {
      st.quitRequested = true;
      return;
    }
    if (e.type != SDL_WINDOWEVENT) return;
    switch (e.window.event) {
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SHOWN:
        if (e.window.windowID == st.windowId) {
          s.updateGeometry();
          st.redrawDue = true;
        } else if (DialogWindow* d = s.dialogByWindowId(e.window.windowID)) {
          s.drawDialogWindow(*d);
        }
        return;
      default:
        return;
    }
  };
  hooks.idle = [&s] {
    // The program may have changed its window on the way to the box (left full screen, say):
    // the real window follows it behind the box, as it would without one.
    s.syncProgramWindow(false);
    if (s.redrawDue) s.render();
  };
  hooks.keyHeld = [&s](SDL_Keycode key) { return keyDownOnDisplay(s.window, key); };
  hooks.beforeShow = markAsDialog;
  ++s.messageBoxDepth;
  hooks.keepAbove = s.fullscreen;  // never hidden behind the full-screen window
  int32_t answer = showMessageBox(parent, caption, text, type, s.open ? hooks : BoxHooks{});
  --s.messageBoxDepth;
  s.redrawDue = true;
  return answer;
}

void SdlHost::displayChanged(const DisplayState& state) {
  HostState& s = *state_;
  s.display = state;
  if (!s.open) return;
  bool want = state.exclusive && state.width > 0 && state.height > 0;
  if (want && !s.fullscreen) {
    s.enterFullscreen();
  } else if (!want && s.fullscreen) {
    s.leaveFullscreen();
    // Another application has the screen: the program's window steps aside, as it would.
    if (s.exclusiveLost) SDL_MinimizeWindow(s.window);
  }
  s.updateGeometry();
  s.redrawDue = true;
}

void SdlHost::modalOpened(uintptr_t) {
  HostState& s = *state_;
  ++s.modalDepth;
}

void SdlHost::modalClosed(uintptr_t dialog) {
  HostState& s = *state_;
  if (s.modalDepth > 0) --s.modalDepth;
  s.earlyDialogKeys.clear();
  for (size_t i = 0; i < s.dialogs.size(); ++i) {
    if (s.dialogs[i].handle == dialog) {
      destroyDialogWindow(s.dialogs[i]);
      s.dialogs.erase(s.dialogs.begin() + std::ptrdiff_t(i));
      break;
    }
  }
  if (s.shown) {
    // The owner gets the keyboard back, as on Windows (a window manager may do it anyway; without
    // one the keyboard would go nowhere).
    SDL_RaiseWindow(s.window);
    SDL_SetWindowInputFocus(s.window);
  }
  s.redrawDue = true;
}

}  // namespace kestrova::sdl
