// The runner's own messages on standard error: one line each, the program's name and ": " first,
// with whatever came from
// outside (paths, option names, what a file held) escaped so that the terminal shows it and never
// acts on it.
#pragma once

#include <string>
#include <string_view>

namespace kestrova::headless {

void say(std::string_view text);

// The runner's own program, whose name its messages and summary line begin with until an entry
// point names another (program_name.h).
inline constexpr char kRunnerName[] = "kestrova-headless";

}  // namespace kestrova::headless
