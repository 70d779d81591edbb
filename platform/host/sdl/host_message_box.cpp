#include "host_message_box.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "../common/program_name.h"
#include "box_window.h"
#include "command_line.h"
#include "ui_window.h"

namespace kestrova::sdl {

namespace {

constexpr int32_t kIdOk = 1, kIdCancel = 2, kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5, kIdYes = 6,
                  kIdNo = 7, kIdTryAgain = 10, kIdContinue = 11;

constexpr BoxButton kOk{kIdOk, "OK"}, kCancel{kIdCancel, "Cancel"}, kAbort{kIdAbort, "Abort"},
    kRetry{kIdRetry, "Retry"}, kIgnore{kIdIgnore, "Ignore"}, kYes{kIdYes, "Yes"}, kNo{kIdNo, "No"},
    kTryAgain{kIdTryAgain, "Try Again"}, kContinue{kIdContinue, "Continue"};

}  // namespace

BoxLayout boxLayoutFor(uint32_t type) {
  BoxLayout box;
  auto set = [&box](std::initializer_list<BoxButton> buttons) {
    for (const BoxButton& b : buttons) box.buttons[box.count++] = b;
  };
  switch (type & 0xF) {  // MB_TYPEMASK
    case 1:              // MB_OKCANCEL
      set({kOk, kCancel});
      box.escapeIndex = 1;
      break;
    case 2:  // MB_ABORTRETRYIGNORE: no Cancel, so Esc does nothing
      set({kAbort, kRetry, kIgnore});
      break;
    case 3:  // MB_YESNOCANCEL
      set({kYes, kNo, kCancel});
      box.escapeIndex = 2;
      break;
    case 4:  // MB_YESNO
      set({kYes, kNo});
      break;
    case 5:  // MB_RETRYCANCEL
      set({kRetry, kCancel});
      box.escapeIndex = 1;
      break;
    case 6:  // MB_CANCELTRYCONTINUE
      set({kCancel, kTryAgain, kContinue});
      box.escapeIndex = 0;
      break;
    default:  // MB_OK, and any type word Windows does not know
      set({kOk});
      box.escapeIndex = 0;
      break;
  }
  switch (type & 0xF0) {  // MB_ICONMASK
    case 0x10:            // MB_ICONERROR
      box.icon = BoxIcon::Error;
      break;
    case 0x20:  // MB_ICONQUESTION
      box.icon = BoxIcon::Question;
      break;
    case 0x30:  // MB_ICONWARNING
      box.icon = BoxIcon::Warning;
      break;
    case 0x40:  // MB_ICONINFORMATION
      box.icon = BoxIcon::Information;
      break;
    default:
      break;
  }
  int defaultButton = static_cast<int>((type & 0xF00) >> 8);  // MB_DEFMASK
  box.defaultIndex = defaultButton < box.count ? defaultButton : 0;
  return box;
}

int boxKey(const BoxLayout& box, int& focus, SDL_Keycode key, uint16_t mod) {
  if (box.count <= 0) return -1;
  if (focus < 0 || focus >= box.count) focus = box.defaultIndex;
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
      return focus;
    case SDLK_ESCAPE:
      return box.escapeIndex;
    case SDLK_F4:  // Alt+F4 where no window manager took it: the close box
      return (mod & KMOD_ALT) ? box.escapeIndex : -1;
    case SDLK_TAB:
      focus = (mod & KMOD_SHIFT) ? (focus + box.count - 1) % box.count : (focus + 1) % box.count;
      return -1;
    case SDLK_LEFT:
    case SDLK_UP:
      focus = (focus + box.count - 1) % box.count;
      return -1;
    case SDLK_RIGHT:
    case SDLK_DOWN:
      focus = (focus + 1) % box.count;
      return -1;
    default:
      return -1;
  }
}

void HeldBoxKeys::takeNow(const std::function<bool(SDL_Keycode)>& isDown) {
  int count = 0;
  const Uint8* sdl = SDL_GetKeyboardState(&count);
  for (size_t i = 0; i < std::size(kKeys); ++i) {
    SDL_Scancode code = SDL_GetScancodeFromKey(kKeys[i]);
    held[i] = (sdl && code > 0 && code < count && sdl[code]) || (isDown && isDown(kKeys[i]));
  }
}

bool HeldBoxKeys::stale(const SDL_KeyboardEvent& e) {
  for (size_t i = 0; i < std::size(kKeys); ++i) {
    if (kKeys[i] != e.keysym.sym || !held[i]) continue;
    if (e.type == SDL_KEYUP) held[i] = false;
    return true;
  }
  return false;
}

namespace {

bool hasVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  // The off-screen drivers show nothing to anybody (the dummy one is what tests drive).
  return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "evdev") != 0;
}

