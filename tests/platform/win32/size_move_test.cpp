// The move and size loops, the minimum tracking size, minimise and restore with their WM_SIZE
// codes, and the loop blocking while minimised: driven by user actions as a user makes them.
#include <gtest/gtest.h>

#include <algorithm>

#include "win32_test_support.h"

using namespace win32test;
using K = kestrova::UserAction::Kind;

namespace {

// A 300 x 300 window at (50, 40) whose handler sets a minimum tracking size. act() performs one
// user action to its end, after which a test compares the recorded messages and the window's
// rectangle.
class SizeMoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kestrova::machine().reset();
    kestrova::machine().setHost(&host);
    received().clear();
    // As the application does: a smallest tracking size of 100 x 100.
    handler() = [](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT*) {
      // Returning false afterwards leaves the message to default processing, with the limit
      // already filled in. The handler is in place before the window is created, so the limit
      // holds from the start.
      if (msg == WM_GETMINMAXINFO)
        reinterpret_cast<MINMAXINFO*>(lp)->ptMinTrackSize = POINT{100, 100};
      return false;
    };
    registerRecordingClass();
    window = CreateWindowExA(0, "Recorder", "S", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 40, 300, 300,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    received().clear();
  }
  void TearDown() override { kestrova::machine().setHost(nullptr); }

  // Applies the action and then empties the queue, since part of its effect comes only when posted
  // messages are dispatched.
  void act(kestrova::UserAction a) {
    kestrova::applyUserAction(a);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // An invalid window offers WM_PAINT at every call, so it is validated here to let the loop
      // end.
      if (msg.message == WM_PAINT) ValidateRect(msg.hwnd, nullptr);
      DispatchMessageA(&msg);
    }
  }
  RECT rect() {
    RECT r;
    GetWindowRect(window, &r);
    return r;
  }
  ScriptHost host;
  HWND window = nullptr;
};

TEST_F(SizeMoveTest, SizeLoopSendsItsMessagesInOrder) {
  kestrova::UserAction a = action(K::Size);
  a.w = 400;
  a.h = 350;
  act(a);
  // The tracking limits may be asked for more than once; what matters is the order.
  std::vector<UINT> order =
      sequence({WM_SYSCOMMAND, WM_ENTERSIZEMOVE, WM_GETMINMAXINFO, WM_SIZE, WM_EXITSIZEMOVE});
  // std::unique joins only neighbouring repeats, so a message that came back after a different one
  // would still fail the comparison.
  order.erase(std::unique(order.begin(), order.end()), order.end());
  EXPECT_EQ(order, (std::vector<UINT>{WM_SYSCOMMAND, WM_ENTERSIZEMOVE, WM_GETMINMAXINFO, WM_SIZE,
                                      WM_EXITSIZEMOVE}));
  EXPECT_EQ(received().front().msg, UINT(WM_SYSCOMMAND));
  EXPECT_EQ(received().front().wp, WPARAM(SC_SIZE));
  RECT r = rect();
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right - r.left, 400);
  EXPECT_EQ(r.bottom - r.top, 350);
  // The client area is the window less its frame: 400 - 8 = 392 wide, and 350 - 8 - 19 = 323 high.
  EXPECT_EQ(lastOf(WM_SIZE)->lp, MAKELPARAM(392, 323));
}

// Width and height are each raised to the limit, so the requested 40 x 30 ends as 100 x 100.
TEST_F(SizeMoveTest, SizeLoopHonoursTheMinimumTrackingSize) {
  kestrova::UserAction a = action(K::Size);
  a.w = 40;
  a.h = 30;
  act(a);
  RECT r = rect();
  EXPECT_EQ(r.right - r.left, 100);
  EXPECT_EQ(r.bottom - r.top, 100);
}

TEST_F(SizeMoveTest, MoveLoopMovesWithoutResizing) {
  kestrova::UserAction a = action(K::Move);
  a.x = 120;
  a.y = 80;
  act(a);
  // WM_SIZE is asked for but not expected, which is how the test shows that a pure move sends
  // none.
  EXPECT_EQ(sequence({WM_ENTERSIZEMOVE, WM_MOVE, WM_SIZE, WM_EXITSIZEMOVE}),
            (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_MOVE, WM_EXITSIZEMOVE}));
  RECT r = rect();
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 80);
  EXPECT_EQ(r.right - r.left, 300);
}

TEST_F(SizeMoveTest, SwallowedSystemCommandDoesNothing) {
  // Takes the place of the fixture's handler. Returning true keeps WM_SYSCOMMAND from default
  // processing, which is what would start the size loop.
  handler() = [](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT* r) {
    if (msg != WM_SYSCOMMAND || wp != SC_SIZE) return false;
    *r = 1;
    return true;
  };
  kestrova::UserAction a = action(K::Size);
  a.w = 500;
  a.h = 500;
  act(a);
  EXPECT_EQ(countOf(WM_ENTERSIZEMOVE), 0u);
  EXPECT_EQ(rect().right - rect().left, 300);
}

