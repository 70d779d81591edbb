// Setting up, changing and cleaning up the 3D environment: the one software fallback, fatal
// failures, the window's style and place around full screen, and clean-up.
#include <gtest/gtest.h>

#include "appbase/resource_ids.h"
#include "d3dframe/d3denum.h"
#include "test_app.h"

namespace appshell_test {
namespace {

using Kind = kestrova::UserAction::Kind;
using kestrova::Profile;

// The expected box texts are joined from these pieces: a sentence for the error, the chipset hint
// where it applies, and an ending that tells what happens next.
constexpr char kNoDevice[] = "Could not create the Direct3DDevice object.";
// Expected only in the warning about a failed hardware device. The fatal box after a failed
// software device goes without it.
constexpr char kChipset[] =
    "\nThe 3D hardware chipset may not support\nrendering in the current display mode.";
constexpr char kFallback[] = "\n\nSwitching to software rasterizer.";
constexpr char kFatal[] = "\n\nThis sample will now exit.";
// The sentence for a plain E_FAIL from the scene's own hooks, which tells the shell nothing more
// exact.
constexpr char kGeneric[] =
    "Generic application error.\n\nEnable debug output for detailed information.";

// Sets just the frame limit and leaves the other options at their defaults.
kestrova::headless::Options frames(uint32_t n) {
  kestrova::headless::Options options;
  options.frames = n;
  return options;
}

// The fault names the T&L device alone, so the software device can still be created and the run
// reaches its full ten frames.
TEST(SoftwareFallback, FailingHardwareDeviceWarnsOnceThenRunsOnSoftware) {
  TestApp app;
  EXPECT_EQ(
      runApp(app,
             script({atFrame(0, fault("IDirect3D7::CreateDevice", E_FAIL, "Direct3D T&L HAL", 0))}),
             Profile::builtinDefault(), frames(10)),
      0);
  auto boxes = messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]["icon"], "warning");
  EXPECT_EQ(boxes[0]["text"], std::string(kNoDevice) + kChipset + kFallback);
  // The hardware device is absent because its creation failed before the scene's build hook was
  // reached.
  EXPECT_EQ(app.buildDevices, (std::vector<std::string>{"RGB Emulation"}));
  EXPECT_EQ(frameEvents().size(), 10u);
  EXPECT_EQ(app.device()->isHardware, 0u);
}

TEST(SoftwareFallback, FailingSceneResourcesOnHardwareAlsoFallBack) {
  TestApp app;
  // Only the first build fails. The device itself was created, so the hook runs on both devices
  // and both names are recorded.
  app.onBuild = [](TestApp& a) { return a.builds == 1 ? E_FAIL : S_OK; };
  EXPECT_EQ(runApp(app, {}, Profile::builtinDefault(), frames(5)), 0);
  auto boxes = messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // No chipset hint here, although the device was a hardware one: the error came from the scene
  // and not from creating the device.
  EXPECT_EQ(boxes[0]["text"], std::string(kGeneric) + kFallback);
  EXPECT_EQ(app.buildDevices, (std::vector<std::string>{"Direct3D T&L HAL", "RGB Emulation"}));
  EXPECT_EQ(app.drops, 2);  // before the retry on software, and at clean-up
  EXPECT_EQ(frameEvents().size(), 5u);
}

// The fallback is tried once. When the software device fails as well, the start ends with a fatal
// box instead of another round.
TEST(SoftwareFallback, FailingSoftwareDeviceTooIsFatalWithoutALoop) {
  TestApp app;
  EXPECT_EQ(runApp(app, script({atFrame(0, fault("IDirect3D7::CreateDevice", E_FAIL, "", 0))}),
                   Profile::builtinDefault(), frames(10)),
            0);
  auto boxes = messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0]["text"], std::string(kNoDevice) + kChipset + kFallback);
  EXPECT_EQ(boxes[1]["icon"], "error");
  EXPECT_EQ(boxes[1]["text"], std::string(kNoDevice) + kFatal);
  // runApp returns 0 even though the start failed, so the failure has to be read from
  // createResult.
  EXPECT_LT(app.createResult, 0);
  EXPECT_EQ(app.createResult, E_FAIL);
  EXPECT_TRUE(frameEvents().empty());
  EXPECT_EQ(app.tearDowns, 1);
  EXPECT_EQ(app.frameworkObject(), nullptr);
  // One call for the hardware device and one for the software device; a third would mean that the
  // fallback repeats itself.
  EXPECT_EQ(kestrova::machine().faults.callCount("IDirect3D7::CreateDevice"), 2u);
}