// Where the box goes: centred over its parent, kept on the parent's display; centred on the
// screen without one.
SDL_Point placeFor(SDL_Window* parent, int width, int height) {
  if (!parent) return SDL_Point{int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED)};
  int px = 0, py = 0, pw = 0, ph = 0;
  SDL_GetWindowPosition(parent, &px, &py);
  SDL_GetWindowSize(parent, &pw, &ph);
  SDL_Point p{px + (pw - width) / 2, py + (ph - height) / 2};
  SDL_Rect bounds;
  int display = SDL_GetWindowDisplayIndex(parent);
  if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &bounds) == 0) {
    p.x = std::clamp(p.x, bounds.x, std::max(bounds.x, bounds.x + bounds.w - width));
    p.y = std::clamp(p.y, bounds.y, std::max(bounds.y, bounds.y + bounds.h - height));
  }
  return p;
}

int32_t answerUnshown(const BoxLayout& box, const std::string& caption, const std::string& text,
                      const char* why) {
  std::fprintf(stderr, "%s: %s: %s (message box not shown: %s)\n",
               programName(kWindowHostName).c_str(), caption.c_str(), text.c_str(), why);
  return box.buttons[box.defaultIndex].id;
}

}  // namespace

int32_t showMessageBox(SDL_Window* parent, const std::string& caption, const std::string& text,
                       uint32_t type, const BoxHooks& hooks) {
  const BoxLayout box = boxLayoutFor(type);
  if (!hasVideo()) return answerUnshown(box, caption, text, "no video");

  // The window is made hidden at a guess of its size; its real size needs the font, which comes
  // with the window's ImGui context.
  uint32_t flags = SDL_WINDOW_HIDDEN;
  if (parent && (hooks.keepAbove || (SDL_GetWindowFlags(parent) & SDL_WINDOW_FULLSCREEN)))
    flags |= SDL_WINDOW_ALWAYS_ON_TOP;  // not hidden behind a full-screen parent
  UiWindow w;
  if (!w.create(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320, 120, flags))
    return answerUnshown(box, caption, text, SDL_GetError());

  const BoxGeometry geometry = boxGeometryFor(box, caption, text, w.font(), w.font()->FontSize);
  int width = int(geometry.width), height = int(geometry.height);
  const int scale = uiScale();  // the box is laid out in its own pixels, shown at the UI scale
  w.resize(width, height);
  SDL_SetWindowMinimumSize(w.window(), width * scale, height * scale);
  SDL_SetWindowMaximumSize(w.window(), width * scale, height * scale);
  SDL_Point place = placeFor(parent, width * scale, height * scale);
  SDL_SetWindowPosition(w.window(), place.x, place.y);
  if (hooks.beforeShow) hooks.beforeShow(w.window(), parent);
  if (parent) SDL_SetWindowModalFor(w.window(), parent);
  SDL_ShowWindow(w.window());
  SDL_RaiseWindow(w.window());
  SDL_SetWindowInputFocus(w.window());
  HeldBoxKeys held;
  held.takeNow(hooks.keyHeld);
  w.ignoreButtonsHeldNow();

  int focus = box.defaultIndex;
  int pressed = -1;
  bool quitLater = false;
  int framesDue = 2;  // ImGui settles a change (hover, a click) over two frames
  while (pressed < 0) {
    SDL_Event e;
    bool got = SDL_WaitEventTimeout(&e, framesDue > 0 ? 10 : 100) != 0;
    while (got) {
      if (eventWindowId(e) == w.id()) {
        framesDue = 2;
        if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && held.stale(e.key)) {
          // a key held since before the box: not an answer
        } else if (e.type == SDL_KEYDOWN && !e.key.repeat) {
          int hit = boxKey(box, focus, e.key.keysym.sym, e.key.keysym.mod);
          if (hit >= 0 && pressed < 0) pressed = hit;
        } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
          if (box.escapeIndex >= 0 && pressed < 0) pressed = box.escapeIndex;
        } else {
          w.feed(e);
        }
      } else if (e.type == SDL_MOUSEBUTTONDOWN) {
        // A click on another window of ours: the box is modal, it comes forward with the
        // keyboard, as on Windows.
        SDL_RaiseWindow(w.window());
        SDL_SetWindowInputFocus(w.window());
        if (hooks.otherEvent) hooks.otherEvent(e);
      } else if (hooks.otherEvent) {
        hooks.otherEvent(e);
      } else if (e.type == SDL_QUIT) {
        quitLater = true;
      }
      got = SDL_PollEvent(&e) != 0;
    }
    if (pressed >= 0) break;
    if (framesDue > 0) {
      --framesDue;
      w.beginFrame();
      int clicked = drawBox(box, geometry, text, focus);
      w.endFrame(palette::kBoxButtonRow);
      if (clicked >= 0) pressed = clicked;
    }
    if (hooks.idle) hooks.idle();
  }
  w.destroy();
  if (parent) {
    SDL_RaiseWindow(parent);
    SDL_SetWindowInputFocus(parent);
  }
  if (quitLater) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
  return box.buttons[pressed].id;
}

}  // namespace kestrova::sdl
