// DirectDraw's side of user actions: another application taking and giving back exclusive full
// screen, and a change of the desktop's display mode.
#pragma once

#include "../machine/user_action.h"

namespace kestrova::ddraw {

void applyScreenAction(const UserAction& action);

}  // namespace kestrova::ddraw
