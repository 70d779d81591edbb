// Helpers shared by the display-framework and device-enumeration tests: the trace lines written to
// the debugger output, read back from the machine's event log, and small machine profiles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/profile.h"

namespace d3dframe_test {

// One trace line as the four debugger writes of traceMessage make it.
struct TraceLine {
  std::string file;  // "d3dframe.cpp"
  long line = 0;
  std::string text;
  std::string code;  // "8876017c", empty when the line carries none

  bool operator==(const TraceLine& other) const = default;
};

// Every debug event of the log, grouped into trace lines. Output that does not have the shape of
// a trace line is kept whole as a line with an empty file name and a line number of -1, so that
// a test comparing with its expected lines sees it.
std::vector<TraceLine> traceLines();
// Only the texts, with the code appended as "(hr=xxxxxxxx)" where there is one.
std::vector<std::string> traceTexts();

// Shorthands for building profiles.
kestrova::ModeProfile mode(uint32_t width, uint32_t height, uint32_t bpp, uint32_t refresh = 0,
                           bool stereo = false);
kestrova::DeviceProfile device(const std::string& name, const kestrova::Guid& guid, bool hardware,
                               std::vector<uint32_t> renderDepths);
// One primary driver that renders windowed, the given modes and devices, a 1024x768x32 desktop.
kestrova::Profile singleDriver(std::vector<kestrova::ModeProfile> modes,
                               std::vector<kestrova::DeviceProfile> devices);
// A GUID of a secondary driver or a device the profile makes up.
kestrova::Guid madeUpGuid(uint8_t n);

}  // namespace d3dframe_test
