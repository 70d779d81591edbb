/*
 * Plays the steps in file order with a cursor, next_, and a taken flag on each step. The cursor
 * passes only taken steps, so every search can start there; message box answers are used out of
 * turn and set their flag without moving it. The count of presented frames or the machine clock
 * decides when a step is due, and deliverNextStep hands out at most one per call.
 */
#include "script_player.h"

#include <algorithm>

#include "../../machine/machine.h"
#include "apply_action.h"

namespace kestrova {

ScriptPlayer::ScriptPlayer(Script script, uint32_t stepMs)
    : script_(std::move(script)), stepMs_(stepMs) {
  for (const auto& step : script_.steps)
    if (step.when == ScriptStep::When::Ms) lastTimedStepMs_ = std::max(lastTimedStepMs_, step.at);
}

bool ScriptPlayer::stepDue(const ScriptStep& step) const {
  if (step.when == ScriptStep::When::Frame) return frames_ >= step.at;
  return machine().clock.elapsed() >= step.at;
}

// Stops at the first step that is not a frame 0 fault, so such a fault written after a key press
// waits for deliverNextStep.
void ScriptPlayer::applyStartupSteps() {
  while (next_ < script_.steps.size()) {
    ScriptStep& step = script_.steps[next_];
    bool startup = step.when == ScriptStep::When::Frame && step.at == 0 &&
                   step.action.kind == UserAction::Kind::Fault;
    if (!startup) break;
    step.taken = true;
    applyUserAction(step.action);
    ++next_;
  }
}

bool ScriptPlayer::deliverNextStep() {
  auto& steps = script_.steps;
  while (next_ < steps.size() && steps[next_].taken) ++next_;
  size_t j = next_;
  // An unused answer is stepped over while next_ stays on it, so messageBoxAnswer can still find
  // it.
  while (j < steps.size() &&
         (steps[j].taken || steps[j].action.kind == UserAction::Kind::MessageBoxAnswer))
    ++j;
  if (j >= steps.size() || !stepDue(steps[j])) return false;
  steps[j].taken = true;
  applyUserAction(steps[j].action);
  return true;
}

// With `wait` false, the first poll after a frame only clears the activity flag, the second counts
// 1 and the third counts 2, which is idle.
bool ScriptPlayer::idleAfter(bool delivered, bool wait) {
  if (delivered || activitySincePump_) quietPolls_ = 0;
  bool idle = false;
  if (!delivered) {
    if (!activitySincePump_) ++quietPolls_;
    idle = wait || quietPolls_ >= 2;
  }
  activitySincePump_ = delivered;
  return idle;
}

void ScriptPlayer::passIdleTime(Clock& clock) const {
  if (next_ < script_.steps.size() && script_.steps[next_].when == ScriptStep::When::Ms &&
      script_.steps[next_].at > clock.elapsed()) {
    clock.advanceTo(script_.steps[next_].at);
  } else {
    // At least 1 ms, so the clock still moves when stepMs_ is 0.
    clock.advance(std::max<uint32_t>(stepMs_, 1));
  }
}

void ScriptPlayer::framePresented() {
  ++frames_;
  activitySincePump_ = true;
}

std::optional<int32_t> ScriptPlayer::messageBoxAnswer() {
  for (size_t i = next_; i < script_.steps.size(); ++i) {
    ScriptStep& step = script_.steps[i];
    if (step.taken || step.action.kind != UserAction::Kind::MessageBoxAnswer) continue;
    step.taken = true;
    return step.action.button;
  }
  return std::nullopt;
}

const ScriptStep* ScriptPlayer::nextTimedStep() const {
  for (size_t i = next_; i < script_.steps.size(); ++i) {
    const ScriptStep& step = script_.steps[i];
    if (!step.taken && step.action.kind != UserAction::Kind::MessageBoxAnswer) return &step;
  }
  return nullptr;
}

const ScriptStep* ScriptPlayer::nextStep() const {
  for (size_t i = next_; i < script_.steps.size(); ++i)
    if (!script_.steps[i].taken) return &script_.steps[i];
  return nullptr;
}

size_t ScriptPlayer::stepsLeft() const {
  size_t n = 0;
  for (size_t i = next_; i < script_.steps.size(); ++i)
    if (!script_.steps[i].taken) ++n;
  return n;
}

}  // namespace kestrova