// With the software device as the first choice there is nothing to fall back to, so the warning is
// left out and the fatal box comes at once.
TEST(SoftwareFallback, OnlyASoftwareDeviceThatFailsGivesOneFatalBox) {
  TestApp app;
  EXPECT_EQ(runApp(app, script({atFrame(0, fault("IDirect3D7::CreateDevice", E_FAIL, "", 0))}),
                   profileWithDevices({"RGB Emulation"}), frames(10)),
            0);
  auto boxes = messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]["icon"], "error");
  EXPECT_EQ(boxes[0]["text"], std::string(kNoDevice) + kFatal);
  EXPECT_TRUE(frameEvents().empty());
  EXPECT_EQ(app.tearDowns, 1);
}

// The fallback looks for a software device only. The other hardware device in this profile is not
// tried, as the single CreateDevice call shows.
TEST(SoftwareFallback, WithoutASoftwareDeviceItStopsAfterTheWarning) {
  TestApp app;
  EXPECT_EQ(runApp(app, script({atFrame(0, fault("IDirect3D7::CreateDevice", E_FAIL, "", 0))}),
                   profileWithDevices({"Direct3D HAL", "Direct3D T&L HAL"}), frames(10)),
            0);
  auto boxes = messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0]["icon"], "warning");
  // The fatal box says why the switch could not be made.
  EXPECT_EQ(boxes[1]["icon"], "error");
  EXPECT_EQ(boxes[1]["text"],
            std::string("Could not find any compatible Direct3D\ndevices.") + kFatal);
  // The failed device was not tried again.
  EXPECT_EQ(kestrova::machine().faults.callCount("IDirect3D7::CreateDevice"), 1u);
  // The failed search leaves the current device record as it was.
  EXPECT_STREQ(app.device()->name, "Direct3D T&L HAL");
  EXPECT_TRUE(frameEvents().empty());
}

TEST(SoftwareFallback, NotAttemptedWhenTheHookClosedTheWindow) {
  TestApp app;
  app.onBuild = [](TestApp& a) {
    // SendMessageA returns only after the close has been handled, so the clean-up runs while the
    // build hook is still active. The hook then reports its failure to a shell whose window is
    // gone.
    SendMessageA(a.windowHandle(), WM_CLOSE, 0, 0);
    return E_FAIL;
  };
  EXPECT_EQ(runApp(app, {}, Profile::builtinDefault(), frames(10)), 0);
  auto boxes = messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]["icon"], "error");
  EXPECT_EQ(boxes[0]["text"], std::string(kGeneric) + kFatal);
  // The default profile has a software device, but with the window closed no second build is made
  // on it.
  EXPECT_EQ(app.builds, 1);
  EXPECT_EQ(app.drops, 1);      // by the clean-up that the close ran, not twice
  EXPECT_EQ(app.tearDowns, 1);  // likewise
  EXPECT_EQ(kestrova::machine().faults.callCount("IDirect3D7::CreateDevice"), 1u);
  EXPECT_TRUE(frameEvents().empty());
}

// A box without an owner leaves the application's window usable, so the user can close it while
// the fallback warning is up; this host does so from inside the warning box.
class CloseDuringWarningHost : public kestrova::headless::HeadlessHost {
 public:
  // Keeps a reference to the application, which therefore has to outlive the host.
  CloseDuringWarningHost(kestrova::Script steps, TestApp& app)
      : HeadlessHost(kestrova::headless::Options{}, std::move(steps)), app_(app) {}

