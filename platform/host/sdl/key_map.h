// Keys of the real keyboard as the emulated window system knows them: virtual-key codes.
//
// Use: virtualKeyFor(event.key.keysym) for every SDL key event; 0 means the key has no code the
// program could see (it is then not delivered). Letters and digits follow the keyboard layout,
// as they do on Windows; the numeric keypad and the function keys follow the physical key.
// Not here: dead keys and input methods (text arrives separately, as SDL text input).
#pragma once

#include <cstdint>

#include <SDL.h>

namespace kestrova::sdl {

int32_t virtualKeyFor(const SDL_Keysym& key);

// The virtual-key codes the host itself looks at.
inline constexpr int32_t kVkReturn = 0x0D;
inline constexpr int32_t kVkMenu = 0x12;  // Alt
inline constexpr int32_t kVkEscape = 0x1B;
inline constexpr int32_t kVkF10 = 0x79;

}  // namespace kestrova::sdl
