// Reading the page's profile and script (?machine=, ?script=) as kestrova-headless reads them:
// the same readers, so a bad file gets the same message, naming the file, the place and what was
// expected. The files are in the program's file system by then (the host fetched them from the
// site to the same paths).
#pragma once

#include <string>

#include "../../machine/profile.h"
#include "../common/script.h"

namespace kestrova::web {

// Empty names give the built-in machine and no steps. False, with the message, for a bad file.
bool readInputs(const std::string& machineFile, const std::string& scriptFile, Profile* profile,
                Script* script, std::string* error);

}  // namespace kestrova::web
