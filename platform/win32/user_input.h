// The window system's side of user actions: input, window, power and modal-UI actions become the
// messages Windows would send (posted or sent as Windows does it).
#pragma once

#include "../machine/user_action.h"

namespace kestrova::win32 {

// Delivers the action as the messages it makes (the hosts reach this through
// kestrova::applyUserAction, which hands every action to the part that owns it).
void deliverUserAction(const UserAction& action);

// True while a modal dialog (DialogBoxParamA) runs its loop.
bool modalDialogOpen();

}  // namespace kestrova::win32
