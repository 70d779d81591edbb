// libFuzzer target: any bytes as a machine profile. The reader may refuse them only with its own
// error (ProfileError); any other exception, a crash or a sanitizer report is a fault.
// How to build and run: see CMakeLists.txt in this folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/machine/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    kestrova::Profile p = kestrova::Profile::fromJsonText(text, "fuzz.json");
    // An accepted profile holds only what the reader promises.
    if (p.drivers.empty() || p.drivers.size() > 16) __builtin_trap();
    for (const auto& d : p.drivers)
      for (const auto& m : d.modes)
        if (m.width < 1 || m.width > 16384 || m.height < 1 || m.height > 16384) __builtin_trap();
  } catch (const kestrova::ProfileError&) {
  }
  return 0;
}
