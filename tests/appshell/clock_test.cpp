// The animation clock as the user moves it: stop, start, single steps, the move/size loop, pauses
// (power suspension), and the millisecond counter wrapping past 2^32.
#include <gtest/gtest.h>

#include "appbase/resource_ids.h"
#include "test_app.h"

namespace appshell_test {
namespace {

using kestrova::UserAction;
using Kind = kestrova::UserAction::Kind;

// The clock state right after the shell handled a message.
struct Snapshot {
  UINT message;
  WPARAM wParam;
  DWORD now;
  DWORD baseTime;
  DWORD stopTime;
  BOOL animating;
  BOOL ready;
  LONG pauseLevel;
  LRESULT result;
};

class Clock : public testing::Test {
 protected:
  void SetUp() override {
    app.onMessage = [this](TestApp& a, UINT message, WPARAM wParam, LPARAM, LRESULT result) {
      bool power = message == WM_POWERBROADCAST &&
                   (wParam == PBT_APMQUERYSUSPEND || wParam == PBT_APMRESUMESUSPEND);
      bool watched = message == WM_COMMAND || power || message == WM_ENTERSIZEMOVE ||
                     message == WM_EXITSIZEMOVE;
      if (!watched) return;
      snapshots.push_back({message, wParam, timeGetTime(), a.baseTimeValue(), a.stopTimeValue(),
                           a.isAnimating(), a.isReady(), TestApp::pauseLevel(), result});
      // The user holds the window's frame for a while: the move loop runs that long.
      if (message == WM_ENTERSIZEMOVE) kestrova::machine().clock.advance(dragMs);
    };
    options.stepMs = 16;
    options.frames = 30;
  }

  std::vector<Snapshot> of(UINT message) const {
    std::vector<Snapshot> out;
    for (const auto& s : snapshots)
      if (s.message == message) out.push_back(s);
    return out;
  }

  // Advances that happened after the clock reading `t` (strictly later calls, by order).
  std::vector<AdvanceCall> advancesAfter(DWORD t) const {
    std::vector<AdvanceCall> out;
    for (const auto& a : app.advances)
      if (a.now >= t) out.push_back(a);
    return out;
  }