TEST_F(SizeMoveTest, MinimiseAndRestoreSendTheirSizeCodes) {
  act(action(K::Minimize));
  EXPECT_TRUE(IsIconic(window));
  ASSERT_NE(lastOf(WM_SIZE), nullptr);
  EXPECT_EQ(lastOf(WM_SIZE)->wp, WPARAM(SIZE_MINIMIZED));
  EXPECT_EQ(GetForegroundWindow(), nullptr) << "a minimised window gives up the activation";
  RECT c;
  GetClientRect(window, &c);
  EXPECT_EQ(c.right, 0);
  // Clears the record so that the WM_SIZE found next can only come from the restore.
  received().clear();
  act(action(K::Restore));
  EXPECT_FALSE(IsIconic(window));
  ASSERT_NE(lastOf(WM_SIZE), nullptr);
  EXPECT_EQ(lastOf(WM_SIZE)->wp, WPARAM(SIZE_RESTORED));
  // The old size is back: 300 - 8 = 292 by 300 - 27 = 273 of client area.
  EXPECT_EQ(lastOf(WM_SIZE)->lp, MAKELPARAM(292, 273));
  EXPECT_EQ(rect().left, 50);
  EXPECT_EQ(rect().top, 40);
  EXPECT_EQ(GetForegroundWindow(), window);
}

// The invalid area must not count while the window is minimised; if it did, GetMessageA would
// return a WM_PAINT at once and host.waits would stay 0.
TEST_F(SizeMoveTest, MinimisedLoopBlocksInGetMessageUntilRestored) {
  act(action(K::Minimize));
  InvalidateRect(window, nullptr, FALSE);  // a minimised window has nothing to paint
  host.actions.push_back(action(K::Restore));
  MSG msg;
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(host.waits, 1);
  EXPECT_EQ(msg.message, UINT(WM_SYSCOMMAND));
  // The restore itself happens here, in the handling of WM_SYSCOMMAND; retrieving the message has
  // not changed the window yet.
  DispatchMessageA(&msg);
  EXPECT_EQ(lastOf(WM_SIZE)->wp, WPARAM(SIZE_RESTORED));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_PAINT)) << "restored, it is painted";
}

// Each step goes through act() separately, as a real drag arrives bit by bit. The last width, 60,
// is raised to 100, which still differs from 340 and so gives a third WM_SIZE.
TEST_F(SizeMoveTest, InteractiveDragSendsOneSizePerStep) {
  kestrova::UserAction begin = action(K::SizeMoveBegin);
  begin.sizing = true;
  act(begin);
  for (int w : {320, 340, 60}) {
    kestrova::UserAction step = action(K::SizeMoveUpdate);
    step.x = 50;
    step.y = 40;
    step.w = w;
    step.h = 300;
    act(step);
  }
  act(action(K::SizeMoveEnd));
  EXPECT_EQ(sequence({WM_ENTERSIZEMOVE, WM_SIZE, WM_EXITSIZEMOVE}),
            (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_SIZE, WM_SIZE, WM_SIZE, WM_EXITSIZEMOVE}));
  EXPECT_EQ(rect().right - rect().left, 100) << "the last step was below the minimum";
}

// The handler declines all three messages, so default processing alone leads from the system
// command to WM_CLOSE and on to the destruction.
TEST_F(SizeMoveTest, CloseBoxEndsInDestroy) {
  act(action(K::Close));
  EXPECT_EQ(sequence({WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
            (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(IsWindow(window));
}

// Suspending first asks and then announces, which gives two events; resuming adds one.
TEST_F(SizeMoveTest, PowerEventsAreSentInOrder) {
  act(action(K::Suspend));
  act(action(K::Resume));
  std::vector<WPARAM> events;
  for (const Received& r : received())
    if (r.msg == WM_POWERBROADCAST) events.push_back(r.wp);
  EXPECT_EQ(events,
            (std::vector<WPARAM>{PBT_APMQUERYSUSPEND, PBT_APMSUSPEND, PBT_APMRESUMESUSPEND}));
}

// The click is given in client coordinates and the menu position comes back in screen coordinates:
// 10 + 54 = 64 and 20 + 63 = 83.
TEST_F(SizeMoveTest, RightClickGivesAContextMenuAtScreenCoordinates) {
  kestrova::UserAction a = action(K::RightClick);
  a.x = 10;
  a.y = 20;
  act(a);
  const Received* ctx = lastOf(WM_CONTEXTMENU);
  ASSERT_NE(ctx, nullptr);
  // For WM_CONTEXTMENU, wParam is the handle of the window that was clicked.
  EXPECT_EQ(ctx->wp, reinterpret_cast<WPARAM>(window));
  // Client origin (54, 63): a 4-pixel border and a 19-pixel caption, no menu.
  EXPECT_EQ(LOWORD(ctx->lp), 64);
  EXPECT_EQ(HIWORD(ctx->lp), 83);
  EXPECT_EQ(countOf(WM_SETCURSOR), 2u) << "one for the press, one for the release";
}

}  // namespace
