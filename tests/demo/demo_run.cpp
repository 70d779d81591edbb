/*
 * Plays a scripted run of the demo on the shared machine and reads the outcome back from that
 * machine's event log. runDemo prepares machine and script, installs a host that shows each frame
 * to the test's hook, and hands control to the entry. The log readers take no run object, so call
 * them after runDemo has returned.
 */
#include "demo_run.h"

#include <fstream>
#include <sstream>

#include <windows.h>

#include "platform/host/common/script.h"

namespace demotest {

namespace {

class SamplingHost : public kestrova::headless::HeadlessHost {
 public:
  SamplingHost(kestrova::headless::Options options, kestrova::Script script, FrameHook hook)
      : HeadlessHost(std::move(options), std::move(script)), hook_(std::move(hook)) {}

  void framePresented(const kestrova::PresentedFrame& frame) override {
    // The base class counts the frame only in the call below, so the first frame has
    // framesPresented() at 0 and reaches the hook as 1.
    if (hook_) hook_(frame, framesPresented() + 1);
    HeadlessHost::framePresented(frame);
  }

 private:
  FrameHook hook_;
};

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int runDemo(const RunSettings& settings, std::function<int()> entry) {
  if (!entry) {
    entry = [] {
      static char commandLine[] = "";
      return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
    };
  }
  kestrova::Machine& m = kestrova::machine();
  m.reset(settings.profile);
  m.clock.set(settings.options.clockStart);
  m.log.recordFrames = true;
  kestrova::Script script = kestrova::Script::fromJsonText(settings.script, "test script");
  // With frames at 0 no close step is added, and the run ends only by the script, the options or
  // the program.
  if (settings.frames > 0) {
    kestrova::ScriptStep close;
    close.when = kestrova::ScriptStep::When::Frame;
    close.at = settings.frames;
    close.action.kind = kestrova::UserAction::Kind::Close;
    // Taken before the push, so it equals the step's own position: after two script steps it is 2.
    close.index = script.steps.size();
    script.steps.push_back(close);
  }
  SamplingHost host(settings.options, std::move(script), settings.onFrame);
  m.setHost(&host);
  host.applyStartupSteps();
  int code = entry();
  m.log.add({{"event", "exit"}, {"code", code}});
  // The host is a local, so the machine must drop its pointer before this function returns.
  m.setHost(nullptr);
  return code;
}

std::string exampleScript(const std::string& name) {
  return readFile(std::string(KESTROVA_SOURCE_DIR) + "/examples/" + name);
}

kestrova::Profile exampleProfile(const std::string& name) {
  return kestrova::Profile::fromFile(std::string(KESTROVA_SOURCE_DIR) + "/examples/" + name);
}

kestrova::Profile profileFromJson(const std::string& text) {
  return kestrova::Profile::fromJsonText(text, "test profile");
}

std::vector<FrameEvent> frameEvents() {
  std::vector<FrameEvent> frames;
  // The braces fill FrameEvent by position, so this order must match its declaration.
  for (const auto& e : kestrova::machine().log.ofKind("frame"))
    frames.push_back({e["index"].get<uint32_t>(), e["width"].get<uint32_t>(),
                      e["height"].get<uint32_t>(), e["bpp"].get<uint32_t>(),
                      e["fullscreen"].get<bool>()});
  return frames;
}

size_t messageBoxCount() {
  return kestrova::machine().log.count("messagebox");
}

int exitCode() {
  auto exits = kestrova::machine().log.ofKind("exit");
  return exits.empty() ? -1 : exits.back()["code"].get<int>();
}

uint32_t visiblePixel(const kestrova::PresentedFrame& frame, int32_t x, int32_t y) {
  // With visible.left at 100, x = 5 reads screen column 105.
  return kestrova::readRgb(frame.screen, frame.visible.left + x, frame.visible.top + y);
}

}  // namespace demotest
