// Windows: what creation sends, the frame metrics, styles taking effect at SetWindowPos, the
// window event log, and synchronous destruction.
#include <gtest/gtest.h>

#include <resource_tables.h>

#include "platform/win32/host_view.h"
#include "win32_test_support.h"

using namespace win32test;

namespace {

// Built before main runs, so the menu is in place for the tests that load id 500. It puts one
// popup on the bar, whose single item carries command id 1.
const resources::Registrar kMenus(
    {.menus = {{.id = 500, .items = {resources::popup("&File", {resources::item("E&xit", 1)})}}}});

class WindowTest : public ::testing::Test {
 protected:
  // The message list and the handler are function statics that outlive a test, so both are cleared
  // here. One test installs a lambda that captures a local by reference; called in a later test,
  // it would touch a dead variable.
  void SetUp() override {
    kestrova::machine().reset();
    received().clear();
    handler() = nullptr;
    registerRecordingClass();
  }
  // The outer rectangle runs from 10, 20 to 310, 320. The client sizes, origins and logged
  // rectangles expected below are derived from it.
  HWND create(DWORD style, HMENU menu = nullptr) {
    return CreateWindowExA(0, "Recorder", "Test", style, 10, 20, 300, 300, nullptr, menu,
                           GetModuleHandleA(nullptr), nullptr);
  }
};

TEST_F(WindowTest, CreatingAVisibleWindowSendsCreateSizeMoveAndActivation) {
  HWND w = create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, LoadMenuA(nullptr, MAKEINTRESOURCEA(500)));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(sequence({WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_ACTIVATEAPP, WM_ACTIVATE,
                      WM_SETFOCUS}),
            (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_ACTIVATEAPP,
                               WM_ACTIVATE, WM_SETFOCUS}));
  // lastOf points into the vector of received messages, so the pointer holds only until another
  // message arrives and the vector may reallocate.
  const Received* size = lastOf(WM_SIZE);
  EXPECT_EQ(size->wp, WPARAM(SIZE_RESTORED));
  // 300 x 300 less a 4-pixel sizing border all round, a 19-pixel caption and a 19-pixel menu bar.
  EXPECT_EQ(LOWORD(size->lp), 292);
  EXPECT_EQ(HIWORD(size->lp), 254);
  const Received* move = lastOf(WM_MOVE);
  // The client origin on the screen: 10 + 4 across, and 20 + 4 + 19 + 19 = 62 down. WM_MOVE packs
  // signed words, so the cast is what lets a negative coordinate read as negative.
  EXPECT_EQ(int16_t(LOWORD(move->lp)), 14);
  EXPECT_EQ(int16_t(HIWORD(move->lp)), 62);
  EXPECT_EQ(GetForegroundWindow(), w);
  EXPECT_EQ(lastOf(WM_ACTIVATE)->wp, WPARAM(WA_ACTIVE));
}

TEST_F(WindowTest, AHiddenWindowIsNotActivated) {
  HWND w = create(WS_OVERLAPPEDWINDOW);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(countOf(WM_ACTIVATE), 0u);
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  EXPECT_EQ(countOf(WM_SIZE), 1u);
}

TEST_F(WindowTest, ClientRectangleFollowsTheFrame) {
  // Client sizes inside 300 x 300. Without a menu the height is 300 - 8 - 19 = 273. A popup with a
  // caption has a 3-pixel border, giving 300 - 6 = 294 by 300 - 6 - 19 = 275. A popup without a
  // caption is client area throughout, even when it is given a menu.
  struct Case {
    DWORD style;
    bool menu;
    LONG width, height;
  } cases[] = {
      {WS_OVERLAPPEDWINDOW, true, 292, 254},
      {WS_OVERLAPPEDWINDOW, false, 292, 273},
      {WS_POPUP, true, 300, 300},
      {WS_POPUP | WS_SYSMENU, false, 300, 300},
      {WS_POPUP | WS_CAPTION, false, 294, 275},
  };
  for (const Case& c : cases) {
    HWND w = create(c.style, c.menu ? LoadMenuA(nullptr, MAKEINTRESOURCEA(500)) : nullptr);
    RECT r;
    ASSERT_TRUE(GetClientRect(w, &r));
    EXPECT_EQ(r.right, c.width) << std::hex << c.style;
    EXPECT_EQ(r.bottom, c.height) << std::hex << c.style;
    RECT adjusted{0, 0, c.width, c.height};
    // The reverse calculation must give 300 x 300 back. The menu flag is dropped for popups
    // because their menu took no height; passing it would add 19 pixels and give 319.
    AdjustWindowRect(&adjusted, c.style, c.menu && !(c.style & WS_POPUP));
    EXPECT_EQ(adjusted.right - adjusted.left, 300);
    EXPECT_EQ(adjusted.bottom - adjusted.top, 300);
  }
}

TEST_F(WindowTest, ClientToScreenUsesTheClientOrigin) {
  HWND w = create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, LoadMenuA(nullptr, MAKEINTRESOURCEA(500)));
  POINT p{0, 0};
  ClientToScreen(w, &p);
  EXPECT_EQ(p.x, 14);
  EXPECT_EQ(p.y, 62);
  ScreenToClient(w, &p);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
}