  // Closes the window first and then lets the base class handle the box as usual. The fatal box
  // that follows has another icon, so it does not send a second close.
  int32_t messageBox(const std::string& caption, const std::string& text, uint32_t type) override {
    // The type also carries button flags, so the icon bits are masked out before the comparison.
    if ((type & MB_ICONMASK) == MB_ICONWARNING) SendMessageA(app_.windowHandle(), WM_CLOSE, 0, 0);
    return HeadlessHost::messageBox(caption, text, type);
  }

 private:
  TestApp& app_;
};

// Does by hand what the other tests leave to runApp, because the machine needs this special host.
// The message loop is not entered; only create() is under test.
TEST(SoftwareFallback, WindowClosedDuringTheWarningTriesNoOtherDevice) {
  TestApp app;
  kestrova::Machine& m = kestrova::machine();
  m.reset(Profile::builtinDefault());
  CloseDuringWarningHost host(
      script({atFrame(0, fault("IDirect3D7::CreateDevice", E_FAIL, "Direct3D T&L HAL", 0))}), app);
  m.setHost(&host);
  // The fault belongs to frame 0 and must be in force before create() makes the first device.
  host.applyStartupSteps();
  char commandLine[] = "";
  HRESULT created = app.create(GetModuleHandleA(NULL), commandLine);
  // The host is a local object, so the machine must let go of it before the test ends.
  m.setHost(nullptr);

  EXPECT_LT(created, 0);
  EXPECT_FALSE(IsWindow(app.windowHandle()));
  EXPECT_EQ(app.frameworkObject(), nullptr);
  // The hardware device failed before its build and the software device was never tried, so the
  // scene was not built at all.
  EXPECT_EQ(app.builds, 0);
  EXPECT_EQ(m.faults.callCount("IDirect3D7::CreateDevice"), 1u);
  auto boxes = messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0]["icon"], "warning");
  EXPECT_EQ(boxes[1]["icon"], "error");
}

// Without devices the start fails before the set-up hook and before a window exists, which is why
// setUps is 0 and the handle is null.
TEST(StartUp, NoDeviceAtAllIsFatalAndTheLoopIsNotEntered) {
  TestApp app;
  EXPECT_EQ(runApp(app, {}, profileWithDevices({}), frames(10)), 0);
  auto boxes = messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]["icon"], "error");
  EXPECT_EQ(boxes[0]["text"],
            std::string("Enumeration failed. Your system may be in an\nunstable state and need to "
                        "be rebooted") +
                kFatal);
  EXPECT_EQ(app.setUps, 0);
  EXPECT_EQ(app.windowHandle(), nullptr);
  EXPECT_TRUE(frameEvents().empty());
}

