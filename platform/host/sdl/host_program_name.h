// The name the window host's messages on standard error begin with: the program's, as its entry
// point gives it ("kestrova" until then).
#pragma once

#include <string>

namespace kestrova::sdl {

void setProgramName(std::string name);
const std::string& programName();

}  // namespace kestrova::sdl
