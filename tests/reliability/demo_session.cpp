#include "demo_session.h"

#include <windows.h>

#include <algorithm>

#include "platform/ddraw/screen.h"
#include "platform/ddraw/surface.h"
#include "platform/host/headless/headless_host.h"
#include "platform/host/headless/script.h"
#include "platform/machine/machine.h"

namespace reliability {

Session runProgram(const kestrova::Profile& profile, const std::string& script, uint32_t frames,
                   uint32_t stepMs) {
  kestrova::headless::Options options;
  options.frames = frames;
  options.stepMs = stepMs;
  options.quiet = true;
  kestrova::headless::Script steps =
      kestrova::headless::Script::fromJsonText(script, "generated-script.json");

  Session s;
  s.exitCode = kestrova::headless::run(options, std::move(steps), profile, [] {
    kestrova::machine().log.recordFrames = true;
    static char commandLine[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
  });

  const kestrova::EventLog& log = kestrova::machine().log;
  for (const auto& e : log.ofKind("messagebox"))
    s.boxes.push_back({e.value("caption", ""), e.value("text", ""), e.value("icon", "")});
  for (const auto& e : log.ofKind("frame"))
    s.frames.push_back({e.value("index", 0u), e.value("ms", uint64_t(0)), e.value("width", 0u),
                        e.value("height", 0u), e.value("bpp", 0u), e.value("fullscreen", false)});
  s.debug = log.debugOutput();

  const auto& screen = kestrova::ddraw::state();
  s.liveDirectDraws = screen.objects.size();
  // A flip-chain member the program still holds when its root dies stays behind as a dead object
  // (so no pointer dangles); only surfaces still alive are leaks.
  s.liveSurfaces = std::count_if(screen.surfaces.begin(), screen.surfaces.end(),
                                 [](const kestrova::ddraw::Surface* x) { return x->alive(); });
  s.liveClippers = screen.clippers.size();
  return s;
}

kestrova::Profile machineWithoutStartUpMode() {
  kestrova::Profile p = kestrova::Profile::builtinDefault();
  auto& modes = p.drivers[0].modes;
  modes.erase(std::remove_if(modes.begin(), modes.end(),
                             [](const kestrova::ModeProfile& m) {
                               return m.width == 800 && m.height == 600 && m.bpp == 16;
                             }),
              modes.end());
  return p;
}

}  // namespace reliability
