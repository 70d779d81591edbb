// libFuzzer target: any bytes as a headless script. The reader may refuse them only with its own
// error (InputError); any other exception, a crash or a sanitizer report is a fault.
// How to build and run: see CMakeLists.txt in this folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/host/common/script.h"
#include "platform/machine/json_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    kestrova::Script s = kestrova::Script::fromJsonText(text, "fuzz.json");
    // Faults an accepted script injects always fail (a negative HRESULT).
    for (const auto& step : s.steps)
      if (step.action.kind == kestrova::UserAction::Kind::Fault && step.action.fault.hr >= 0)
        __builtin_trap();
  } catch (const kestrova::InputError&) {
  }
  return 0;
}