TEST(StartUp, ReadyRunningWindowAfterCreate) {
  TestApp app;
  EXPECT_EQ(runApp(app, {}, Profile::builtinDefault(), frames(3)), 0);
  EXPECT_EQ(app.createResult, S_OK);
  EXPECT_EQ(app.setUps, 1);
  EXPECT_EQ(app.builds, 1);
  ASSERT_FALSE(app.frames.empty());
  const FrameRecord& first = app.frames.front();
  // The mask includes WS_POPUP although the expected value does not, so the check also fails if
  // the window starts in the full-screen style.
  EXPECT_EQ(first.style & LONG(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_POPUP),
            LONG(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  EXPECT_EQ(first.rect.right - first.rect.left, 300);
  EXPECT_EQ(first.rect.bottom - first.rect.top, 300);
  EXPECT_TRUE(messageBoxes().empty());
}

// The numbers are the screen position of the window's top left corner.
kestrova::UserAction moveTo(int x, int y) {
  kestrova::UserAction a = action(Kind::Move);
  a.x = x;
  a.y = y;
  return a;
}

// The numbers are the size of the whole window, as the tests compare them with its rectangle.
kestrova::UserAction sizeTo(int w, int h) {
  kestrova::UserAction a = action(Kind::Size);
  a.w = w;
  a.h = h;
  return a;
}

// The window is moved and sized away from its defaults first, so that coming back to a default
// place would be noticed.
TEST(WindowStyle, FullScreenAndBackRestoresStylePositionAndSize) {
  TestApp app;
  EXPECT_EQ(runApp(app,
                   script({atFrame(2, moveTo(37, 45)), atFrame(4, sizeTo(420, 310)),
                           atFrame(8, command(CmdToggleFullscreen)),
                           atFrame(14, command(CmdToggleFullscreen))}),
                   Profile::builtinDefault(), frames(20)),
            0);
  EXPECT_TRUE(messageBoxes().empty());
  ASSERT_GE(app.frames.size(), 20u);
  // Frame 7 lies after the move and the sizing and just before the switch at frame 8. Frame 10,
  // used below, lies between the two switches at 8 and 14.
  const FrameRecord& before = app.frames[7];
  EXPECT_EQ(before.rect.left, 37);
  EXPECT_EQ(before.rect.top, 45);
  EXPECT_EQ(before.rect.right - before.rect.left, 420);
  EXPECT_EQ(before.rect.bottom - before.rect.top, 310);
  const FrameRecord& fullscreen = app.frames[10];
  EXPECT_EQ(fullscreen.style, LONG(WS_POPUP | WS_VISIBLE | WS_SYSMENU));
  const FrameRecord& after = app.frames.back();
  EXPECT_EQ(after.style, before.style);
  EXPECT_EQ(after.rect.left, before.rect.left);
  EXPECT_EQ(after.rect.top, before.rect.top);
  EXPECT_EQ(after.rect.right, before.rect.right);
  EXPECT_EQ(after.rect.bottom, before.rect.bottom);
}

TEST(WindowStyle, ChangeBetweenWindowedDevicesLeavesTheWindowAlone) {
  TestApp app;
  kestrova::UserAction choose = action(Kind::Dialog);
  // Entry 1 of the list is the plain HAL, which differs from the T&L device in use but also runs
  // in a window.
  choose.ops = {{kestrova::DialogOp::Kind::Select, CtlDeviceList, 1},
                {kestrova::DialogOp::Kind::Click, IDOK, 0}};
  // The dialog's answer is set by time and not by frame, since the shell is paused while the
  // dialog is open.
  EXPECT_EQ(runApp(app,
                   script({atFrame(2, moveTo(50, 60)), atFrame(5, command(CmdChangeDevice)),
                           atMs(2000, choose)}),
                   Profile::builtinDefault(), frames(12)),
            0);
  EXPECT_TRUE(messageBoxes().empty());
  EXPECT_EQ(app.buildDevices, (std::vector<std::string>{"Direct3D T&L HAL", "Direct3D HAL"}));
  // Frame 4 comes after the move at 2 and before the device change at 5.
  const FrameRecord& before = app.frames[4];
  const FrameRecord& after = app.frames.back();
  EXPECT_EQ(after.style, before.style);
  EXPECT_EQ(after.rect.left, 50);
  EXPECT_EQ(after.rect.top, 60);
  EXPECT_EQ(after.rect.right, before.rect.right);
  EXPECT_EQ(after.rect.bottom, before.rect.bottom);
  // The pause taken for the dialog must be given back, or the shell would draw no more frames.
  EXPECT_EQ(TestApp::pauseLevel(), 0);
}

TEST(WindowStyle, CancelledDeviceDialogChangesNothingAndEndsThePause) {
  TestApp app;
  kestrova::UserAction cancel = action(Kind::Dialog);
  cancel.ops = {{kestrova::DialogOp::Kind::Click, IDCANCEL, 0}};
  EXPECT_EQ(runApp(app, script({atFrame(5, command(CmdChangeDevice)), atMs(2000, cancel)}),
                   Profile::builtinDefault(), frames(12)),
            0);
  // Still the build from the start: cancelling does not rebuild, not even on the same device.
  EXPECT_EQ(app.builds, 1);
  EXPECT_EQ(TestApp::pauseLevel(), 0);
  EXPECT_EQ(frameEvents().size(), 12u);
}

TEST(EnvironmentChange, WithTheAnimationStoppedTheFirstFrameAdvancesOnceAtTheStandingTime) {
  TestApp app;
  DWORD standing = 0, changedAt = 0;
  // The hook runs after the shell has handled the message, so the values read here are already the
  // results of the command.
  app.onMessage = [&](TestApp& a, UINT message, WPARAM wParam, LPARAM, LRESULT) {
    if (message != WM_COMMAND) return;
    if (LOWORD(wParam) == CmdToggleAnimation) standing = a.standingMs();
    if (LOWORD(wParam) == CmdToggleFullscreen) {
      changedAt = timeGetTime();
      // The switch to full screen may not move the stopped animation time, and it must ask for one
      // step so that the new surfaces get a scene.
      EXPECT_EQ(a.standingMs(), standing);
      EXPECT_TRUE(a.isSingleStep());
    }
  };
  EXPECT_EQ(runApp(app,
                   script({atFrame(3, command(CmdToggleAnimation)),
                           atFrame(6, command(CmdToggleFullscreen))}),
                   Profile::builtinDefault(), frames(12)),
            0);
  // Makes sure that the switch was seen at all; otherwise the filter below would take in the
  // advances from before it.
  ASSERT_NE(changedAt, 0u);
  std::vector<AdvanceCall> after;
  for (const auto& a : app.advances)
    if (a.now >= changedAt) after.push_back(a);
  // The frames after the first one are drawn without advancing, because the animation is still
  // stopped.
  ASSERT_EQ(after.size(), 1u);
  // The step counts from the standing time plus the time since the change: 48 ms standing and a
  // frame 16 ms later would give 0.064 seconds.
  EXPECT_FLOAT_EQ(after[0].seconds, static_cast<float>((standing + (after[0].now - changedAt)) *
                                                       static_cast<double>(0.001f)));
}

TEST(EnvironmentChange, FailedRebuildIsFatalAndClosesTheWindow) {
  TestApp app;
  // The fault comes before the command in the same frame, so it is in force when the switch
  // creates its device. The device from the start is not affected.
  EXPECT_EQ(runApp(app,
                   script({atFrame(3, fault("IDirect3D7::CreateDevice", E_FAIL, "", 0)),
                           atFrame(3, command(CmdToggleFullscreen))}),
                   Profile::builtinDefault(), frames(12)),
            0);
  auto boxes = messageBoxes();
  // The hardware device fails (fallback warning), the software one too (fatal).
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0]["icon"], "warning");
  EXPECT_EQ(boxes[1]["icon"], "error");
  EXPECT_EQ(boxes[1]["text"], std::string(kNoDevice) + kFatal);
  // Frames 0 to 3 at most; none may follow the failed switch, although twelve were allowed.
  EXPECT_LE(frameEvents().size(), 4u);
  EXPECT_EQ(app.tearDowns, 1);
  EXPECT_EQ(app.frameworkObject(), nullptr);
}

// The run has already cleaned up when it returns, so the direct call below is the second one and
// must leave both counts at 1.
TEST(CleanUp, SecondCallReleasesNothingTwice) {
  TestApp app;
  EXPECT_EQ(runApp(app, {}, Profile::builtinDefault(), frames(3)), 0);
  ASSERT_EQ(app.tearDowns, 1);
  ASSERT_EQ(app.drops, 1);
  app.cleanupEnvironment();
  EXPECT_EQ(app.tearDowns, 1);
  EXPECT_EQ(app.drops, 1);
  EXPECT_FALSE(app.isActive());
  EXPECT_FALSE(app.isReady());
  DeviceRecord* first = nullptr;
  DWORD count = 0;
  getDeviceList(&first, &count);
  // The device table itself is still there after the clean-up. This check keeps the loop below
  // from passing on an empty table.
  ASSERT_GT(count, 0u);
  for (DWORD i = 0; i < count; ++i) EXPECT_EQ(first[i].modeList, nullptr);
}

}  // namespace
}  // namespace appshell_test
