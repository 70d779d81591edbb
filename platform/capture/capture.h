// Pictures of what the screen shows, as PNG files: for the runner, the tests and the build tools
// (libpng), not for every target (the page shows its frames, it does not write them).
#pragma once

#include <string>

#include "../machine/pixels.h"

namespace kestrova {

// Writes the `area` of `buffer` (clipped to it) as an 8-bit RGB PNG. Returns false, with a reason
// in `error`, when the file cannot be written.
bool writePng(const std::string& path, const PixelBuffer& buffer, IntRect area, std::string* error);

}  // namespace kestrova
