// One turn of the frame cycle for each answer of the display's cooperative-level test, lost
// surfaces at presentation, and frames that fail.
#include <gtest/gtest.h>

#include "appbase/resource_ids.h"
#include "d3dframe/d3denum.h"
#include "test_app.h"

namespace appshell_test {
namespace {

using Kind = kestrova::UserAction::Kind;

enum class Outcome { Skipped, Rebuilt, Ended };

struct CooperativeCase {
  const char* name;
  HRESULT answer;
  bool fullscreen;
  Outcome outcome;
};

void PrintTo(const CooperativeCase& c, std::ostream* os) {
  *os << c.name;
}

class CooperativeLevel : public testing::TestWithParam<CooperativeCase> {};

// The display test answers with the case's code three times at frame 10; the application either
// skips those turns and goes on, rebuilds once per answer and goes on, or ends quietly.
TEST_P(CooperativeLevel, AnswerDecidesTheFrame) {
  const CooperativeCase& c = GetParam();
  TestApp app;
  std::vector<kestrova::ScriptStep> steps;
  if (c.fullscreen) steps.push_back(atFrame(2, command(CmdToggleFullscreen)));
  steps.push_back(atFrame(10, fault("IDirectDraw7::TestCooperativeLevel", c.answer, "", 3)));
  kestrova::headless::Options options;
  options.frames = 30;
  EXPECT_EQ(runApp(app, script(steps), kestrova::Profile::builtinDefault(), options), 0);

  EXPECT_TRUE(messageBoxes().empty());
  int buildsBefore = c.fullscreen ? 2 : 1;
  switch (c.outcome) {
    case Outcome::Skipped:
      EXPECT_EQ(app.builds, buildsBefore);
      EXPECT_EQ(frameEvents().size(), 30u);
      break;
    case Outcome::Rebuilt:
      EXPECT_EQ(app.builds, buildsBefore + 3);
      EXPECT_EQ(frameEvents().size(), 30u);
      break;
    case Outcome::Ended:
      EXPECT_EQ(app.builds, buildsBefore);
      EXPECT_EQ(frameEvents().size(), 10u);
      EXPECT_EQ(app.tearDowns, 1);  // the window's destruction cleaned up
      EXPECT_EQ(app.frameworkObject(), nullptr);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryAnswer, CooperativeLevel,
    testing::Values(
        CooperativeCase{"NoExclusiveWindowed", DDERR_NOEXCLUSIVEMODE, false, Outcome::Skipped},
        CooperativeCase{"NoExclusiveFullscreen", DDERR_NOEXCLUSIVEMODE, true, Outcome::Skipped},
        CooperativeCase{"AlreadySetWindowed", DDERR_EXCLUSIVEMODEALREADYSET, false,
                        Outcome::Skipped},
        CooperativeCase{"AlreadySetFullscreen", DDERR_EXCLUSIVEMODEALREADYSET, true,
                        Outcome::Skipped},
        CooperativeCase{"WrongModeWindowed", DDERR_WRONGMODE, false, Outcome::Rebuilt},
        CooperativeCase{"WrongModeFullscreen", DDERR_WRONGMODE, true, Outcome::Ended},
        CooperativeCase{"OtherFailure", E_FAIL, false, Outcome::Ended},
        CooperativeCase{"OtherDisplayFailure", DDERR_SURFACELOST, true, Outcome::Ended}),
    [](const testing::TestParamInfo<CooperativeCase>& info) { return info.param.name; });

class AnotherApplication : public testing::TestWithParam<bool> {};

// Another application takes the screen at frame 10 and gives it back at 3 s, whether this one
// runs full screen (it loses exclusive mode) or in a window (exclusive mode is held elsewhere).
TEST_P(AnotherApplication, TakingTheScreenSkipsFramesWhileTimeRuns) {
  bool fullscreen = GetParam();
  TestApp app;
  kestrova::headless::Options options;
  options.frames = 30;
  options.stepMs = 16;
  std::vector<kestrova::ScriptStep> steps;
  if (fullscreen) steps.push_back(atFrame(3, command(CmdToggleFullscreen)));
  steps.push_back(atFrame(10, action(Kind::LoseExclusive)));
  steps.push_back(atMs(3000, action(Kind::RegainExclusive)));
  EXPECT_EQ(runApp(app, script(steps), kestrova::Profile::builtinDefault(), options), 0);
  EXPECT_TRUE(messageBoxes().empty());
  auto frames = frameEvents();
  ASSERT_EQ(frames.size(), 30u);
  // Nothing reached the screen while the other application held it.
  EXPECT_LT(frames[9]["ms"].get<uint64_t>(), 3000u);
  EXPECT_GE(frames[10]["ms"].get<uint64_t>(), 3000u);
  // The first frame afterwards jumps ahead by the time that passed.
  ASSERT_GE(app.advances.size(), 11u);
  EXPECT_GT(app.advances[10].seconds - app.advances[9].seconds, 2.5f);
  if (fullscreen) {
    // Coming back finds the surfaces lost: restored at presentation, the scene told.
    EXPECT_GE(app.reloads, 1);
  }
  EXPECT_EQ(app.builds, fullscreen ? 2 : 1);  // no rebuild for the lost screen
}

INSTANTIATE_TEST_SUITE_P(FullscreenAndWindowed, AnotherApplication, testing::Bool());

TEST(FrameCycle, DesktopModeChangeUnderAWindowRebuildsAtTheNewDepth) {
  TestApp app;
  kestrova::UserAction mode = action(Kind::DesktopMode);
  mode.w = 800;
  mode.h = 600;
  mode.bpp = 16;
  kestrova::headless::Options options;
  options.frames = 20;
  EXPECT_EQ(runApp(app, script({atFrame(5, mode)}), kestrova::Profile::builtinDefault(), options),
            0);
  EXPECT_TRUE(messageBoxes().empty());
  EXPECT_EQ(app.builds, 2);
  EXPECT_EQ(app.backBufferDescription().ddpfPixelFormat.dwRGBBitCount, 16u);
  EXPECT_EQ(frameEvents().size(), 20u);
}

struct LostAtPresentation {
  const char* name;
  bool fullscreen;
  const char* call;
  const char* match;
};

void PrintTo(const LostAtPresentation& c, std::ostream* os) {
  *os << c.name;
}

class LostSurfaces : public testing::TestWithParam<LostAtPresentation> {};

TEST_P(LostSurfaces, AreRestoredAndTheFrameCountsAsDrawn) {
  const LostAtPresentation& c = GetParam();
  TestApp app;
  std::vector<kestrova::ScriptStep> steps;
  if (c.fullscreen) steps.push_back(atFrame(2, command(CmdToggleFullscreen)));
  steps.push_back(atFrame(6, fault(c.call, DDERR_SURFACELOST, c.match, 2)));
  kestrova::headless::Options options;
  options.frames = 20;
  EXPECT_EQ(runApp(app, script(steps), kestrova::Profile::builtinDefault(), options), 0);
  EXPECT_TRUE(messageBoxes().empty());
  EXPECT_EQ(app.reloads, 2);
  EXPECT_EQ(app.draws, 22);  // two frames drawn but not shown
  EXPECT_EQ(frameEvents().size(), 20u);
}

INSTANTIATE_TEST_SUITE_P(
    WindowedAndFullscreen, LostSurfaces,
    testing::Values(LostAtPresentation{"Blt", false, "IDirectDrawSurface7::Blt", "primary"},
                    LostAtPresentation{"Flip", true, "IDirectDrawSurface7::Flip", ""}),
    [](const testing::TestParamInfo<LostAtPresentation>& info) { return info.param.name; });

struct FailingFrame {
  const char* name;
  std::function<void(TestApp&, std::vector<kestrova::ScriptStep>&)> arrange;
};

void PrintTo(const FailingFrame& c, std::ostream* os) {
  *os << c.name;
}

class FrameFailure : public testing::TestWithParam<FailingFrame> {};

// A frame that fails ends the application: no message, clean-up, exit code 0.
TEST_P(FrameFailure, EndsQuietlyWithExitCodeZero) {
  TestApp app;
  std::vector<kestrova::ScriptStep> steps;
  GetParam().arrange(app, steps);
  kestrova::headless::Options options;
  options.frames = 30;
  EXPECT_EQ(runApp(app, script(steps), kestrova::Profile::builtinDefault(), options), 0);
  EXPECT_TRUE(messageBoxes().empty());
  EXPECT_EQ(frameEvents().size(), 5u);
  EXPECT_EQ(app.tearDowns, 1);
  EXPECT_EQ(app.frameworkObject(), nullptr);
  EXPECT_EQ(kestrova::machine().log.ofKind("exit").back()["code"], 0);
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, FrameFailure,
    testing::Values(FailingFrame{"Presentation",
                                 [](TestApp&, std::vector<kestrova::ScriptStep>& steps) {
                                   steps.push_back(atFrame(
                                       5, fault("IDirectDrawSurface7::Blt", E_FAIL, "primary", 1)));
                                 }},
                    FailingFrame{"DrawScene",
                                 [](TestApp& app, std::vector<kestrova::ScriptStep>&) {
                                   app.onDraw = [](TestApp& a) {
                                     return a.draws == 6 ? E_FAIL : S_OK;
                                   };
                                 }},
                    FailingFrame{"AdvanceScene",
                                 [](TestApp& app, std::vector<kestrova::ScriptStep>&) {
                                   app.onAdvance = [](TestApp& a) {
                                     return a.advances.size() == 6 ? DDERR_GENERIC : S_OK;
                                   };
                                 }}),
    [](const testing::TestParamInfo<FailingFrame>& info) { return info.param.name; });

}  // namespace
}  // namespace appshell_test

namespace appshell_test {
namespace {

// With stereo pairs wanted and a stereo full-screen mode chosen in the device dialog, every frame
// draws the scene twice: first into the left-eye buffer, then into the back buffer; the overlay
// goes on both.
TEST(StereoPair, EachFrameDrawsTheLeftEyeThenTheRightEye) {
  kestrova::Profile profile = kestrova::Profile::builtinDefault();
  kestrova::ModeProfile stereo{640, 480, 16, 0, true};
  profile.drivers[0].modes.push_back(stereo);

  TestApp app;
  app.setWantsStereo(TRUE);
  app.setStatsVisible(TRUE);
  std::vector<std::pair<size_t, bool>> targets;  // frame drawn, render target is the left eye
  app.probe = [&](TestApp& a, size_t) {
    if (!a.leftBackBufferSurface()) return;
    IDirectDrawSurface7* target = nullptr;
    ASSERT_GE(a.device3DObject()->GetRenderTarget(&target), 0);
    targets.push_back({frameEvents().size(), target == a.leftBackBufferSurface()});
    target->Release();
  };
  kestrova::UserAction choose = action(Kind::Dialog);
  choose.ops = {{kestrova::DialogOp::Kind::Click, CtlWindowed, 0},
                {kestrova::DialogOp::Kind::Click, CtlStereo, 0},
                {kestrova::DialogOp::Kind::Click, IDOK, 0}};
  kestrova::headless::Options options;
  options.frames = 12;
  EXPECT_EQ(runApp(app, script({atFrame(3, command(CmdChangeDevice)), atMs(2000, choose)}), profile,
                   options),
            0);
  EXPECT_TRUE(messageBoxes().empty());
  ASSERT_TRUE(app.device()->useStereo);
  ASSERT_FALSE(app.device()->useWindow);
  ASSERT_GE(targets.size(), 10u);
  for (size_t i = 0; i + 1 < targets.size(); i += 2) {
    EXPECT_EQ(targets[i].first, targets[i + 1].first);  // two draws for one presented frame
    EXPECT_TRUE(targets[i].second) << i;
    EXPECT_FALSE(targets[i + 1].second) << i;
  }
}

}  // namespace
}  // namespace appshell_test
