// Hands a user action to the part of the platform that owns it. Hosts call this and nothing else
// to make things happen on the machine.
#pragma once

#include "../../machine/user_action.h"

namespace kestrova {

void applyUserAction(const UserAction& action);

}  // namespace kestrova
