/*
 * Turns the machine's debug events back into structured trace lines and builds small machine
 * profiles for the tests. The parser reads the shared event log without changing it, so it can be
 * called repeatedly. The profile builders touch no shared state: each returns a new value that a
 * test may alter before it resets the machine with it.
 */
#include "d3dframe/test_support.h"

#include <cstdio>
#include <regex>

#include "platform/machine/machine.h"

namespace d3dframe_test {

std::vector<TraceLine> traceLines() {
  std::vector<std::string> writes;
  for (const auto& event : kestrova::machine().log.ofKind("debug"))
    writes.push_back(event.value("text", std::string()));

  static const std::regex prefix(R"(^([^()]+)\((-?[0-9]+)\): $)");
  static const std::regex code(R"(^\(hr=([0-9a-f]{8})\)\n$)");
  std::vector<TraceLine> lines;
  size_t i = 0;
  while (i < writes.size()) {
    std::smatch m;
    // A trace line needs at least three writes: prefix, text and closing newline. The bound also
    // keeps writes[i + 1] in range.
    if (i + 2 < writes.size() && std::regex_match(writes[i], m, prefix)) {
      TraceLine line{m[1].str(), std::stol(m[2].str()), writes[i + 1], ""};
      size_t next = i + 2;
      std::smatch c;
      if (next < writes.size() && std::regex_match(writes[next], c, code)) {
        line.code = c[1].str();
        ++next;
      }
      // Only the closing newline completes the group. Without it nothing is consumed here: the
      // prefix alone is kept as a raw line below, and the next pass starts at the write after it.
      if (next < writes.size() && writes[next] == "\n") {
        lines.push_back(line);
        i = next + 1;
        continue;
      }
    }
    lines.push_back(TraceLine{"", -1, writes[i], ""});
    ++i;
  }
  return lines;
}

std::vector<std::string> traceTexts() {
  std::vector<std::string> texts;
  for (const TraceLine& line : traceLines())
    texts.push_back(line.code.empty() ? line.text : line.text + "(hr=" + line.code + ")");
  return texts;
}

kestrova::ModeProfile mode(uint32_t width, uint32_t height, uint32_t bpp, uint32_t refresh,
                           bool stereo) {
  return kestrova::ModeProfile{width, height, bpp, refresh, stereo};
}

kestrova::DeviceProfile device(const std::string& name, const kestrova::Guid& guid, bool hardware,
                               std::vector<uint32_t> renderDepths) {
  kestrova::DeviceProfile d;
  d.name = name;
  d.description = name;
  d.guid = guid;
  d.hardware = hardware;
  d.renderDepths = std::move(renderDepths);
  d.zbufferFormats = {16, 24, 32};
  return d;
}

kestrova::Profile singleDriver(std::vector<kestrova::ModeProfile> modes,
                               std::vector<kestrova::DeviceProfile> devices) {
  kestrova::Profile p;
  // The 32-bit desktop is set apart from the mode list, so a driver given only 16-bit modes still
  // sits on a desktop of another depth.
  p.desktop = mode(1024, 768, 32);
  kestrova::DriverProfile primary;
  primary.description = "Primary Display Driver";
  primary.name = "display";
  primary.canRenderWindowed = true;
  primary.modes = std::move(modes);
  primary.devices = std::move(devices);
  p.drivers.push_back(std::move(primary));
  return p;
}

// Only the last byte varies: equal n gives equal GUIDs, and different n gives different ones.
kestrova::Guid madeUpGuid(uint8_t n) {
  return kestrova::Guid{0x6b657374u, 0x726f, 0x7661, {0x80, 0, 0, 0, 0, 0, 0x10, n}};
}

}  // namespace d3dframe_test
