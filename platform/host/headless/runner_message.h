// The runner's own messages on standard error: one line each, the program's name and ": " first
// ("kestrova-headless: " until an entry point names the program), with whatever came from
// outside (paths, option names, what a file held) escaped so that the terminal shows it and never
// acts on it.
#pragma once

#include <string>
#include <string_view>

namespace kestrova::headless {

void say(std::string_view text);

// The name the runner's messages and its summary line begin with.
void setProgramName(std::string name);
const std::string& programName();

}  // namespace kestrova::headless
