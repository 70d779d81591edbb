// The message queue: the quit message ending GetMessageA, removal or not, retrieval order, the
// host being pumped when the queue is empty, key messages and their characters.
#include <gtest/gtest.h>

#include "win32_test_support.h"

using namespace win32test;
using K = kestrova::UserAction::Kind;

namespace {

// One visible window and a scripted host. The tests read the queue directly, so what matters is
// which message a call returns and how often it had to turn to the host: host.pumps counts the
// requests and host.waits those that blocked.
class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kestrova::machine().reset();
    kestrova::machine().setHost(&host);
    received().clear();
    handler() = nullptr;
    registerRecordingClass();
    window = CreateWindowExA(0, "Recorder", "Q", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // A new visible window is due for painting. Without this the tests that expect an empty queue
    // would find a WM_PAINT.
    ValidateRect(window, nullptr);
  }
  void TearDown() override { kestrova::machine().setHost(nullptr); }
  ScriptHost host;
  HWND window = nullptr;
};

TEST_F(QueueTest, QuitMessageEndsGetMessageWithItsCode) {
  PostMessageA(window, WM_USER, 1, 2);
  PostQuitMessage(7);
  MSG msg;
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, UINT(WM_USER)) << "posted messages come before the quit";
  // FALSE is the signal to leave the loop, but msg is filled all the same, and its wParam carries
  // the exit code.
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, UINT(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(host.waits, 0) << "nothing blocked";
}

// Two calls find the posted message and do not need the host; only the third finds the queue
// empty, hence one pump.
TEST_F(QueueTest, PeekWithoutRemovalLeavesTheMessage) {
  PostMessageA(window, WM_USER + 5, 0, 0);
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, UINT(WM_USER + 5));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_USER + 5));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(host.pumps, 1) << "an empty queue asks the host once";
  EXPECT_EQ(host.waits, 0) << "PeekMessageA never waits";
}

// The quit is a lasting state until a call with PM_REMOVE takes it. After that the queue is simply
// empty, and the quit is not reported again.
TEST_F(QueueTest, PeekNoRemoveKeepsTheQuitMessage) {
  PostQuitMessage(3);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, UINT(WM_QUIT));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_QUIT));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// The queue is empty when the call is made. PeekMessageA must ask the host and then look again, or
// the command would be seen only by the next call.
TEST_F(QueueTest, PeekFindsWhatTheHostDeliversWhilePolled) {
  host.actions.push_back(action(K::Command));
  host.actions.back().id = 40004;
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_COMMAND));
  EXPECT_EQ(msg.wParam, MAKEWPARAM(40004, 0));
}

// The first wait brings the mouse move, which leaves the queue empty, and the second brings the
// key, so the call returns after two.
TEST_F(QueueTest, GetMessageBlocksUntilTheHostDeliversInput) {
  kestrova::UserAction none = action(K::MouseMove);  // delivers nothing to the queue...
  none.x = -500;
  none.y = -500;
  host.actions.push_back(none);
  kestrova::UserAction key = action(K::KeyPress);
  key.vk = 'A';
  host.actions.push_back(key);
  MSG msg;
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, UINT(WM_KEYDOWN));
  EXPECT_EQ(msg.wParam, WPARAM('A'));
  EXPECT_EQ(host.waits, 2) << "...so GetMessageA waits again";
}

// WM_PAINT is not stored in the queue but produced while part of the window is invalid. PM_REMOVE
// therefore does not get rid of it; only validation does.
TEST_F(QueueTest, PaintComesAfterPostedMessagesAndStopsWhenValidated) {
  InvalidateRect(window, nullptr, FALSE);
  PostMessageA(window, WM_USER, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_USER));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_PAINT));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "still due: nobody painted";
  EXPECT_EQ(msg.message, UINT(WM_PAINT));
  DispatchMessageA(&msg);  // DefWindowProcA validates
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// The character is made by TranslateMessage while the press is being handled, yet it must be
// retrieved before the release. Shift is not held, so the key 'Q' gives a small 'q'.
TEST_F(QueueTest, KeyPressGivesDownCharacterAndUpThroughTranslateMessage) {
  kestrova::UserAction key = action(K::KeyPress);
  key.vk = 'Q';
  kestrova::applyUserAction(key);
  std::vector<UINT> got;
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    got.push_back(msg.message);
    if (msg.message == WM_CHAR) {
      EXPECT_EQ(msg.wParam, WPARAM('q'));
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  EXPECT_EQ(got, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
}

TEST_F(QueueTest, AltKeysAreSystemKeys) {
  kestrova::UserAction key = action(K::KeyPress);
  key.vk = VK_RETURN;
  key.alt = true;
  kestrova::applyUserAction(key);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_SYSKEYDOWN));
  // Bit 29 of lParam is set when Alt was down as the key was pressed.
  EXPECT_TRUE(msg.lParam & (1 << 29));
  // The high bit of the key state means that the key is down.
  EXPECT_TRUE(GetKeyState(VK_MENU) & 0x8000);
}

// The handler's result comes back directly, 21 * 2 = 42. The same message to a null window reaches
// no handler and gives 0.
TEST_F(QueueTest, SendMessageIsSynchronousAndReturnsTheResult) {
  handler() = [](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT* r) {
    if (msg != WM_USER) return false;
    *r = LRESULT(wp * 2);
    return true;
  };
  EXPECT_EQ(SendMessageA(window, WM_USER, 21, 0), 42);
  EXPECT_EQ(SendMessageA(nullptr, WM_USER, 21, 0), 0);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "nothing was queued";
}

// The message was accepted while the window existed, so it has to be dropped at destruction or
// retrieval; a later post is refused at once.
TEST_F(QueueTest, MessagesForADestroyedWindowAreDropped) {
  PostMessageA(window, WM_USER, 0, 0);
  DestroyWindow(window);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
}

// The window covers 0 to 199 in both directions, as the right and bottom edges of a rectangle are
// exclusive. So (199, 199) is its last pixel and lies in both borders, which makes it the corner.
TEST_F(QueueTest, DefWindowProcHitTestsTheFrame) {
  RECT r;
  GetWindowRect(window, &r);
  auto hit = [&](int x, int y) { return SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)); };
  EXPECT_EQ(hit(100, 100), HTCLIENT);
  EXPECT_EQ(hit(60, 10), HTCAPTION);
  EXPECT_EQ(hit(199, 199), HTBOTTOMRIGHT);
  EXPECT_EQ(hit(1, 100), HTLEFT);
  EXPECT_EQ(hit(500, 500), HTNOWHERE);
}

}  // namespace
