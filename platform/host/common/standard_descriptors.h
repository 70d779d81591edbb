// Standard input, output and error that the caller left closed are opened on /dev/null before
// anything else is opened: otherwise the first file the program opens (the log, a profile) would
// take descriptor 1 or 2, and what is printed would land inside it.
//
// writeStandardOutput prints a text that is the whole answer (help, version) and says whether it
// got there: a full or closed standard output is a failed output, not a success.
#pragma once

#include <string>

namespace kestrova {

void openClosedStandardDescriptors();

// Writes `text` to the standard output and flushes it. False with "standard output: cannot be
// written (reason)" in `error` when it did not get there.
bool writeStandardOutput(const std::string& text, std::string* error);

}  // namespace kestrova
