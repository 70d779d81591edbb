// The headless host: runs the program without a screen, on the virtual clock, with scripted user
// actions, and keeps what the screen showed as numbered pictures.
//
// Implemented: scripted steps by frame or machine time, idle time passing without spinning,
// message boxes answered by script (default: the first button), captures of chosen frames, frame
// events, the end of the run (closing the window after --frames frames, or when the clock passes
// the last timed step and the last presented frame by --frames steps), a summary line.
// Not here: drawing of menus or dialogs (they are answered by script, never shown).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../../machine/host.h"
#include "../../machine/profile.h"
#include "script.h"

namespace kestrova::headless {

struct Options {
  uint32_t frames = 300;            // close the window after this many presented frames
  uint32_t stepMs = 16;             // virtual clock step per presented frame
  std::string captureDir;           // empty: no captures
  std::vector<uint32_t> captureAt;  // frame numbers (1-based); empty with captureDir: every frame
  std::string machineFile;
  std::string scriptFile;
  std::string logFile;
  bool realtime = false;
  uint32_t clockStart = 0;  // timeGetTime at the start of the run
  bool quiet = false;       // no summary line
};

class HeadlessHost : public Host {
 public:
  HeadlessHost(Options options, Script script);

  void pump(bool wait) override;
  void framePresented(const PresentedFrame& frame) override;
  int32_t messageBox(const std::string& caption, const std::string& text, uint32_t type) override;
  void modalOpened(uintptr_t dialog) override;
  void modalClosed(uintptr_t dialog) override;

  // Applies the steps that must be in force before the program starts (faults at frame 0).
  void applyStartupSteps();

  uint32_t framesPresented() const { return frames_; }
  uint64_t idleTurns() const { return idleTurns_; }
  bool closeSent() const { return closeSent_; }
  size_t stepsLeft() const;
  const std::vector<std::string>& captureErrors() const { return captureErrors_; }
  const Options& options() const { return options_; }

 private:
  bool stepDue(const ScriptStep& step) const;
  bool deliverNextStep();
  const ScriptStep* nextTimedStep() const;
  void passIdleTime();
  void checkEndOfRun();
  void closeWindow();
  uint64_t endOfRunMs() const;

  Options options_;
  Script script_;
  size_t next_ = 0;
  uint32_t frames_ = 0;
  uint64_t lastPresentMs_ = 0;
  uint32_t quietPolls_ = 0;
  bool activitySincePump_ = true;  // a frame presented or a step delivered since the last pump
  bool closeSent_ = false;
  uint64_t pumpsAfterClose_ = 0;
  uint64_t idleTurns_ = 0;
  int modalDepth_ = 0;
  std::vector<std::string> captureErrors_;
};

// Runs `entry` (the program's WinMain, or a test's own) on a headless host with these options:
// resets the machine with the profile, opens the log, applies the start-up steps, runs, logs the
// exit event and prints the summary. Returns the program's exit code; profile, script or log
// errors are printed and give exit code 2.
int run(const Options& options, const std::function<int()>& entry);
// The same with a script and profile given directly (tests).
int run(const Options& options, Script script, const Profile& profile,
        const std::function<int()>& entry);

}  // namespace kestrova::headless
