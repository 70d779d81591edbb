// The headless host: runs the program without a screen, on the virtual clock, with scripted user
// actions, and keeps what the screen showed as numbered pictures.
//
// Implemented: scripted steps by frame or machine time, idle time passing without spinning,
// message boxes answered by script (default: the first button), captures of chosen frames, frame
// events, the end of the run (closing the window after --frames frames, or when the clock passes
// the last timed step and the last presented frame by --frames steps), a summary line.
// Outputs: the event log streams to its file (a temporary file renamed into place at the end),
// each capture is written whole to a temporary file and renamed to its name; outputs that would
// take an input's place or each other's are refused before the run; a failed write of the log or
// of a capture is reported once, with the path and the system's reason, and gives the run its
// own exit code. SIGINT, SIGTERM and SIGHUP close the window after the frame under way, and the
// run ends with 128 + the signal once its outputs are in place.
// Not here: drawing of menus or dialogs (they are answered by script, never shown).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../../machine/host.h"
#include "../../machine/profile.h"
#include "../common/exit_codes.h"
#include "../common/script.h"
#include "../common/script_player.h"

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

  uint32_t framesPresented() const { return player_.frames(); }
  uint64_t idleTurns() const { return idleTurns_; }
  bool closeSent() const { return closeSent_; }
  // The script steps not taken yet, message box answers included.
  size_t stepsLeft() const { return player_.stepsLeft(); }
  uint32_t capturesWritten() const { return capturesWritten_; }
  uint32_t capturesFailed() const { return capturesFailed_; }
  uint32_t capturesEmpty() const { return capturesEmpty_; }
  // Reports the first failed write of the log, once.
  void checkLog();
  bool outputFailed() const { return capturesFailed_ > 0 || logFailed_; }
  const Options& options() const { return options_; }

 private:
  void passIdleTime();
  void checkEndOfRun();
  void closeWindow();
  void capture(const PresentedFrame& frame);
  uint64_t endOfRunMs() const;

  Options options_;
  ScriptPlayer player_;
  uint64_t lastPresentMs_ = 0;
  bool closeSent_ = false;
  uint64_t pumpsAfterClose_ = 0;
  uint64_t idleTurns_ = 0;
  int modalDepth_ = 0;
  uint32_t capturesWritten_ = 0;
  uint32_t capturesFailed_ = 0;
  uint32_t capturesEmpty_ = 0;  // frames that showed nothing to take a picture of
  bool logFailed_ = false;
};

// Runs `entry` (the program's WinMain, or a test's own) on a headless host with these options:
// checks the outputs against the inputs, reads the profile and the script, resets the machine
// with the profile, opens the outputs, applies the start-up steps, runs, logs the exit event and
// prints the summary. Returns the program's exit code, or one of the hosts' own (exit_codes.h):
// every refusal and every failed write is printed once, naming the file.
int run(const Options& options, const std::function<int()>& entry);
// The same with a script and profile given directly (tests): opens the outputs and runs.
int run(const Options& options, Script script, const Profile& profile,
        const std::function<int()>& entry);

}  // namespace kestrova::headless
