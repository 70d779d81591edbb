#include "input_translate.h"

#include "key_map.h"

namespace kestrova::sdl {

namespace {

UserAction keyAction(UserAction::Kind kind, int32_t vk, uint16_t mod) {
  UserAction a;
  a.kind = kind;
  a.vk = vk;
  a.alt = (mod & KMOD_ALT) != 0;
  a.ctrl = (mod & KMOD_CTRL) != 0;
  a.shift = (mod & KMOD_SHIFT) != 0;
  return a;
}

UserAction charAction(int32_t code) {
  UserAction a;
  a.kind = UserAction::Kind::Char;
  a.x = code;
  return a;
}

// Appends one Char per character of UTF-8 text that the keys do not already type. The window
// system's TranslateMessage makes WM_CHAR from a key's virtual-key code, which covers ASCII; the
// rest of the 8-bit range (accented letters and such) comes from here. Characters above U+00FF
// have no 8-bit code and are dropped.
void appendText(const char* text, std::vector<UserAction>& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    uint32_t cp;
    int extra;
    if (*p < 0x80) {
      cp = *p;
      extra = 0;
    } else if ((*p & 0xE0) == 0xC0) {
      cp = *p & 0x1F;
      extra = 1;
    } else if ((*p & 0xF0) == 0xE0) {
      cp = *p & 0x0F;
      extra = 2;
    } else if ((*p & 0xF8) == 0xF0) {
      cp = *p & 0x07;
      extra = 3;
    } else {
      ++p;  // a stray continuation byte
      continue;
    }
    ++p;
    bool whole = true;
    for (int i = 0; i < extra; ++i) {
      if ((*p & 0xC0) != 0x80) {
        whole = false;
        break;
      }
      cp = (cp << 6) | (*p & 0x3F);
      ++p;
    }
    if (whole && cp >= 0xA0 && cp <= 0xFF) out.push_back(charAction(int32_t(cp)));
  }
}

}  // namespace

void translateInput(const SDL_Event& event, const WindowGeometry& geometry, InputState& state,
                    std::vector<UserAction>& out) {
  switch (event.type) {
    case SDL_KEYDOWN: {
      int32_t vk = virtualKeyFor(event.key.keysym);
      if (vk == 0) return;
      // F10 and Alt go to the program as the system keys they are: its window's default
      // handling enters the menu bar.
      out.push_back(keyAction(UserAction::Kind::KeyDown, vk, event.key.keysym.mod));
      return;
    }
    case SDL_KEYUP: {
      int32_t vk = virtualKeyFor(event.key.keysym);
      if (vk == 0) return;
      out.push_back(keyAction(UserAction::Kind::KeyUp, vk, event.key.keysym.mod));
      return;
    }
    case SDL_TEXTINPUT:
      // Alt+letter is a command to the menus or the accelerators, not typing.
      if (SDL_GetModState() & KMOD_ALT) return;
      appendText(event.text.text, out);
      return;
    case SDL_MOUSEMOTION: {
      int32_t x, y;
      if (!toScreenPoint(geometry, event.motion.x, event.motion.y, &x, &y)) return;
      if (x == state.lastX && y == state.lastY) return;
      state.lastX = x;
      state.lastY = y;
      UserAction a;
      a.kind = UserAction::Kind::MouseMove;
      a.x = x;
      a.y = y;
      out.push_back(a);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int32_t x, y;
      if (!toScreenPoint(geometry, event.button.x, event.button.y, &x, &y)) return;
      bool down = event.type == SDL_MOUSEBUTTONDOWN;
      if (event.button.button == SDL_BUTTON_RIGHT) {
        // The context menu comes when the right button goes up, at the point it went up.
        if (down) return;
        UserAction a;
        a.kind = UserAction::Kind::RightClick;
        a.x = x - geometry.clientLeft;
        a.y = y - geometry.clientTop;
        out.push_back(a);
        return;
      }
      if (event.button.button != SDL_BUTTON_LEFT && event.button.button != SDL_BUTTON_MIDDLE)
        return;
      UserAction a;
      a.kind = UserAction::Kind::MouseButton;
      a.button = event.button.button == SDL_BUTTON_LEFT ? 0 : 2;
      a.down = down;
      a.x = x;
      a.y = y;
      out.push_back(a);
      return;
    }
    default:
      return;
  }
}

}  // namespace kestrova::sdl