TEST_F(WindowTest, StyleTakesEffectOnTheFrameAtTheNextSetWindowPos) {
  HWND w = create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, LoadMenuA(nullptr, MAKEINTRESOURCEA(500)));
  SetWindowLongA(w, GWL_STYLE, LONG(WS_POPUP | WS_VISIBLE | WS_SYSMENU));
  EXPECT_EQ(DWORD(GetWindowLongA(w, GWL_STYLE)), DWORD(WS_POPUP | WS_VISIBLE | WS_SYSMENU));
  RECT r;
  GetClientRect(w, &r);
  EXPECT_EQ(r.right, 292) << "the old frame until SetWindowPos";
  received().clear();
  // The frame is worked out again here from the style stored above. This popup has no border or
  // caption, so the client area equals the outer 640 x 480. HWND_TOPMOST is what sets the extended
  // style bit checked last.
  SetWindowPos(w, HWND_TOPMOST, 0, 0, 640, 480, SWP_SHOWWINDOW);
  GetClientRect(w, &r);
  EXPECT_EQ(r.right, 640);
  EXPECT_EQ(r.bottom, 480);
  ASSERT_NE(lastOf(WM_SIZE), nullptr);
  EXPECT_EQ(lastOf(WM_SIZE)->lp, MAKELPARAM(640, 480));
  EXPECT_EQ(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST, WS_EX_TOPMOST);
}

TEST_F(WindowTest, SetWindowPosWithoutChangeSendsNoSize) {
  HWND w = create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  received().clear();
  RECT r;
  GetWindowRect(w, &r);
  // SetWindowPos takes a width and height, not edges, hence the subtraction. WM_WINDOWPOSCHANGED
  // still arrives once although neither size nor position changed.
  SetWindowPos(w, HWND_NOTOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_SHOWWINDOW);
  EXPECT_EQ(countOf(WM_SIZE), 0u);
  EXPECT_EQ(countOf(WM_MOVE), 0u);
  EXPECT_EQ(countOf(WM_WINDOWPOSCHANGED), 1u);
}

TEST_F(WindowTest, StyleAndRectangleChangesAreLogged) {
  HWND w = create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  SetWindowLongA(w, GWL_STYLE, LONG(WS_POPUP | WS_VISIBLE));
  SetWindowPos(w, nullptr, 0, 0, 800, 600, SWP_NOZORDER);
  auto events = kestrova::machine().log.ofKind("window");
  // One event each for the creation, the style change and the move. Rectangles are logged as
  // edges, so 10 + 300 and 20 + 300 appear in the first. The assertion stops the test before it
  // indexes a shorter list.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["rect"], nlohmann::json({10, 20, 310, 320}));
  EXPECT_EQ(events[1]["style"], uint32_t(WS_POPUP | WS_VISIBLE));
  EXPECT_EQ(events[2]["rect"], nlohmann::json({0, 0, 800, 600}));
  EXPECT_EQ(events[2]["style"], uint32_t(WS_POPUP | WS_VISIBLE));
}

TEST_F(WindowTest, DestroyWindowSendsDestroyBeforeItReturns) {
  HWND w = create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  bool destroyedInside = false;
  handler() = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_DESTROY) destroyedInside = IsWindow(h);  // still a window while it is told
    return false;
  };
  EXPECT_TRUE(DestroyWindow(w));
  EXPECT_TRUE(destroyedInside);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  EXPECT_FALSE(DestroyWindow(w)) << "a second destroy is refused";
  EXPECT_EQ(SendMessageA(w, WM_CLOSE, 0, 0), 0);
}

TEST_F(WindowTest, SendingCloseDestroysThroughDefWindowProc) {
  HWND w = create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  received().clear();
  // No handler is installed, so WM_CLOSE reaches DefWindowProcA, which destroys the window before
  // SendMessageA returns.
  SendMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(sequence({WM_CLOSE, WM_DESTROY, WM_NCDESTROY}),
            (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(WindowTest, FailedCreationMessagesAndFaultsGiveNull) {
  // Answering -1 to WM_CREATE cancels the creation, yet the half-made window still gets its
  // WM_DESTROY.
  handler() = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_CREATE) return false;
    *r = -1;
    return true;
  };
  EXPECT_EQ(create(WS_OVERLAPPEDWINDOW), nullptr);
  EXPECT_EQ(countOf(WM_DESTROY), 1u);
  // The handler has to go first, or the creations below would fail because of its -1 and say
  // nothing about the fault rule.
  handler() = nullptr;
  kestrova::FaultRule rule;
  rule.call = "CreateWindowExA";
  rule.hr = E_FAIL;
  kestrova::machine().faults.add(rule);
  EXPECT_EQ(create(WS_OVERLAPPEDWINDOW), nullptr);
  EXPECT_NE(create(WS_OVERLAPPEDWINDOW), nullptr) << "the fault fired once";
  EXPECT_EQ(
      CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
      nullptr);
}

TEST_F(WindowTest, RegisterClassRefusesDuplicatesAndFaults) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = recordingProc;
  wc.lpszClassName = "Recorder";
  EXPECT_EQ(RegisterClassA(&wc), 0) << "already registered in SetUp";
  // A name not yet registered, so the first refusal below comes from the fault and not from a
  // duplicate. The next try succeeding shows that the refused one left no class behind.
  wc.lpszClassName = "Other";
  kestrova::FaultRule rule;
  rule.call = "RegisterClassA";
  rule.hr = E_OUTOFMEMORY;
  kestrova::machine().faults.add(rule);
  EXPECT_EQ(RegisterClassA(&wc), 0);
  EXPECT_NE(RegisterClassA(&wc), 0);
  EXPECT_EQ(RegisterClassA(nullptr), 0);
}

