// The hosts' own exit codes, named once; any other code a host ends with is the program's.
// A run ended by a signal ends with 128 + the signal (interruption.h).
#pragma once

namespace kestrova {

// The interactive program found no display to open its window on.
constexpr int kExitNoDisplay = 1;
// A bad option, profile or script, or an output that cannot be opened: refused before the
// program ran.
constexpr int kExitRefused = 2;
// The program did not end after its window was closed.
constexpr int kExitDidNotEnd = 3;
// The log, a capture or the standard output could not be written.
constexpr int kExitOutputFailed = 4;

}  // namespace kestrova
