/*
 * Plays a script's steps in order against the machine, at most one per pump, and drives the
 * virtual clock. pump looks for a due step and, when the program is idle, passes time;
 * framePresented counts frames and marks activity, which holds idleness off; messageBoxAnswer
 * takes answers out of turn. Steps before next_ are all taken, while later ones may be taken
 * already.
 */
#include "script_player.h"

#include <algorithm>

#include "../../machine/machine.h"
#include "../common/apply_action.h"

namespace kestrova::web {

using headless::ScriptStep;

ScriptPlayer::ScriptPlayer(headless::Script script, uint32_t stepMs, bool virtualClock)
    : script_(std::move(script)), stepMs_(stepMs), virtualClock_(virtualClock) {}

bool ScriptPlayer::stepDue(const ScriptStep& step) const {
  if (step.when == ScriptStep::When::Frame) return frames_ >= step.at;
  return machine().clock.elapsed() >= step.at;
}

void ScriptPlayer::applyStartupSteps() {
  while (next_ < script_.steps.size()) {
    ScriptStep& step = script_.steps[next_];
    bool startup = step.when == ScriptStep::When::Frame && step.at == 0 &&
                   step.action.kind == UserAction::Kind::Fault;
    // Stops at the first other step, so a fault listed behind it waits its turn.
    if (!startup) break;
    step.taken = true;
    applyUserAction(step.action);
    ++next_;
  }
}

bool ScriptPlayer::deliverNextStep() {
  auto& steps = script_.steps;
  while (next_ < steps.size() && steps[next_].taken) ++next_;
  // Message box answers wait for their box; they do not hold up the steps behind them.
  size_t j = next_;
  while (j < steps.size() &&
         (steps[j].taken || steps[j].action.kind == UserAction::Kind::MessageBoxAnswer))
    ++j;
  if (j >= steps.size() || !stepDue(steps[j])) return false;
  steps[j].taken = true;
  applyUserAction(steps[j].action);
  return true;
}

bool ScriptPlayer::stepsWaiting() const {
  for (size_t i = next_; i < script_.steps.size(); ++i)
    if (!script_.steps[i].taken &&
        script_.steps[i].action.kind != UserAction::Kind::MessageBoxAnswer)
      return true;
  return false;
}

void ScriptPlayer::passIdleTime() {
  if (!virtualClock_) return;
  Clock& clock = machine().clock;
  // With the clock at 100 and the next step at 500 ms, time jumps to 500. A frame step gives
  // stepMs_ instead, at least 1 so that a zero step still moves the clock.
  if (next_ < script_.steps.size() && script_.steps[next_].when == ScriptStep::When::Ms &&
      script_.steps[next_].at > clock.elapsed()) {
    clock.advanceTo(script_.steps[next_].at);
  } else {
    clock.advance(std::max<uint32_t>(stepMs_, 1));
  }
}

void ScriptPlayer::pump(bool wait, bool userInput) {
  bool delivered = deliverNextStep() || userInput;
  if (delivered || activitySincePump_) quietPolls_ = 0;
  if (!delivered) {
    // Idle: the program blocks, or keeps polling with nothing presented or delivered in between.
    // One empty poll right after another is not yet idle: the message loop itself peeks twice
    // before its first frame.
    if (!activitySincePump_) ++quietPolls_;
    // After a frame, the first two empty polls without wait pass no time; the third brings
    // quietPolls_ to 2 and does.
    if (wait || quietPolls_ >= 2) passIdleTime();
  }
  activitySincePump_ = delivered;
}

void ScriptPlayer::framePresented() {
  ++frames_;
  activitySincePump_ = true;
  if (virtualClock_) machine().clock.advance(stepMs_);
}

std::optional<int32_t> ScriptPlayer::messageBoxAnswer() {
  for (size_t i = next_; i < script_.steps.size(); ++i) {
    ScriptStep& step = script_.steps[i];
    if (step.taken || step.action.kind != UserAction::Kind::MessageBoxAnswer) continue;
    // Marked here without moving next_, since steps before it may still be waiting.
    step.taken = true;
    return step.action.button;
  }
  return std::nullopt;
}

}  // namespace kestrova::web
