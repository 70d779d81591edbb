// Runs the whole program (its WinMain) once on the headless host and gathers what a user and a
// developer could see afterwards: the message boxes, the debugger output, the presented frames,
// the exit code, and whether any DirectDraw object, surface or clipper outlived the program.
//
//   reliability::Session s = reliability::runProgram(profile, R"({"steps": [...]})", 40);
//   EXPECT_EQ(s.exitCode, 0);
//
// One run per process: the program keeps process-wide state that starts at zero.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/profile.h"

namespace reliability {

struct Box {
  std::string caption, text, icon;
  bool operator==(const Box&) const = default;
};

struct Frame {
  uint32_t index = 0;
  uint64_t ms = 0;
  uint32_t width = 0, height = 0, bpp = 0;
  bool fullscreen = false;
};

struct Session {
  int exitCode = -1;
  std::vector<Box> boxes;
  std::string debug;  // every debugger line, in order
  std::vector<Frame> frames;
  // DirectDraw objects, surfaces and clippers still alive after the program returned (a dead
  // flip-chain member kept only so that no pointer dangles does not count).
  size_t liveDirectDraws = 0, liveSurfaces = 0, liveClippers = 0;
};

// `script` is the JSON text the runner reads; `frames` the runner's --frames.
Session runProgram(const kestrova::Profile& profile, const std::string& script, uint32_t frames,
                   uint32_t stepMs = 16);

// Hooks into a run, called on the host's side: every turn of the program's polling loop on which
// the host delivered nothing (so the program, if it can draw, draws next), and every presented
// frame just before the host counts it.
class Observer {
 public:
  virtual ~Observer() = default;
  virtual void idleTurn() {}
  virtual void framePresented() {}
};

// The same run as runProgram, on the same headless host, with an observer attached; timeGetTime
// reads `clockStart` when the run begins.
Session runObserved(const kestrova::Profile& profile, const std::string& script, uint32_t frames,
                    uint32_t stepMs, Observer& observer, uint32_t clockStart = 0);

// The built-in machine without the 800 x 600 x 16 mode, so the program stays in its window.
kestrova::Profile machineWithoutStartUpMode();

}  // namespace reliability