  TestApp app;
  std::vector<Snapshot> snapshots;
  kestrova::headless::Options options;
  uint32_t dragMs = 0;
};

// The scene's seconds for an animation time in milliseconds.
float secondsFor(int64_t ms) {
  return static_cast<float>(ms * static_cast<double>(0.001f));
}

TEST_F(Clock, StoppedAnimationStillDrawsButDoesNotAdvance) {
  ASSERT_EQ(runApp(app, script({atFrame(5, command(CmdToggleAnimation))}),
                   kestrova::Profile::builtinDefault(), options),
            0);
  auto stops = of(WM_COMMAND);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_FALSE(stops[0].animating);
  EXPECT_EQ(stops[0].stopTime, stops[0].now);
  EXPECT_TRUE(advancesAfter(stops[0].now).empty());
  EXPECT_EQ(frameEvents().size(), 30u);
  EXPECT_EQ(app.draws, 30);
}

TEST_F(Clock, StartingAgainGoesOnFromWhereItWasHeld) {
  ASSERT_EQ(runApp(app,
                   script({atFrame(5, command(CmdToggleAnimation)),
                           atFrame(12, command(CmdToggleAnimation))}),
                   kestrova::Profile::builtinDefault(), options),
            0);
  auto toggles = of(WM_COMMAND);
  ASSERT_EQ(toggles.size(), 2u);
  const Snapshot& stop = toggles[0];
  const Snapshot& start = toggles[1];
  ASSERT_GT(start.now, stop.now);
  DWORD standing = stop.stopTime - stop.baseTime;
  EXPECT_EQ(start.baseTime, stop.baseTime + (start.now - stop.now));

  // No advance while stopped; afterwards the animation time runs on from the standing time.
  for (const auto& a : app.advances) EXPECT_FALSE(a.now > stop.now && a.now < start.now);
  auto after = advancesAfter(start.now);
  ASSERT_FALSE(after.empty());
  for (const auto& a : after)
    EXPECT_FLOAT_EQ(a.seconds, secondsFor(int64_t(standing) + (a.now - start.now)));
}

TEST_F(Clock, ThreeSingleStepsAdvanceTheStandingTimeByExactly300ms) {
  ASSERT_EQ(
      runApp(app,
             script({atFrame(4, command(CmdToggleAnimation)), atFrame(8, command(CmdSingleStep)),
                     atFrame(12, command(CmdSingleStep)), atFrame(16, command(CmdSingleStep))}),
             kestrova::Profile::builtinDefault(), options),
      0);
  auto commands = of(WM_COMMAND);
  ASSERT_EQ(commands.size(), 4u);
  DWORD standing0 = commands[0].stopTime - commands[0].baseTime;
  for (int k = 1; k <= 3; ++k) {
    const Snapshot& step = commands[k];
    EXPECT_FALSE(step.animating);
    EXPECT_EQ(step.stopTime, step.now);
    EXPECT_EQ(step.stopTime - step.baseTime, standing0 + 100u * k) << "step " << k;
  }
  // Each step draws the scene once, at its standing time plus the time until that frame.
  auto stepped = advancesAfter(commands[0].now);
  ASSERT_EQ(stepped.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    const Snapshot& step = commands[k + 1];
    EXPECT_GE(stepped[k].now, step.now);
    EXPECT_FLOAT_EQ(stepped[k].seconds,
                    secondsFor(int64_t(standing0) + 100 * (k + 1) + (stepped[k].now - step.now)));
  }
}

TEST_F(Clock, SingleStepWhileRunningStopsAtTheCurrentTime) {
  ASSERT_EQ(runApp(app, script({atFrame(6, command(CmdSingleStep))}),
                   kestrova::Profile::builtinDefault(), options),
            0);
  auto steps = of(WM_COMMAND);
  ASSERT_EQ(steps.size(), 1u);
  const Snapshot& step = steps[0];
  EXPECT_FALSE(step.animating);
  // Stopped where it was: the base did not move, nothing was added.
  ASSERT_FALSE(app.advances.empty());
  EXPECT_EQ(step.baseTime, app.advances.front().baseTime);
  EXPECT_EQ(step.stopTime - step.baseTime, step.now - app.advances.front().baseTime);
  auto after = advancesAfter(step.now);
  ASSERT_EQ(after.size(), 1u);  // one frame drawn there, then it stands
  EXPECT_FLOAT_EQ(after[0].seconds,
                  secondsFor(int64_t(step.now - step.baseTime) + (after[0].now - step.now)));
}

kestrova::UserAction moveTo(int x, int y) {
  kestrova::UserAction a = action(Kind::Move);
  a.x = x;
  a.y = y;
  return a;
}

TEST_F(Clock, MovingTheWindowForTenSecondsDoesNotAdvanceTheAnimation) {
  dragMs = 10000;
  ASSERT_EQ(runApp(app, script({atFrame(5, moveTo(80, 90))}), kestrova::Profile::builtinDefault(),
                   options),
            0);
  auto enter = of(WM_ENTERSIZEMOVE);
  auto exit = of(WM_EXITSIZEMOVE);
  ASSERT_EQ(enter.size(), 1u);
  ASSERT_EQ(exit.size(), 1u);
  DWORD held = exit[0].now - enter[0].now;
  EXPECT_GE(held, 10000u);
  EXPECT_EQ(exit[0].baseTime, enter[0].baseTime + held);

  // The animation time across the drag grows only by the time outside it.
  const AdvanceCall* before = nullptr;
  const AdvanceCall* after = nullptr;
  for (const auto& a : app.advances) {
    if (a.now <= enter[0].now) before = &a;
    if (a.now >= exit[0].now && !after) after = &a;
  }
  ASSERT_TRUE(before && after);
  int64_t outside = int64_t(after->now - before->now) - held;
  EXPECT_FLOAT_EQ(after->seconds, secondsFor(int64_t(before->now - enter[0].baseTime) + outside));
}

TEST_F(Clock, MovingTheWindowWithTheAnimationStoppedLeavesTheClockAlone) {
  dragMs = 10000;
  ASSERT_EQ(
      runApp(app, script({atFrame(4, command(CmdToggleAnimation)), atFrame(8, moveTo(80, 90))}),
             kestrova::Profile::builtinDefault(), options),
      0);
  auto stop = of(WM_COMMAND);
  auto exit = of(WM_EXITSIZEMOVE);
  ASSERT_EQ(stop.size(), 1u);
  ASSERT_EQ(exit.size(), 1u);
  EXPECT_EQ(exit[0].baseTime, stop[0].baseTime);
  EXPECT_EQ(exit[0].stopTime, stop[0].stopTime);
  EXPECT_TRUE(advancesAfter(stop[0].now).empty());
}

TEST_F(Clock, NestedPausesHoldOnceAndReleaseOnce) {
  ASSERT_EQ(runApp(app,
                   script({atFrame(5, action(Kind::Suspend)), atMs(1000, action(Kind::Suspend)),
                           atMs(2000, action(Kind::Resume)), atMs(3000, action(Kind::Resume))}),
                   kestrova::Profile::builtinDefault(), options),
            0);
  auto power = of(WM_POWERBROADCAST);
  ASSERT_EQ(power.size(), 4u);
  std::vector<LONG> levels;
  for (const auto& p : power) levels.push_back(p.pauseLevel);
  EXPECT_EQ(levels, (std::vector<LONG>{1, 2, 1, 0}));
  for (const auto& p : power) EXPECT_EQ(p.result, TRUE);  // the suspension is granted
  EXPECT_FALSE(power[0].ready);
  EXPECT_FALSE(power[1].ready);
  EXPECT_FALSE(power[2].ready);
  EXPECT_TRUE(power[3].ready);
  // Held at the first call only, released at the last only.
  EXPECT_EQ(power[0].stopTime, power[0].now);
  EXPECT_EQ(power[1].stopTime, power[0].now);
  EXPECT_EQ(power[2].baseTime, power[0].baseTime);
  EXPECT_EQ(power[3].baseTime, power[0].baseTime + (power[3].now - power[0].now));
  // Nothing was drawn in between.
  for (const auto& f : app.frames) EXPECT_FALSE(f.now > power[0].now && f.now < power[3].now);
}

TEST_F(Clock, UnmatchedResumeStopsDrawingUntilTheNextPause) {
  ASSERT_EQ(runApp(app,
                   script({atFrame(3, command(CmdToggleAnimation)),
                           atFrame(6, command(CmdToggleAnimation)),
                           atFrame(9, action(Kind::Resume)), atMs(2000, action(Kind::Suspend))}),
                   kestrova::Profile::builtinDefault(), options),
            0);
  auto toggles = of(WM_COMMAND);
  auto power = of(WM_POWERBROADCAST);
  ASSERT_EQ(toggles.size(), 2u);
  ASSERT_EQ(power.size(), 2u);
  EXPECT_EQ(power[0].pauseLevel, -1);
  EXPECT_FALSE(power[0].ready);
  EXPECT_EQ(power[1].pauseLevel, 0);
  EXPECT_TRUE(power[1].ready);
  // Back at level 0 the release step runs with the stopTime stored last (by the stop command).
  DWORD lastStop = toggles[0].stopTime;
  EXPECT_EQ(power[1].stopTime, lastStop);
  EXPECT_EQ(power[1].baseTime, power[0].baseTime + (power[1].now - lastStop));
  for (const auto& f : app.frames) EXPECT_FALSE(f.now > power[0].now && f.now < power[1].now);
  EXPECT_FALSE(advancesAfter(power[1].now).empty());  // drawing again
}

// Stopped, then paused, then started while still paused, then resumed: the stop's hold was given
// back by the start, so the resume must not give it back a second time (the animation time would
// fall below zero and wrap to some 49 days).
TEST_F(Clock, StartedDuringAPauseGoesOnFromWhereItStood) {
  ASSERT_EQ(
      runApp(app,
             script({atFrame(5, command(CmdToggleAnimation)), atMs(1000, action(Kind::Suspend)),
                     atMs(1500, command(CmdToggleAnimation)), atMs(2000, action(Kind::Resume))}),
             kestrova::Profile::builtinDefault(), options),
      0);
  auto toggles = of(WM_COMMAND);
  auto power = of(WM_POWERBROADCAST);
  ASSERT_EQ(toggles.size(), 2u);
  ASSERT_EQ(power.size(), 2u);
  const DWORD standing = toggles[0].stopTime - toggles[0].baseTime;
  auto after = advancesAfter(power[1].now);
  ASSERT_FALSE(after.empty());
  float previous = secondsFor(standing);
  for (const auto& a : after) {
    EXPECT_GE(a.seconds, previous) << "at " << a.now;
    // Neither the stopped time nor the paused time counts: at most the frames since the resume.
    EXPECT_LE(a.seconds, secondsFor(standing + (a.now - power[1].now))) << "at " << a.now;
    previous = a.seconds;
  }
}

TEST_F(Clock, ElapsedTimeSurvivesTheCounterWrapping) {
  options.clockStart = 0xFFFFFFFFu - 200u;
  options.frames = 40;
  ASSERT_EQ(runApp(app, {}, kestrova::Profile::builtinDefault(), options), 0);
  ASSERT_EQ(app.advances.size(), 40u);
  bool wrapped = false;
  for (const auto& a : app.advances) {
    if (a.now < app.createdAt) wrapped = true;
    int64_t elapsed = int64_t(uint64_t(a.now) + (a.now < app.createdAt ? 1ull << 32 : 0)) -
                      int64_t(app.createdAt);
    EXPECT_FLOAT_EQ(a.seconds, secondsFor(elapsed));
    EXPECT_LT(a.seconds, 2.0f);
  }
  EXPECT_TRUE(wrapped);
}

}  // namespace
}  // namespace appshell_test
