// The texts every host prints about the program it runs, from the program's identity
// (<kestrova_host.h>): --help and --version.
#pragma once

#include <kestrova_host.h>

#include <string>

namespace kestrova {

// "Usage: <name> [OPTION]...", the program's summary, a blank line, the host's own part
// (`hostPart`, its options and exit status, ending in a line break) and, when the program has
// one, a blank line and its closing paragraph.
std::string helpText(const KestrovaProgram& program, const char* hostPart);

// "<name> <version>" or "<name> (<package>) <version>", then the program's notice.
std::string versionText(const KestrovaProgram& program);

// `words` filled into lines of at most `width` characters, each ending in a line break (a word
// longer than a line stands on its own).
std::string filled(const std::string& words, size_t width = 78);

}  // namespace kestrova
