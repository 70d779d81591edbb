// The event log's line for a presented frame, the same from every host: its number, the machine
// time, what the user sees of it (size and depth) and whether it is full screen.
#pragma once

#include <cstdint>

#include "../../machine/host.h"

namespace kestrova {

// Adds the line when the log records frames.
void logPresentedFrame(uint32_t index, const PresentedFrame& frame);

}  // namespace kestrova
