// Whether two paths name one file, whatever the paths say (links, "..", "./"): a program's
// output must never take the place of one of its inputs.
#pragma once

#include <string>

namespace kestrova {

// False when either path names no file.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace kestrova
