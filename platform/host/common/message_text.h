// Text from outside the program (option names and values, paths, what a file held) made safe to
// print in a message: a terminal shows it as it is and never acts on it.
#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// The text with control characters (C0, DEL, C1) and bytes that are not part of valid UTF-8
// written as \xHH; everything else, valid UTF-8 included, as it is.
std::string printable(std::string_view text);
// A value for a message: in double quotes, with quotes and backslashes escaped as well, cut short
// after about 40 bytes ("..." marks the cut).
std::string quotedValue(std::string_view text);

}  // namespace kestrova
