/*
 * Checks virtualKeyFor against a table of SDL keys and the Windows virtual-key codes expected for
 * them. Each row supplies both the keycode and the scancode, so that rows where the two disagree
 * show which one decides.
 */
#include "platform/host/sdl/key_map.h"

#include <gtest/gtest.h>

namespace kestrova::sdl {
namespace {

SDL_Keysym keysym(SDL_Keycode sym, SDL_Scancode scancode) {
  SDL_Keysym k{};
  k.sym = sym;
  k.scancode = scancode;
  return k;
}

struct KeyCase {
  const char* name;
  SDL_Keycode sym;
  SDL_Scancode scancode;
  int32_t vk;
};

// The keycode wins over the key's position: SDLK_q on the A key gives 'Q', and a semicolon on the
// M key gives 0xBA. Function keys count up from F1, so F10 is 0x70 + 9 = 0x79. A key without a
// Windows code gives 0.
TEST(VirtualKeys, EachKeyGivesTheCodeWindowsReports) {
  const KeyCase cases[] = {
      {"letter", SDLK_a, SDL_SCANCODE_A, 'A'},
      {"last letter", SDLK_z, SDL_SCANCODE_Z, 'Z'},
      {"digit", SDLK_7, SDL_SCANCODE_7, '7'},
      {"F1", SDLK_F1, SDL_SCANCODE_F1, 0x70},
      {"F10", SDLK_F10, SDL_SCANCODE_F10, 0x79},
      {"F12", SDLK_F12, SDL_SCANCODE_F12, 0x7B},
      {"F13", SDLK_F13, SDL_SCANCODE_F13, 0x7C},
      {"keypad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, 0x60},
      {"keypad 9", SDLK_KP_9, SDL_SCANCODE_KP_9, 0x69},
      {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0x0D},
      {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 0x0D},
      {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0x1B},
      {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, 0x20},
      {"left arrow", SDLK_LEFT, SDL_SCANCODE_LEFT, 0x25},
      {"down arrow", SDLK_DOWN, SDL_SCANCODE_DOWN, 0x28},
      {"right Shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 0x10},
      {"left Ctrl", SDLK_LCTRL, SDL_SCANCODE_LCTRL, 0x11},
      {"right Alt", SDLK_RALT, SDL_SCANCODE_RALT, 0x12},
      {"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, 0xBD},
      {"a letter key typing another letter", SDLK_q, SDL_SCANCODE_A, 'Q'},
      {"a letter key typing a symbol", SDLK_SEMICOLON, SDL_SCANCODE_M, 0xBA},
      {"a key Windows has no code for", SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY, 0},
  };
  // The row's name goes into the failure message, and a failed row does not stop the rest.
  for (const KeyCase& c : cases)
    EXPECT_EQ(virtualKeyFor(keysym(c.sym, c.scancode)), c.vk) << c.name;
}

}  // namespace
}  // namespace kestrova::sdl
