// The runner's outputs checked before anything is written: none may take the place of an input
// or of another output, whatever path or link names it, and the capture folder must take files.
#pragma once

#include <string>

#include "headless_host.h"

namespace kestrova::headless {

// The message refusing the outputs (without the program's name), or empty when they are fine:
// the log is an input, the capture folder, or inside it; a picture the run would write is
// already an input or the log under another name (a link).
std::string outputCollision(const Options& options);

// Makes the capture folder where it is missing and tries a file in it. False with the message.
bool prepareCaptureFolder(const std::string& folder, std::string* error);

}  // namespace kestrova::headless
