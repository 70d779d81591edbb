// What an application sets on the shell besides its hooks: the device filter and when it is read,
// the first window's size, the start mode, the error boxes' words, and run()'s exit code.
#include <gtest/gtest.h>

#include <string>

#include "appbase/resource_ids.h"
#include "test_app.h"

namespace appshell_test {
namespace {

using kestrova::Profile;

// The debugger output of the run as one text (a trace line is written in pieces).
std::string debugOutput() {
  // The pieces are joined without a separator, so a search also finds a sentence that was written
  // in several parts.
  std::string text;
  for (const auto& e : kestrova::machine().log.ofKind("debug"))
    text += e["text"].get<std::string>();
  return text;
}

// The filter is a plain function and gets no application object, so it counts its calls here. Each
// case sets the count back to 0 before the run.
int confirmCalls = 0;
// Turns down a device by returning a failure code when its caps carry the hardware rasterization
// flag, which leaves the software device as the choice.
HRESULT softwareOnly(DDCAPS*, D3DDEVICEDESC7* caps) {
  ++confirmCalls;
  return (caps->dwDevCaps & D3DDEVCAPS_HWRASTERIZATION) ? E_FAIL : S_OK;
}

constexpr char kTooLate[] =
    "confirmDevice was set after the devices were enumerated and is ignored";

// Each case its own process: the device table is built once per process.
struct ConfirmCase {
  // True sets the filter before the run starts, false sets it from the set-up hook, when the
  // device table already exists.
  bool inConstructor;
  bool hookCalled;
  const char* device;
  bool saidTooLate;
};
class ConfirmDevice : public testing::TestWithParam<ConfirmCase> {};

// A filter set in time is called and decides the device. A late one is never called, the default
// device is built, and the debugger output says why.
TEST_P(ConfirmDevice, ReadBeforeSetUpSceneSoALateFilterIsSaidToBeIgnored) {
  const ConfirmCase c = GetParam();
  confirmCalls = 0;
  TestApp app;
  if (c.inConstructor)
    app.setConfirmDevice(softwareOnly);
  else
    app.onSetUp = [](TestApp& a) {
      a.setConfirmDevice(softwareOnly);
      return S_OK;
    };
  EXPECT_EQ(runApp(app, {}, Profile::builtinDefault(), runOptions(2)), 0);
  EXPECT_EQ(confirmCalls > 0, c.hookCalled);
  // Comparing with a list of one name also shows that the scene was built once, with no fallback
  // or rebuild.
  EXPECT_EQ(app.buildDevices, std::vector<std::string>{c.device});
  EXPECT_EQ(debugOutput().find(kTooLate) != std::string::npos, c.saidTooLate) << debugOutput();
}
INSTANTIATE_TEST_SUITE_P(WhereSet, ConfirmDevice,
                         testing::Values(ConfirmCase{true, true, "RGB Emulation", false},
                                         ConfirmCase{false, false, "Direct3D T&L HAL", true}));

enum class Ending { UserClosed, FrameFailed, RebuildFailed };
class RunExitCode : public testing::TestWithParam<std::pair<Ending, int>> {};

// The exit code is read from runResult, which holds what run() returned, and not from the return
// value of runApp.
TEST_P(RunExitCode, OneWhenAFrameOrARebuildEndedTheApplicationElseTheQuitCode) {
  const auto [ending, code] = GetParam();
  TestApp app;
  kestrova::Script steps;
  if (ending == Ending::FrameFailed)
    app.onDraw = [](TestApp& a) { return a.draws == 3 ? E_FAIL : S_OK; };
  // Every device fails when the full-screen toggle rebuilds: the fatal box, the window closed.
  if (ending == Ending::RebuildFailed)
    steps = script({atFrame(2, fault("IDirect3D7::CreateDevice", E_FAIL, "", 0)),
                    atFrame(2, command(CmdToggleFullscreen))});
  runApp(app, steps, Profile::builtinDefault(), runOptions(6));
  EXPECT_EQ(app.runResult, code);
  if (ending == Ending::FrameFailed) {
    // Six frames were allowed, so a count that stays at 3 shows that the failed draw ended the
    // loop and not the frame limit.
    EXPECT_EQ(app.draws, 3);
  }
}
INSTANTIATE_TEST_SUITE_P(Endings, RunExitCode,
                         testing::Values(std::pair{Ending::UserClosed, 0},
                                         std::pair{Ending::FrameFailed, 1},
                                         std::pair{Ending::RebuildFailed, 1}));

TEST(FirstWindow, TakesTheSizeTheApplicationSet) {
  TestApp app;
  // Both numbers differ from the 300 by 300 window that an application gets without this call, so
  // the default cannot pass by chance.
  app.setInitialSize(420, 250);
  runApp(app, {}, Profile::builtinDefault(), runOptions(2));
  ASSERT_FALSE(app.frames.empty());
  const RECT& r = app.frames.front().rect;
  EXPECT_EQ(r.right - r.left, 420);
  EXPECT_EQ(r.bottom - r.top, 250);
}

struct StartCase {
  DWORD width, height, bits;
  bool fullscreen;
};
class StartMode : public testing::TestWithParam<StartCase> {};

TEST_P(StartMode, FullScreenInTheModeSetOrAWindowWhenTheDeviceHasNone) {
  const StartCase c = GetParam();
  TestApp app;
  app.setStartMode(TRUE, c.width, c.height, c.bits);
  runApp(app, {}, Profile::builtinDefault(), runOptions(3));
  ASSERT_FALSE(app.frames.empty());
  const FrameRecord& first = app.frames.front();
  // The window style and the device record must agree: a popup window goes with useWindow 0, an
  // ordinary window with a nonzero value.
  EXPECT_EQ((first.style & WS_POPUP) != 0, c.fullscreen);
  EXPECT_EQ(app.device()->useWindow == 0, c.fullscreen);
  const DDSURFACEDESC2& back = app.backBufferDescription();
  if (c.fullscreen) {
    EXPECT_EQ(back.dwWidth, c.width);
    EXPECT_EQ(back.dwHeight, c.height);
    EXPECT_EQ(back.ddpfPixelFormat.dwRGBBitCount, c.bits);
    EXPECT_EQ(app.builds, 2);  // in the window, then in the mode
  } else {
    // One build means that the start stayed in the window without a second try. The reason goes to
    // the debugger output only, not to a box.
    EXPECT_EQ(app.builds, 1);
    EXPECT_NE(debugOutput().find("no full-screen mode"), std::string::npos) << debugOutput();
  }
  EXPECT_TRUE(messageBoxes().empty());
}
// The first two modes exist on the default profile's device. 1000 by 700 does not, so that case
// ends in a window.
INSTANTIATE_TEST_SUITE_P(Modes, StartMode,
                         testing::Values(StartCase{800, 600, 16, true},
                                         StartCase{1024, 768, 32, true},
                                         StartCase{1000, 700, 16, false}));

TEST(ErrorWords, AnApplicationsOwnSentencesAndTextsReplaceTheFrameworksInTheBoxes) {
  // The entry with 0 and a null text ends the table, since setErrorWords is given no count.
  static const ErrorWording own[] = {{FrameFailNoDevice, "Pyramid found no 3D device."},
                                     {0, nullptr}};
  TestApp app;
  app.setTitle("Pyramid");
  app.setErrorWords("\n\nPyramid stops here.", "\n\nPyramid tries software.", own);
  // The empty device name makes creation fail on the hardware and on the software device, so both
  // the warning and the fatal box appear.
  runApp(app, script({atFrame(0, fault("IDirect3D7::CreateDevice", E_FAIL, "", 0))}),
         Profile::builtinDefault(), runOptions(3));
  const auto boxes = messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  // Only the sentence and the closing words are the application's. The chipset hint between them
  // has no replacement here and stays the framework's.
  EXPECT_EQ(boxes[0]["text"],
            "Pyramid found no 3D device.\nThe 3D hardware chipset may not support\nrendering in "
            "the current display mode.\n\nPyramid tries software.");
  EXPECT_EQ(boxes[1]["text"], "Pyramid found no 3D device.\n\nPyramid stops here.");
  EXPECT_EQ(boxes[1]["caption"], "Pyramid");
  EXPECT_LT(app.createResult, 0);
}

}  // namespace
}  // namespace appshell_test
