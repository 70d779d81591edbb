// The runner's own messages on standard error: one line each, "kestrova-headless: " first, with
// whatever came from outside (paths, option names, what a file held) escaped so that the
// terminal shows it and never acts on it.
#pragma once

#include <string_view>

namespace kestrova::headless {

void say(std::string_view text);

}  // namespace kestrova::headless
