// Runs the demo (or a test's own entry) on the headless host and lets a test look at every
// presented frame while it is on the screen.
//
// The machine is reset with the given profile, frame events are recorded in the event log, and the
// script's start-up faults are in force before the entry runs. The window is closed, as a user
// would close it, after `frames` presented frames (a close step after the script's own steps), so
// a run draws exactly that many frames unless the program ends it earlier. After the run the log
// holds the frames, message boxes and the exit code; `onFrame` sees each frame's pixels before the
// host counts it (its index is then the 1-based number the frame events carry).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/host/headless/headless_host.h"
#include "platform/machine/machine.h"

namespace demotest {

using FrameHook = std::function<void(const kestrova::PresentedFrame& frame, uint32_t index)>;

struct RunSettings {
  uint32_t frames = 60;
  kestrova::headless::Options options = quietOptions();
  std::string script = "{\"steps\": []}";  // JSON, as the runner reads it
  kestrova::Profile profile = kestrova::Profile::builtinDefault();
  FrameHook onFrame = {};

  static kestrova::headless::Options quietOptions() {
    kestrova::headless::Options o;
    o.frames = 100000;  // the close step ends the run long before this
    o.stepMs = 16;
    o.quiet = true;
    return o;
  }
};

// Runs `entry` (default: the program's WinMain) and returns its exit code.
int runDemo(const RunSettings& settings, std::function<int()> entry = {});

// The script file of an example, read from the source tree's examples folder.
std::string exampleScript(const std::string& name);
kestrova::Profile exampleProfile(const std::string& name);

// A profile from its JSON text.
kestrova::Profile profileFromJson(const std::string& text);

// The events of a kind, and the frame events' fields.
struct FrameEvent {
  uint32_t index, width, height, bpp;
  bool fullscreen;
};
std::vector<FrameEvent> frameEvents();
size_t messageBoxCount();
int exitCode();  // from the exit event; -1 without one

// One pixel of what the frame shows, at (x, y) of the visible area, as 0xRRGGBB.
uint32_t visiblePixel(const kestrova::PresentedFrame& frame, int32_t x, int32_t y);

}  // namespace demotest
