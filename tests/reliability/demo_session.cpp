/*
 * Runs the program's WinMain against the process-wide machine and turns what it leaves behind into
 * a Session. Both ways in parse the script, start WinMain through runWinMain and end in collect;
 * the plain run leaves the set-up to headless::run, while the observed run does it step by step to
 * put its own host in. Results travel through the machine's event log and the DirectDraw state, so
 * collect has to run after WinMain returns and before the machine is reset again.
 */
#include "demo_session.h"

#include <windows.h>

#include <algorithm>

#include "platform/ddraw/screen.h"
#include "platform/ddraw/surface.h"
#include "platform/host/headless/headless_host.h"
#include "platform/host/common/script.h"
#include "platform/machine/machine.h"

namespace reliability {

namespace {

kestrova::headless::Options optionsFor(uint32_t frames, uint32_t stepMs) {
  kestrova::headless::Options options;
  options.frames = frames;
  options.stepMs = stepMs;
  options.quiet = true;
  return options;
}

int runWinMain() {
  kestrova::machine().log.recordFrames = true;
  // WinMain takes a pointer to writable characters, which a string literal cannot supply. Static
  // storage keeps the pointer valid after this function returns.
  static char commandLine[] = "";
  return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
}

class ObservingHost : public kestrova::headless::HeadlessHost {
 public:
  ObservingHost(kestrova::headless::Options options, kestrova::Script script, Observer& observer)
      : HeadlessHost(std::move(options), std::move(script)), observer_(observer) {}

  void pump(bool wait) override {
    // An unchanged count means the base pump used up no script step: 5 before and 5 after is an
    // idle turn, 5 and then 4 is not. Blocking waits are left out even when the count stays the
    // same.
    size_t before = stepsLeft();
    HeadlessHost::pump(wait);
    if (!wait && stepsLeft() == before) observer_.idleTurn();
  }
  void framePresented(const kestrova::PresentedFrame& frame) override {
    observer_.framePresented();
    HeadlessHost::framePresented(frame);
  }

 private:
  Observer& observer_;
};

Session collect(int exitCode) {
  Session s;
  s.exitCode = exitCode;
  const kestrova::EventLog& log = kestrova::machine().log;
  for (const auto& e : log.ofKind("messagebox"))
    s.boxes.push_back({e.value("caption", ""), e.value("text", ""), e.value("icon", "")});
  // value() falls back to its default when a field is missing, and the default's type also fixes
  // the result type, hence uint64_t(0) for the 64-bit ms.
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

}  // namespace

Session runProgram(const kestrova::Profile& profile, const std::string& script, uint32_t frames,
                   uint32_t stepMs) {
  auto steps = kestrova::Script::fromJsonText(script, "generated-script.json");
  return collect(
      kestrova::headless::run(optionsFor(frames, stepMs), std::move(steps), profile, runWinMain));
}

// What headless::run does, with the observing host in place of the plain one.
Session runObserved(const kestrova::Profile& profile, const std::string& script, uint32_t frames,
                    uint32_t stepMs, Observer& observer, uint32_t clockStart) {
  auto steps = kestrova::Script::fromJsonText(script, "generated-script.json");
  kestrova::Machine& m = kestrova::machine();
  m.reset(profile);
  m.clock.set(clockStart);
  ObservingHost host(optionsFor(frames, stepMs), std::move(steps), observer);
  m.setHost(&host);
  host.applyStartupSteps();
  int code = runWinMain();
  m.log.add({{"event", "exit"}, {"code", code}});
  // The host is a local, so the machine must let go of it before this function returns.
  m.setHost(nullptr);
  return collect(code);
}

kestrova::Profile machineWithoutStartUpMode() {
  kestrova::Profile p = kestrova::Profile::builtinDefault();
  // A reference, so that the erase changes p itself; a copy would leave the returned profile with
  // the mode still in it.
  auto& modes = p.drivers[0].modes;
  modes.erase(std::remove_if(modes.begin(), modes.end(),
                             [](const kestrova::ModeProfile& m) {
                               return m.width == 800 && m.height == 600 && m.bpp == 16;
                             }),
              modes.end());
  return p;
}

}  // namespace reliability
