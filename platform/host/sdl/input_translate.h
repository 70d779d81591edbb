// The user's keys, typing and mouse in the program's host window, as user actions.
//
// Keys become KeyDown/KeyUp with their virtual-key codes; the window system's TranslateMessage
// types their characters, so only characters no key code stands for (U+00A0..U+00FF) come as
// Char actions.
//
// Use: translateInput(event, geometry, state, out) for each keyboard, text or mouse event of the
// program's window; it appends the actions (none when the event means nothing to the program)
// and remembers what it needs in `state`. F10 and Alt are keys like the others: the window
// system sends them as system keys and enters the menu bar on their release, as Windows does.
// The caller decides first whether the menus have the input instead. Not here: window events
// (focus, moves, sizes), menus, dialogs.
#pragma once

#include <vector>

#include <SDL.h>

#include "../../machine/user_action.h"
#include "screen_fit.h"

namespace kestrova::sdl {

struct InputState {
  int32_t lastX = -1, lastY = -1;  // the last screen point sent as a mouse move
};

void translateInput(const SDL_Event& event, const WindowGeometry& geometry, InputState& state,
                    std::vector<UserAction>& out);

}  // namespace kestrova::sdl