TEST_F(WindowTest, ModuleAndInstanceHandles) {
  HWND w = create(WS_OVERLAPPEDWINDOW);
  HINSTANCE exe = GetModuleHandleA(nullptr);
  ASSERT_NE(exe, nullptr);
  EXPECT_EQ(reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(w, GWLP_HINSTANCE)), exe);
  EXPECT_EQ(GetModuleHandleA("other.dll"), nullptr);
}

// Where pointers are 64 bits the 32-bit calls refuse the indices that hold one (procedure,
// instance, owner), as 64-bit Windows does, instead of handing out half a pointer; the window
// keeps its values. The numbers and user data still go through them.
TEST_F(WindowTest, ThirtyTwoBitLongsRefusePointersWherePointersAreWider) {
  if (sizeof(void*) == 4) GTEST_SKIP() << "pointers fit in a LONG here";
  HWND w = create(WS_OVERLAPPEDWINDOW);
  for (int index : {GWLP_WNDPROC, GWLP_HINSTANCE, GWLP_HWNDPARENT}) {
    SCOPED_TRACE(index);
    LONG_PTR before = GetWindowLongPtrA(w, index);
    // Zero can also be a genuine value of a slot, so the error code is what marks a refusal. It is
    // cleared before each call so that a code left by an earlier one cannot satisfy the check.
    SetLastError(0);
    EXPECT_EQ(GetWindowLongA(w, index), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));
    SetLastError(0);
    EXPECT_EQ(SetWindowLongA(w, index, 0x1234), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));
    EXPECT_EQ(GetWindowLongPtrA(w, index), before);
  }
  // SetWindowLongA returns the previous value, which is 0 for both slots of this new window;
  // reading back shows that the write took.
  EXPECT_EQ(SetWindowLongA(w, GWLP_USERDATA, 77), 0);
  EXPECT_EQ(GetWindowLongA(w, GWLP_USERDATA), 77);
  EXPECT_EQ(SetWindowLongA(w, GWLP_ID, 5), 0);
  EXPECT_EQ(GetWindowLongA(w, GWLP_ID), 5);
}

TEST_F(WindowTest, SetCursorNullHidesIt) {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  SetCursor(arrow);
  EXPECT_EQ(SetCursor(nullptr), arrow);
  EXPECT_EQ(GetCursor(), nullptr);
}

TEST_F(WindowTest, EnableWindowReportsThePreviousState) {
  HWND w = create(WS_OVERLAPPEDWINDOW);
  // The return value says whether the window was disabled before the call, so disabling a fresh
  // window gives FALSE and enabling it again gives TRUE.
  EXPECT_FALSE(EnableWindow(w, FALSE));
  EXPECT_FALSE(IsWindowEnabled(w));
  EXPECT_TRUE(EnableWindow(w, TRUE));
  EXPECT_TRUE(IsWindowEnabled(w));
  EXPECT_EQ(countOf(WM_ENABLE), 2u);
}

TEST_F(WindowTest, HostViewShowsTheWindowItsMenuBarAndRectangles) {
  HWND w = create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, LoadMenuA(nullptr, MAKEINTRESOURCEA(500)));
  auto view = kestrova::win32::window(reinterpret_cast<uintptr_t>(w));
  ASSERT_TRUE(view.has_value());
  EXPECT_EQ(view->caption, "Test");
  EXPECT_TRUE(view->visible && view->enabled && view->foreground && !view->minimized);
  EXPECT_EQ(view->outer.left, 10);
  EXPECT_EQ(view->client.top, 62);
  // The bar starts below the border and caption, at 20 + 4 + 19 = 43, and ends 19 pixels lower,
  // where the client area begins.
  EXPECT_EQ(view->menuBar.top, 43);
  EXPECT_EQ(view->menuBar.bottom, 62);
  ASSERT_EQ(view->menu.size(), 1u);
  EXPECT_EQ(view->menu[0].text, "&File");
  ASSERT_EQ(view->menu[0].popup.size(), 1u);
  EXPECT_EQ(view->menu[0].popup[0].id, 1u);
  EXPECT_EQ(kestrova::win32::windows().size(), 1u);
  DestroyWindow(w);
  EXPECT_FALSE(kestrova::win32::window(reinterpret_cast<uintptr_t>(w)).has_value());
  EXPECT_TRUE(kestrova::win32::windows().empty());
}

}  // namespace
