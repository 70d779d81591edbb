#include "headless_host.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "../../capture/capture.h"
#include "../../machine/json_reader.h"
#include "../../machine/machine.h"
#include "../../win32/user_input.h"
#include "../common/apply_action.h"
#include "../common/interruption.h"
#include "../common/program_name.h"
#include "../common/frame_event.h"
#include "../common/same_file.h"
#include "output_checks.h"
#include "runner_message.h"

namespace kestrova::headless {

namespace {
// After the window was closed, how many more turns of the program's loop the runner waits for it
// to end before it gives up on it.
constexpr uint64_t kTurnsAllowedAfterClose = 100000;
}  // namespace

HeadlessHost::HeadlessHost(Options options, Script script)
    : options_(std::move(options)), player_(std::move(script), options_.stepMs) {
  std::sort(options_.captureAt.begin(), options_.captureAt.end());
}

void HeadlessHost::applyStartupSteps() {
  player_.applyStartupSteps();
}

uint64_t HeadlessHost::endOfRunMs() const {
  // A program that stops presenting must not run for ever: it gets --frames steps of machine time
  // past the last timed step and past its last presented frame, whichever is later.
  uint64_t last = std::max(lastPresentMs_, player_.lastTimedStepMs());
  return last + uint64_t(options_.frames) * std::max<uint32_t>(options_.stepMs, 1);
}

void HeadlessHost::passIdleTime() {
  ++idleTurns_;
  Clock& clock = machine().clock;
  if (clock.isRealTime()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return;
  }
  player_.passIdleTime(clock);
}

void HeadlessHost::closeWindow() {
  closeSent_ = true;
  if (win32::modalDialogOpen()) {
    // A user would dismiss the dialog before closing the window behind it.
    UserAction cancel;
    cancel.kind = UserAction::Kind::Dialog;
    cancel.ops.push_back(DialogOp{DialogOp::Kind::Click, 2, 0});
    applyUserAction(cancel);
  }
  UserAction close;
  close.kind = UserAction::Kind::Close;
  applyUserAction(close);
}

void HeadlessHost::checkEndOfRun() {
  if (!closeSent_ && interruptSignal()) {
    // The frame under way is finished; the window is closed as a user would close it, so the
    // program ends in its own way and the outputs are put in place.
    const uint32_t frames = player_.frames();
    say(std::string("interrupted by ") + interruptSignalName(interruptSignal()) + " after " +
        std::to_string(frames) + (frames == 1 ? " frame" : " frames") + "; closing the window");
    closeWindow();
    return;
  }
  if (closeSent_) {
    if (++pumpsAfterClose_ > kTurnsAllowedAfterClose) {
      say("the program did not end after its window was closed");
      // What was logged up to here is kept: it shows what the program did.
      machine().log.closeFile();
      std::fflush(nullptr);
      std::_Exit(kExitDidNotEnd);
    }
    // A dialog opened after the close (or one that ignored Cancel) is dismissed again.
    if (win32::modalDialogOpen() && pumpsAfterClose_ % 64 == 0) closeWindow();
    return;
  }
  const uint32_t frames = player_.frames();
  bool framesDone = options_.frames > 0 && frames >= options_.frames;
  bool timeDone = !machine().clock.isRealTime() && machine().clock.elapsed() > endOfRunMs();
  if (!framesDone && timeDone && !options_.quiet) {
    // Say why the run ends early: the program waits for input the script no longer gives, or
    // keeps going round its loop without drawing.
    unsigned long long idleMs = machine().clock.elapsed() - lastPresentMs_;
    std::string steps = "no script step left to wait for";
    if (size_t left = player_.stepsLeft()) {
      // The step that holds up the others: the first one still to come that is timed, else a
      // message box answer.
      const ScriptStep* next = player_.nextTimedStep();
      if (!next) next = player_.nextStep();
      std::string waits = next->action.kind == UserAction::Kind::MessageBoxAnswer ? "a message box"
                          : next->when == ScriptStep::When::Frame
                              ? "frame " + std::to_string(next->at)
                              : std::to_string(next->at) + " ms";
      steps = std::to_string(left) + (left == 1 ? " script step" : " script steps") +
              " left that cannot come: steps[" + std::to_string(next->index) + "] waits for " +
              waits;
    }
    say("no frame for " + std::to_string(idleMs) + " ms of machine time and " + steps +
        "; closing the window after " + std::to_string(frames) + " of " +
        std::to_string(options_.frames) + " frames");
  }
  if (framesDone || timeDone) closeWindow();
}

void HeadlessHost::pump(bool wait) {
  // Idle turns: frames skipped, paused, minimised, or the program blocks for input.
  if (!closeSent_ && interruptSignal()) checkEndOfRun();
  bool delivered = player_.deliverNextStep();
  if (player_.idleAfter(delivered, wait)) passIdleTime();
  if (!delivered) checkEndOfRun();
}

void HeadlessHost::framePresented(const PresentedFrame& frame) {
  player_.framePresented();
  const uint32_t frames = player_.frames();
  logPresentedFrame(frames, frame);
  if (!options_.captureDir.empty()) {
    bool wanted = options_.captureAt.empty() ||
                  std::binary_search(options_.captureAt.begin(), options_.captureAt.end(), frames);
    if (wanted) capture(frame);
  }
  checkLog();
  Machine& m = machine();
  m.clock.advance(options_.stepMs);
  lastPresentMs_ = m.clock.elapsed();
  checkEndOfRun();
}

void HeadlessHost::capture(const PresentedFrame& frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%05u.png", player_.frames());
  std::string path = (std::filesystem::path(options_.captureDir) / name).string();
  if (frame.visible.width() <= 0 || frame.visible.height() <= 0) {
    // A window without a client area shows nothing; that loses nothing, but the count says so.
    ++capturesEmpty_;
    return;
  }
  std::string error;
  if (writePng(path, frame.screen, frame.visible, &error)) {
    ++capturesWritten_;
    return;
  }
  // Once: the next captures would most likely fail the same way. The summary counts them.
  if (capturesFailed_++ == 0) say("frame " + std::to_string(player_.frames()) + ": " + error);
}

void HeadlessHost::checkLog() {
  const std::string& error = machine().log.writeError();
  if (logFailed_ || error.empty()) return;
  logFailed_ = true;
  say(error);
}

int32_t HeadlessHost::messageBox(const std::string&, const std::string&, uint32_t type) {
  if (auto answer = player_.messageBoxAnswer()) return *answer;
  return firstMessageBoxButton(type);
}

void HeadlessHost::modalOpened(uintptr_t) {
  ++modalDepth_;
}
void HeadlessHost::modalClosed(uintptr_t) {
  --modalDepth_;
}

namespace {

// The end of the summary line: how many of the captures asked for were written.
std::string captureSummary(const HeadlessHost& host) {
  uint32_t asked = host.capturesWritten() + host.capturesFailed() + host.capturesEmpty();
  std::string text = ", ";
  if (host.capturesWritten() == asked)
    text += std::to_string(asked) + (asked == 1 ? " capture" : " captures") + " written";
  else
    text += std::to_string(host.capturesWritten()) + " of " + std::to_string(asked) +
            " captures written";
  if (host.capturesEmpty() > 0)
    text += " (" + std::to_string(host.capturesEmpty()) + " showed nothing)";
  return text;
}

}  // namespace

int run(const Options& options, Script script, const Profile& profile,
        const std::function<int()>& entry) {
  Machine& m = machine();
  m.reset(profile);
  m.clock.set(options.clockStart);
  m.clock.useRealTime(options.realtime);
  // Nothing is written until every check has passed: the log goes to a temporary file, which is
  // dropped again when the capture folder cannot be made or written into.
  if (!options.logFile.empty()) {
    std::string error;
    if (!m.log.openFile(options.logFile, &error)) {
      say(options.logFile + ": " + error);
      return kExitRefused;
    }
    m.log.recordFrames = true;
  }
  if (!options.captureDir.empty()) {
    std::string error;
    if (!prepareCaptureFolder(options.captureDir, &error)) {
      m.log.discardFile();
      say(error);
      return kExitRefused;
    }
  }
  if (int signal = interruptSignal()) {
    // Interrupted before the program started: there is nothing to finish.
    m.log.discardFile();
    return interruptedExitCode(signal);
  }
  HeadlessHost host(options, std::move(script));
  m.setHost(&host);
  host.applyStartupSteps();

  auto wallStart = std::chrono::steady_clock::now();
  int code = entry();
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

  m.log.add({{"event", "exit"}, {"code", code}});
  const int signal = interruptSignal();
  if (signal)
    m.log.add({{"event", "interrupted"},
               {"signal", interruptSignalName(signal)},
               {"code", interruptedExitCode(signal)}});
  m.setHost(nullptr);
  m.log.closeFile();
  host.checkLog();
  if (host.capturesFailed() > 1)
    say(std::to_string(host.capturesFailed()) + " of " +
        std::to_string(host.capturesWritten() + host.capturesFailed() + host.capturesEmpty()) +
        " captures could not be written");
  bool stdoutFailed = false;
  if (!options.quiet) {
    double fps = wall > 0 ? host.framesPresented() / wall : 0.0;
    errno = 0;
    std::printf("%s: %u frames, %.2f s virtual, %.3f s wall, %.1f frames/s%s\n",
                programName(kRunnerName).c_str(), host.framesPresented(),
                m.clock.elapsed() / 1000.0, wall, fps,
                options.captureDir.empty() ? "" : captureSummary(host).c_str());
    if (host.stepsLeft() > 0)
      std::printf("%s: %zu script step(s) were not reached\n", programName(kRunnerName).c_str(),
                  host.stepsLeft());
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      stdoutFailed = true;
      say(std::string("standard output: cannot be written (") + std::strerror(errno ? errno : EIO) +
          ")");
    }
  }
  if (signal) return interruptedExitCode(signal);
  if (host.outputFailed() || stdoutFailed) {
    if (code != 0)
      say("the program ended with exit code " + std::to_string(code) + "; the run ends with " +
          std::to_string(kExitOutputFailed) + ", since an output was not written");
    return kExitOutputFailed;
  }
  return code;
}

int run(const Options& options, const std::function<int()>& entry) {
  // Outputs that would take the place of an input, or of each other, are refused before
  // anything is read or written.
  if (std::string collision = outputCollision(options); !collision.empty()) {
    say(collision);
    return kExitRefused;
  }
  Profile profile;
  Script script;
  try {
    profile = options.machineFile.empty() ? Profile::builtinDefault()
                                          : Profile::fromFile(options.machineFile);
    if (!options.scriptFile.empty()) script = Script::fromFile(options.scriptFile);
  } catch (const std::exception& e) {
    say(e.what());
    return kExitRefused;
  }
  return run(options, std::move(script), profile, entry);
}

}  // namespace kestrova::headless
