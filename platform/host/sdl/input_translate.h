// The user's keys, typing and mouse in the program's host window, as user actions.
//
// Keys become KeyDown/KeyUp with their virtual-key codes; the window system's TranslateMessage
// types their characters, so only characters no key code stands for (U+00A0..U+00FF) come as
// Char actions.
//
// Use: translateInput(event, geometry, state, out) for each keyboard, text or mouse event of the
// program's window; it appends the actions (none when the event means nothing to the program)
// and remembers what it needs in `state`. It asks for the menu bar's keyboard mode by setting
// state.menuBarRequested: Alt pressed and released alone, or F10, as on Windows; those keys
// are then not delivered. The caller decides first whether the menu bar or a popup menu has the
// input instead. Not here: window events (focus, moves, sizes), menus, dialogs.
#pragma once

#include <vector>

#include <SDL.h>

#include "../../machine/user_action.h"
#include "screen_fit.h"

namespace kestrova::sdl {

struct InputState {
  bool altAlone = false;           // Alt is down and no other key came since it went down
  bool menuBarRequested = false;   // set here, cleared by whoever opens the menu bar
  int32_t lastX = -1, lastY = -1;  // the last screen point sent as a mouse move
};

void translateInput(const SDL_Event& event, const WindowGeometry& geometry, InputState& state,
                    std::vector<UserAction>& out);

}  // namespace kestrova::sdl
