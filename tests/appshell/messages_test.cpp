// The window's messages and the menu commands as a user causes them: sizing, minimising, full
// screen behaviour of cursor, hit test and system commands, the minimum size, the context menu,
// menus and dialogs pausing the application, power suspension, accelerators and Exit.
#include <gtest/gtest.h>

#include "appbase/resource_ids.h"
#include "d3dframe/d3denum.h"
#include "test_app.h"

namespace appshell_test {
namespace {

using Kind = kestrova::UserAction::Kind;
using kestrova::Profile;

// Asks runApp for exactly n frames: it scripts the closing of the window at frame n, so frames(8)
// gives eight frame events unless something else ends or stops the drawing first.
kestrova::headless::Options frames(uint32_t n) {
  kestrova::headless::Options options;
  options.frames = n;
  return options;
}

// w and h are the outer size of the window, borders included: after sizeTo(420, 330) the window
// rectangle is 420 wide, while the back buffer has to match the client area.
kestrova::UserAction sizeTo(int w, int h) {
  kestrova::UserAction a = action(Kind::Size);
  a.w = w;
  a.h = h;
  return a;
}

TEST(WindowSize, DraggingTheBorderRebuildsAtTheNewClientSize) {
  TestApp app;
  RECT client{};
  // Overwritten in each frame, so after the run it holds the client area of the last frame, to be
  // compared with the final back buffer.
  app.probe = [&](TestApp& a, size_t) { GetClientRect(a.windowHandle(), &client); };
  EXPECT_EQ(
      runApp(app, script({atFrame(3, sizeTo(420, 330))}), Profile::builtinDefault(), frames(8)), 0);
  // One build belongs to start-up and at least one to the drag; the exact number is left open.
  EXPECT_GE(app.builds, 2);
  EXPECT_EQ(app.drops, app.builds);  // every rebuild dropped the old resources; clean-up the last
  EXPECT_EQ(LONG(app.backBufferDescription().dwWidth), client.right - client.left);
  EXPECT_EQ(LONG(app.backBufferDescription().dwHeight), client.bottom - client.top);
  EXPECT_EQ(app.frames.back().rect.right - app.frames.back().rect.left, 420);
  EXPECT_TRUE(messageBoxes().empty());
}

TEST(WindowSize, NoRebuildWhilePaused) {
  TestApp app;
  // The hook runs after the shell has handled the message, so the suspend query has already taken
  // effect when this WM_SIZE is sent. SendMessageA re-enters the hook at once, but with WM_SIZE,
  // so the condition is false and nothing recurses further.
  app.onMessage = [&](TestApp& a, UINT message, WPARAM wParam, LPARAM, LRESULT) {
    if (message == WM_POWERBROADCAST && wParam == PBT_APMQUERYSUSPEND)
      SendMessageA(a.windowHandle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 150));
  };
  EXPECT_EQ(
      runApp(app, script({atFrame(3, action(Kind::Suspend)), atMs(2000, action(Kind::Resume))}),
             Profile::builtinDefault(), frames(6)),
      0);
  // Only the start-up build: neither the 200 by 150 size sent during the pause nor the resume at
  // 2000 ms may cause another.
  EXPECT_EQ(app.builds, 1);
  EXPECT_EQ(frameEvents().size(), 6u);
}

TEST(WindowSize, CannotBeTrackedBelow100By100) {
  TestApp app;
  MINMAXINFO info{};
  LRESULT result = -1;
  app.probe = [&](TestApp& a, size_t frame) {
    // Indexes passed to the probe start at 0, so this is the second frame, before the drag that is
    // scripted after the third.
    if (frame == 1)
      result = SendMessageA(a.windowHandle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  };
  // Besides the structure filled in above, the limit must hold in practice: a drag to 40 by 30 has
  // to end at 100 by 100.
  EXPECT_EQ(runApp(app, script({atFrame(3, sizeTo(40, 30))}), Profile::builtinDefault(), frames(8)),
            0);
  EXPECT_EQ(info.ptMinTrackSize.x, 100);
  EXPECT_EQ(info.ptMinTrackSize.y, 100);
  const RECT& rect = app.frames.back().rect;
  EXPECT_EQ(rect.right - rect.left, 100);
  EXPECT_EQ(rect.bottom - rect.top, 100);
}

TEST(WindowSize, MinimisingStopsFramesWithoutRebuildAndRestoringResumesAtOnce) {
  TestApp app;
  std::vector<std::pair<DWORD, BOOL>> sizes;  // clock and active after each WM_SIZE
  app.onMessage = [&](TestApp& a, UINT message, WPARAM, LPARAM, LRESULT) {
    if (message == WM_SIZE) sizes.push_back({timeGetTime(), a.isActive()});
  };
  EXPECT_EQ(
      runApp(app, script({atFrame(4, action(Kind::Minimize)), atMs(5000, action(Kind::Restore))}),
             Profile::builtinDefault(), frames(10)),
      0);
  ASSERT_GE(sizes.size(), 2u);
  // Start-up may add entries of its own with the application active, so the search first finds an
  // inactive entry and only from there on the next active one.
  auto minimised = std::find_if(sizes.begin(), sizes.end(), [](auto& s) { return !s.second; });
  ASSERT_NE(minimised, sizes.end());
  auto restored = std::find_if(minimised, sizes.end(), [](auto& s) { return s.second; });
  ASSERT_NE(restored, sizes.end());
  EXPECT_GE(restored->first, 5000u);
  // No frame while minimised; the first one right at the restore.
  auto events = frameEvents();
  ASSERT_EQ(events.size(), 10u);
  // events[3] is the fourth frame, the last before the minimise. Times are whole milliseconds, so
  // "less than first + 1" lets the frame and the message share the same one.
  EXPECT_LT(events[3]["ms"].get<uint64_t>(), minimised->first + 1u);
  // With a restore at 5000 ms the fifth frame has to lie between 5000 and 5016.
  EXPECT_GE(events[4]["ms"].get<uint64_t>(), restored->first);
  EXPECT_LE(events[4]["ms"].get<uint64_t>(), restored->first + 16u);
  // The restore rebuilt the windowed environment; the minimise did not.
  EXPECT_EQ(app.builds, 2);
}

// One message to send in full screen and the result that the window procedure must return for it;
// name also becomes the test's suffix.
struct FullscreenMessage {
  const char* name;
  UINT message;
  WPARAM wParam;
  LRESULT fullscreenResult;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// the struct; without it a parameter would be printed as raw bytes.
void PrintTo(const FullscreenMessage& c, std::ostream* os) {
  *os << c.name;
}

class FullscreenWindow : public testing::TestWithParam<FullscreenMessage> {};

// In full screen the shell answers these itself; in a window they go to the window system.
TEST_P(FullscreenWindow, AnswersWithoutTheWindowSystem) {
  const FullscreenMessage& c = GetParam();
  TestApp app;
  // -7 is none of the expected results, so the check of the full-screen result fails if frame 6 is
  // never reached.
  LRESULT windowed = -7, fullscreen = -7;
  HCURSOR windowedCursor = NULL, fullscreenCursor = NULL;
  RECT rectBefore{}, rectAfter{};
  LONG styleBefore = 0, styleAfter = 0;
  app.probe = [&](TestApp& a, size_t frame) {
    HWND w = a.windowHandle();
    // In a window the system commands would really take effect, for example maximise it, and
    // disturb the rest of the run, so they are sent in full screen only.
    if (frame == 1 && c.message != WM_SYSCOMMAND) {
      windowed = SendMessageA(w, c.message, c.wParam, MAKELPARAM(5, 5));
      windowedCursor = GetCursor();
    }
    // The switch is scripted after three frames, so by index 6 the application is in full screen.
    if (frame == 6) {
      GetWindowRect(w, &rectBefore);
      styleBefore = GetWindowLongA(w, GWL_STYLE);
      // Starts from a visible cursor, so that a null cursor afterwards must come from the message.
      SetCursor(LoadCursorA(NULL, IDC_ARROW));
      fullscreen = SendMessageA(w, c.message, c.wParam, MAKELPARAM(5, 5));
      fullscreenCursor = GetCursor();
      GetWindowRect(w, &rectAfter);
      styleAfter = GetWindowLongA(w, GWL_STYLE);
    }
  };
  EXPECT_EQ(runApp(app, script({atFrame(3, command(CmdToggleFullscreen))}),
                   Profile::builtinDefault(), frames(10)),
            0);
  EXPECT_EQ(fullscreen, c.fullscreenResult);
  if (c.message == WM_NCHITTEST) {
    EXPECT_NE(windowed, HTCLIENT);  // (5, 5) is on the window's frame
  }
  if (c.message == WM_SETCURSOR) {
    EXPECT_NE(windowedCursor, nullptr);
    EXPECT_EQ(fullscreenCursor, nullptr);  // hidden
  }
  // A swallowed command changes nothing.
  EXPECT_EQ(rectAfter.left, rectBefore.left);
  EXPECT_EQ(rectAfter.right, rectBefore.right);
  EXPECT_EQ(rectAfter.bottom, rectBefore.bottom);
  EXPECT_EQ(styleAfter, styleBefore);
  EXPECT_EQ(frameEvents().size(), 10u);
}

// The last argument names each case after its name field, which must be unique here and hold
// nothing but letters, digits and underscores, or GoogleTest rejects it.
INSTANTIATE_TEST_SUITE_P(
    HitTestCursorAndSystemCommands, FullscreenWindow,
    testing::Values(FullscreenMessage{"HitTest", WM_NCHITTEST, 0, HTCLIENT},
                    FullscreenMessage{"Cursor", WM_SETCURSOR, 0, TRUE},
                    FullscreenMessage{"Size", WM_SYSCOMMAND, SC_SIZE, 1},
                    FullscreenMessage{"Move", WM_SYSCOMMAND, SC_MOVE, 1},
                    FullscreenMessage{"Maximize", WM_SYSCOMMAND, SC_MAXIMIZE, 1},
                    FullscreenMessage{"MonitorPower", WM_SYSCOMMAND, SC_MONITORPOWER, 1}),
    [](const testing::TestParamInfo<FullscreenMessage>& info) { return info.param.name; });

// A plain TEST under the same suite name; the parameterised cases are registered with the
// instantiation's prefix, so the two do not clash.
TEST(FullscreenWindow, SizeChangesActivityButNeverRebuilds) {
  TestApp app;
  std::vector<BOOL> active;
  app.onMessage = [&](TestApp& a, UINT message, WPARAM, LPARAM, LRESULT) {
    if (message == WM_SIZE && a.device() && !a.device()->useWindow) active.push_back(a.isActive());
  };
  app.probe = [&](TestApp& a, size_t frame) {
    if (frame == 6) {
      // SendMessageA returns once the message is handled, so these two calls add one entry each to
      // active, in this order.
      SendMessageA(a.windowHandle(), WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(640, 480));
      SendMessageA(a.windowHandle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480));
    }
  };
  EXPECT_EQ(runApp(app, script({atFrame(3, command(CmdToggleFullscreen))}),
                   Profile::builtinDefault(), frames(10)),
            0);
  ASSERT_GE(active.size(), 2u);
  // The switch to full screen may have added entries earlier, so only the last two, those of the
  // probe, are judged.
  EXPECT_FALSE(active[active.size() - 2]);
  EXPECT_TRUE(active.back());
  EXPECT_EQ(app.builds, 2);  // start-up and the switch
}

TEST(ContextMenu, ItsCommandRunsLikeTheMainMenus) {
  TestApp app;
  kestrova::UserAction rightClick = action(Kind::RightClick);
  rightClick.x = 40;
  rightClick.y = 30;
  kestrova::UserAction choose = action(Kind::Menu);
  choose.id = CmdToggleAnimation;
  std::vector<LONG> pauseDuringCommand;
  int contextMenus = 0, menuBarOpened = 0, popupsOpened = 0;
  app.onMessage = [&](TestApp&, UINT message, WPARAM wParam, LPARAM, LRESULT) {
    // The low word of wParam is the command id; the high word tells a menu from an accelerator and
    // must not take part in the comparison.
    if (message == WM_COMMAND && LOWORD(wParam) == CmdToggleAnimation)
      pauseDuringCommand.push_back(TestApp::pauseLevel());
    if (message == WM_CONTEXTMENU) ++contextMenus;
    if (message == WM_INITMENU) ++menuBarOpened;
    if (message == WM_INITMENUPOPUP) ++popupsOpened;
  };
  // The choice is timed by the clock, so it does not depend on frames being drawn while the popup
  // is open.
  EXPECT_EQ(runApp(app, script({atFrame(3, rightClick), atMs(1000, choose)}),
                   Profile::builtinDefault(), frames(10)),
            0);
  // Each delivery of the command adds one entry, so this proves that it ran once; a second toggle
  // would set the animation going again.
  ASSERT_EQ(pauseDuringCommand.size(), 1u);
  EXPECT_EQ(contextMenus, 1);
  EXPECT_EQ(popupsOpened, 1);
  EXPECT_EQ(menuBarOpened, 0);  // chosen from the popup, not from the menu bar
  EXPECT_FALSE(app.isAnimating());
  EXPECT_EQ(TestApp::pauseLevel(), 0);
}

TEST(MainMenu, OpeningItPausesAndChoosingRunsTheCommand) {
  TestApp app;
  kestrova::UserAction choose = action(Kind::Menu);
  choose.id = CmdSingleStep;
  // Stands for a command that never arrived, which the check after the run rules out.
  LONG levelAtCommand = -99;
  app.onMessage = [&](TestApp&, UINT message, WPARAM wParam, LPARAM, LRESULT) {
    if (message == WM_COMMAND && LOWORD(wParam) == CmdSingleStep)
      levelAtCommand = TestApp::pauseLevel();
  };
  EXPECT_EQ(runApp(app, script({atFrame(3, choose)}), Profile::builtinDefault(), frames(10)), 0);
  EXPECT_NE(levelAtCommand, -99);
  EXPECT_FALSE(app.isAnimating());
  // Each pause made for the menu must be released again, or the level would stay above 0 and the
  // run would not reach its ten frames.
  EXPECT_EQ(TestApp::pauseLevel(), 0);
  EXPECT_EQ(frameEvents().size(), 10u);
}

TEST(AboutDialog, PausesWhileOpenAndClosesWithOk) {
  TestApp app;
  kestrova::UserAction ok = action(Kind::Dialog);
  ok.ops = {{kestrova::DialogOp::Kind::Click, IDOK, 0}};
  LRESULT result = -1;
  DWORD closedAt = 0;
  app.onMessage = [&](TestApp&, UINT message, WPARAM wParam, LPARAM, LRESULT r) {
    // The hook is called only after the shell has finished with WM_COMMAND, which for a modal
    // dialog means after it has closed. closedAt is therefore the closing time and cannot be
    // earlier than the click at 3000 ms.
    if (message == WM_COMMAND && LOWORD(wParam) == CmdAbout) {
      result = r;
      closedAt = timeGetTime();
    }
  };
  EXPECT_EQ(runApp(app, script({atFrame(3, command(CmdAbout)), atMs(3000, ok)}),
                   Profile::builtinDefault(), frames(10)),
            0);
  EXPECT_EQ(result, 0);
  EXPECT_GE(closedAt, 3000u);
  EXPECT_EQ(TestApp::pauseLevel(), 0);
  auto events = frameEvents();
  ASSERT_EQ(events.size(), 10u);
  EXPECT_GE(events[3]["ms"].get<uint64_t>(), 3000u);  // nothing drawn behind the dialog
}

// The procedure is called directly and without a dialog, so only its return values are checked;
// the runs with OK and Cancel cover the closing itself. TRUE for WM_INITDIALOG lets Windows set
// the default focus.
TEST(AboutDialog, ProcedureEndsOnOkOrCancelAndReportsOnlyInit) {
  EXPECT_EQ(AppShell::aboutDialogProc(nullptr, WM_INITDIALOG, 0, 0), TRUE);
  EXPECT_EQ(AppShell::aboutDialogProc(nullptr, WM_COMMAND, IDOK, 0), FALSE);
  EXPECT_EQ(AppShell::aboutDialogProc(nullptr, WM_COMMAND, IDCANCEL, 0), FALSE);
  EXPECT_EQ(AppShell::aboutDialogProc(nullptr, WM_PAINT, 0, 0), FALSE);
}

TEST(AboutDialog, CancelClosesItToo) {
  TestApp app;
  kestrova::UserAction cancel = action(Kind::Dialog);
  // The About template of these tests has only an OK button, but Windows also sends IDCANCEL for
  // the Escape key, so the procedure has to accept it.
  cancel.ops = {{kestrova::DialogOp::Kind::Click, IDCANCEL, 0}};
  EXPECT_EQ(runApp(app, script({atFrame(3, command(CmdAbout)), atMs(2000, cancel)}),
                   Profile::builtinDefault(), frames(10)),
            0);
  EXPECT_EQ(frameEvents().size(), 10u);
  EXPECT_EQ(TestApp::pauseLevel(), 0);
}

TEST(Power, SuspensionWithoutResumeKeepsDrawingStopped) {
  TestApp app;
  // Frame 10, where runApp scripts the close, is never reached. The run ends at the runner's own
  // limit instead, which runApp raises to 50 times the frame count, here 500.
  EXPECT_EQ(runApp(app, script({atFrame(4, action(Kind::Suspend))}), Profile::builtinDefault(),
                   frames(10)),
            0);
  EXPECT_EQ(frameEvents().size(), 4u);
  EXPECT_EQ(TestApp::pauseLevel(), 1);
}

TEST(Power, OtherPowerEventsGoToTheWindowSystem) {
  TestApp app;
  app.probe = [&](TestApp& a, size_t frame) {
    // Sent between frames that must go on: a level of 0 and all six frames show that this event
    // did not pause anything.
    if (frame == 2) SendMessageA(a.windowHandle(), WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, 0);
  };
  EXPECT_EQ(runApp(app, {}, Profile::builtinDefault(), frames(6)), 0);
  EXPECT_EQ(TestApp::pauseLevel(), 0);
  EXPECT_EQ(frameEvents().size(), 6u);
}

TEST(Keyboard, AcceleratorKeysArriveAsCommands) {
  TestApp app;
  kestrova::UserAction enter = action(Kind::KeyPress);
  enter.vk = VK_RETURN;
  EXPECT_EQ(runApp(app, script({atFrame(3, enter)}), Profile::builtinDefault(), frames(8)), 0);
  EXPECT_FALSE(app.isAnimating());  // Enter is the stop/go key of the test's table
}

// One way for the user to end the application; the name labels the test case.
struct Ending {
  const char* name;
  kestrova::UserAction action;
};

void PrintTo(const Ending& c, std::ostream* os) {
  *os << c.name;
}

class Closing : public testing::TestWithParam<Ending> {};

// The action comes after frame 4, while runApp's own close would come only at frame 20. Four frame
// events thus prove that the action ended the run, and one tear-down that the clean-up was not
// repeated.
TEST_P(Closing, EndsThroughTheSameCloseWithExitCodeZero) {
  TestApp app;
  EXPECT_EQ(
      runApp(app, script({atFrame(4, GetParam().action)}), Profile::builtinDefault(), frames(20)),
      0);
  EXPECT_EQ(frameEvents().size(), 4u);
  EXPECT_EQ(app.tearDowns, 1);
  EXPECT_EQ(app.frameworkObject(), nullptr);
  EXPECT_TRUE(messageBoxes().empty());
}

// Builds the key press in one expression, as the parameter list below needs it; action() alone
// leaves vk unset.
kestrova::UserAction escape() {
  kestrova::UserAction a = action(Kind::KeyPress);
  a.vk = VK_ESCAPE;
  return a;
}

INSTANTIATE_TEST_SUITE_P(ExitCommandCloseBoxAndKey, Closing,
                         testing::Values(Ending{"ExitCommand", command(CmdExit)},
                                         Ending{"CloseBox", action(Kind::Close)},
                                         Ending{"EscapeAccelerator", escape()}),
                         [](const testing::TestParamInfo<Ending>& info) {
                           return info.param.name;
                         });

TEST(WindowProcedure, MessagesReachTheApplicationOnlyOnceOneExists) {
  // This test does not go through runApp, so it resets the simulated machine itself.
  kestrova::machine().reset();
  ASSERT_EQ(AppShell::currentApp, nullptr);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = AppShell::appWindowProc;
  windowClass.hInstance = GetModuleHandleA(NULL);
  windowClass.lpszClassName = "Procedure Test";
  RegisterClassA(&windowClass);
  // Creating a window already sends messages to its procedure, so appWindowProc has to cope with a
  // null currentApp before the explicit check below.
  HWND window = CreateWindowExA(0, "Procedure Test", "t", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, NULL,
                                NULL, GetModuleHandleA(NULL), NULL);
  ASSERT_NE(window, nullptr);

  MINMAXINFO withoutApp{};
  SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&withoutApp));
  EXPECT_FALSE(withoutApp.ptMinTrackSize.x == 100 && withoutApp.ptMinTrackSize.y == 100);

  // Constructing the application is enough to register it in currentApp; create() is not called.
  // The same window now gets the 100 by 100 minimum.
  TestApp app;
  EXPECT_EQ(AppShell::currentApp, &app);
  MINMAXINFO withApp{};
  SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&withApp));
  EXPECT_EQ(withApp.ptMinTrackSize.x, 100);
  EXPECT_EQ(withApp.ptMinTrackSize.y, 100);
}

}  // namespace
}  // namespace appshell_test
