// What the emulated machine has: display drivers with their modes and Direct3D devices, and the
// desktop mode. Loaded from a JSON file or taken from the built-in default.
//
// The JSON format (every field but the ones marked required has the default shown):
//   {
//     "desktop": {"width": 1024, "height": 768, "bpp": 32},
//     "drivers": [                                   // required, the first is the primary driver
//       {"description": "Primary Display Driver", "name": "display",
//        "guid": "{...}",                            // secondary drivers only; generated if absent
//        "canRenderWindowed": true, "videoMemory": 33554432,
//        "modes": [{"width": 640, "height": 480, "bpp": 16, "refresh": 0, "stereo": false}],
//        "devices": [{"name": "Direct3D HAL", "description": "...",
//                     "guid": "hal" | "tnlhal" | "rgb" | "ref" | "{...}",
//                     "hardware": true, "renderDepths": [16, 32],
//                     "zbufferFormats": [16, 24, 32], "zbufferlessHsr": false}]}
//     ]
//   }
// A wrong profile is refused with the file, the place (a JSON path such as
// drivers[0].modes[2].width) and what was expected.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "guid.h"

namespace kestrova {

struct ModeProfile {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bpp = 0;  // 8, 16, 24 or 32
  uint32_t refresh = 0;
  bool stereo = false;
};

struct DeviceProfile {
  std::string name;
  std::string description;
  Guid guid;
  bool hardware = false;
  std::vector<uint32_t> renderDepths;    // bit depths: 16, 24, 32
  std::vector<uint32_t> zbufferFormats;  // z depths in the order Direct3D offers them
  bool zbufferlessHsr = false;
};

struct DriverProfile {
  std::string description;
  std::string name;
  Guid guid;  // null for the primary driver
  bool canRenderWindowed = true;
  uint64_t videoMemory = 32u << 20;
  std::vector<ModeProfile> modes;
  std::vector<DeviceProfile> devices;
};

struct Profile {
  ModeProfile desktop{1024, 768, 32, 0, false};
  std::vector<DriverProfile> drivers;

  static Profile builtinDefault();
  // Throws ProfileError with a message naming `source`, the place and what was expected.
  static Profile fromJsonText(const std::string& text, const std::string& source);
  static Profile fromFile(const std::string& path);
};

class ProfileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kestrova
