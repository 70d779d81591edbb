// The runner's timed steps and virtual clock, for the web host: what ?script= and ?step-ms= give.
//
// The same rules as kestrova-headless: a step happens after the Nth presented frame or at T ms of
// machine time, never before the step above it; message box answers wait for their box; faults
// at frame 0 are in force before the program starts. On the virtual clock, every presented frame
// moves it by one step, and when the program goes round its loop without presenting, it moves
// straight to the next timed step or by one step. Unlike the runner, the page never ends the run
// on its own: the user does.
#pragma once

#include <cstdint>
#include <optional>

#include "../headless/script.h"

namespace kestrova::web {

class ScriptPlayer {
 public:
  ScriptPlayer() = default;
  ScriptPlayer(headless::Script script, uint32_t stepMs, bool virtualClock);

  // Applies the faults that must be in force before the program starts.
  void applyStartupSteps();
  // The program found its queue empty (see Host::pump); delivers a due step or, when neither a
  // step nor the user's input (`userInput`: the host delivered some) came, lets idle time pass
  // on the virtual clock.
  void pump(bool wait, bool userInput);
  // A frame was presented: moves the virtual clock by one step.
  void framePresented();
  // The scripted answer for the message box being shown, if one waits.
  std::optional<int32_t> messageBoxAnswer();

  uint32_t frames() const { return frames_; }
  bool virtualClock() const { return virtualClock_; }
  // Whether a timed step is still to come (the host then need not wait for the user).
  bool stepsWaiting() const;

 private:
  bool stepDue(const headless::ScriptStep& step) const;
  bool deliverNextStep();
  void passIdleTime();

  headless::Script script_;
  uint32_t stepMs_ = 16;
  bool virtualClock_ = false;
  size_t next_ = 0;
  uint32_t frames_ = 0;
  uint32_t quietPolls_ = 0;
  bool activitySincePump_ = true;
};

}  // namespace kestrova::web
