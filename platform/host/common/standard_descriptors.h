// Standard input, output and error that the caller left closed are opened on /dev/null before
// anything else is opened: otherwise the first file the program opens (the log, a profile) would
// take descriptor 1 or 2, and what is printed would land inside it.
#pragma once

namespace kestrova {

void openClosedStandardDescriptors();

}  // namespace kestrova
