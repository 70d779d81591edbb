// A script's timed steps played into the machine, the way every host that runs scripts plays
// them (kestrova-headless, the web page's ?script=):
//   - a step happens after the Nth presented frame or at T ms of machine time, never before the
//     step above it; message box answers wait for their box and hold up nothing behind them;
//   - faults at frame 0 are in force before the program starts;
//   - the program is idle when it blocks for input, or when it polls twice in a row with nothing
//     presented or delivered in between (the message loop itself peeks twice before its first
//     frame); on the virtual clock idle time then passes straight to the next timed step, or by
//     one step.
// The host decides what else a turn means (ending the run, sleeping on the real clock).
#pragma once

#include <cstdint>
#include <optional>

#include "script.h"

namespace kestrova {

class Clock;

class ScriptPlayer {
 public:
  ScriptPlayer() = default;
  ScriptPlayer(Script script, uint32_t stepMs);

  // Applies the steps that must be in force before the program starts.
  void applyStartupSteps();
  // Delivers the next step if it is due; true if one was.
  bool deliverNextStep();
  // After a turn of the program's loop that found its queue empty (`wait`: it blocks for
  // input): whether the program is idle now. `delivered`: a step or the user's input came.
  bool idleAfter(bool delivered, bool wait);
  // Idle time on the virtual clock: straight to the next timed step when one waits, otherwise
  // one step.
  void passIdleTime(Clock& clock) const;
  // A frame was presented.
  void framePresented();
  // The scripted answer for the message box being shown, if one waits; it is then taken.
  std::optional<int32_t> messageBoxAnswer();

  // The first step still to come that is not a message box answer, or null.
  const ScriptStep* nextTimedStep() const;
  // The first step still to come, message box answers included, or null.
  const ScriptStep* nextStep() const;
  // The steps not taken yet, message box answers included.
  size_t stepsLeft() const;
  uint32_t frames() const { return frames_; }
  uint32_t stepMs() const { return stepMs_; }
  // The latest "ms" of the script's steps.
  uint64_t lastTimedStepMs() const { return lastTimedStepMs_; }

 private:
  bool stepDue(const ScriptStep& step) const;

  Script script_;
  uint32_t stepMs_ = 16;
  size_t next_ = 0;
  uint32_t frames_ = 0;
  uint64_t lastTimedStepMs_ = 0;
  uint32_t quietPolls_ = 0;
  bool activitySincePump_ = true;  // a frame presented or a step delivered since the last turn
};

}  // namespace kestrova
