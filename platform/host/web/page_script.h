// The runner's timed steps and virtual clock, for the web host: what ?script= and ?step-ms= give.
//
// The steps are played by the hosts' one ScriptPlayer (the same rules as kestrova-headless).
// On the virtual clock every presented frame moves it by one step, and idle time passes as in the
// runner; on the real clock time passes by itself. Unlike the runner, the page never ends the run
// on its own: the user does.
#pragma once

#include <cstdint>
#include <optional>

#include "../common/script_player.h"

namespace kestrova::web {

class PageScript {
 public:
  PageScript() = default;
  PageScript(Script script, uint32_t stepMs, bool virtualClock);

  // Applies the faults that must be in force before the program starts.
  void applyStartupSteps() { steps_.applyStartupSteps(); }
  // The program found its queue empty (see Host::pump); delivers a due step or, when neither a
  // step nor the user's input (`userInput`: the host delivered some) came, lets idle time pass
  // on the virtual clock.
  void pump(bool wait, bool userInput);
  // A frame was presented: moves the virtual clock by one step.
  void framePresented();
  // The scripted answer for the message box being shown, if one waits.
  std::optional<int32_t> messageBoxAnswer() { return steps_.messageBoxAnswer(); }

  uint32_t frames() const { return steps_.frames(); }
  bool virtualClock() const { return virtualClock_; }
  // Whether a timed step is still to come (the host then need not wait for the user).
  bool stepsWaiting() const { return steps_.nextTimedStep() != nullptr; }

 private:
  kestrova::ScriptPlayer steps_;
  bool virtualClock_ = false;
};

}  // namespace kestrova::web
