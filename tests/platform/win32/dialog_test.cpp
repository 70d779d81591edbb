// Modal dialogs and their controls: the combo box's CB_ERR cases and order, check boxes, the
// dialog's own loop (WM_INITDIALOG, owner disabled, the owner's paint messages delivered, the
// EndDialog value, Enter and Esc), missing templates and injected failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include <resource_tables.h>

#include "platform/win32/host_view.h"
#include "platform/win32/user_input.h"
#include "win32_test_support.h"

using namespace win32test;
using K = kestrova::UserAction::Kind;

namespace {

// 1013 stays unused on purpose: the missing-control test asks for it and expects null.
constexpr int kList = 1000, kSorted = 1001, kCheck = 1012, kLabel = 1014;

// The main template, opened by run(). Its numbers are relied on below: six controls are counted in
// the GetDlgItem test, OK is the default button that Enter presses, and the neighbouring number
// 145 has to stay unregistered for the FindResource test.
const resources::Registrar kDialogs(
    {.dialogs = {{.id = 144,
                  .caption = "Change device",
                  .cx = 200,
                  .cy = 100,
                  .controls = {
                      {"COMBOBOX", kList, "", CBS_DROPDOWNLIST, 10, 10, 120, 80},
                      {"COMBOBOX", kSorted, "", CBS_DROPDOWNLIST | CBS_SORT, 10, 30, 120, 80},
                      {"BUTTON", kCheck, "&Windowed", BS_AUTOCHECKBOX, 10, 50, 80, 10},
                      {"STATIC", kLabel, "Mode", SS_LEFT, 140, 10, 50, 8},
                      {"BUTTON", IDOK, "OK", BS_DEFPUSHBUTTON, 40, 80, 50, 14},
                      {"BUTTON", IDCANCEL, "Cancel", BS_PUSHBUTTON, 100, 80, 50, 14},
                  }}}});

// What the dialog procedure saw during one test. It is global because a dialog procedure is a
// plain function pointer and cannot reach the fixture; SetUp replaces it with a fresh one.
struct DialogLog {
  std::vector<Received> messages;
  LPARAM initParam = 0;
  bool ownerEnabledAtInit = true;
  HWND owner = nullptr;
  // Starts true, so a test that expects false also proves that a WM_COMMAND arrived.
  bool ownerEnabledInLoop = true;
};
DialogLog dialogLog;

// Logs each message first, then acts, so the tests can check order and absence from the log alone.
// Messages other than the two handled return FALSE, which leaves Enter, Esc and the close box to
// the platform's default handling.
INT_PTR CALLBACK testDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  dialogLog.messages.push_back({dlg, msg, wp, lp});
  switch (msg) {
    case WM_INITDIALOG:
      dialogLog.initParam = lp;
      // Deliberately not alphabetical, so a list that sorted without CBS_SORT would be noticed.
      // Only kList is filled; kSorted stays empty until a test adds to it.
      for (const char* name : {"Alpha", "Charlie", "Bravo"})
        SendDlgItemMessageA(dlg, kList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      return TRUE;
    case WM_COMMAND:
      // Read before EndDialog below, while the dialog still holds its owner disabled.
      dialogLog.ownerEnabledInLoop = IsWindowEnabled(dialogLog.owner);
      // The result carries the selection out of the closed dialog: index 2 gives 102, and no
      // selection gives 100 + CB_ERR, which is 99.
      if (LOWORD(wp) == IDOK)
        EndDialog(dlg, 100 + SendDlgItemMessageA(dlg, kList, CB_GETCURSEL, 0, 0));
      if (LOWORD(wp) == IDCANCEL) EndDialog(dlg, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

// Gives each test a reset machine, a scripted host and a visible owner window. A test queues its
// user actions or sets onPump first and then calls run(), which returns only when the dialog has
// ended.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kestrova::machine().reset();
    kestrova::machine().setHost(&host);
    received().clear();
    handler() = nullptr;
    dialogLog = DialogLog{};
    registerRecordingClass();
    owner = CreateWindowExA(0, "Recorder", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                            400, nullptr, nullptr, nullptr, nullptr);
    // Set after the log was replaced above, or the new log would lose it and the procedure would
    // ask about a null window.
    dialogLog.owner = owner;
    // Drops the paint still due for the newly shown window, so a later count of owner paints holds
    // only what the test itself invalidates.
    ValidateRect(owner, nullptr);
    // Cleared a second time to forget the messages that creating the owner produced.
    received().clear();
  }
  // The host is a member of the fixture and dies with it, so the machine must let go of its
  // pointer first.
  void TearDown() override { kestrova::machine().setHost(nullptr); }

  // Returns the value given to EndDialog, or -1 when the dialog could not be opened.
  INT_PTR run(LPARAM param = 0) {
    return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(144), owner, testDialogProc,
                           param);
  }
  // Wraps several control operations into one user action. They are carried out in list order
  // within one pump, so a selection placed before a click on OK is seen by that click.
  static kestrova::UserAction ops(std::vector<kestrova::DialogOp> list) {
    kestrova::UserAction a = action(K::Dialog);
    a.ops = std::move(list);
    return a;
  }
  static kestrova::DialogOp click(int id) { return {kestrova::DialogOp::Kind::Click, id, 0}; }
  // The index counts from zero in the list's own order: select(kList, 2) picks "Bravo".
  static kestrova::DialogOp select(int id, int index) {
    return {kestrova::DialogOp::Kind::Select, id, index};
  }

  ScriptHost host;
  HWND owner = nullptr;
};

// The combo box on its own: a dialog that is open while the test talks to it.
class ComboTest : public DialogTest {
 protected:
  // Runs the body once, on the first pump, when WM_INITDIALOG has already filled kList. An ASSERT
  // that fails in the body leaves only the body, so the dialog is still closed afterwards.
  void withDialog(const std::function<void(HWND)>& body) {
    bool done = false;
    host.onPump = [&](bool) {
      if (done) return;
      done = true;
      auto d = kestrova::win32::modalDialog();
      ASSERT_TRUE(d.has_value());
      HWND dlg = reinterpret_cast<HWND>(d->handle);
      body(dlg);
      // No user action is queued in these tests, so this call is what ends the loop.
      EndDialog(dlg, 0);
    };
    run();
    // Without this check a dialog that never opened would let the test pass with none of the body
    // run.
    EXPECT_TRUE(done);
  }
};

// Uses kSorted because the dialog procedure adds nothing to it. Even index 0 is then out of range,
// while the count is a plain 0 and not an error.
TEST_F(ComboTest, EmptyComboAnswersCbErr) {
  withDialog([](HWND dlg) {
    HWND combo = GetDlgItem(dlg, kSorted);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessageA(combo, CB_SETITEMDATA, 0, 5), CB_ERR);
    EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 0, 0), CB_ERR);
  });
}

TEST_F(ComboTest, UnsortedComboKeepsInsertionOrderAndSortedSorts) {
  withDialog([](HWND dlg) {
    // CB_GETLBTEXT is given no buffer size, so this has to hold the longest string and its
    // terminator; "Charlie" needs 8 bytes.
    char text[32];
    HWND list = GetDlgItem(dlg, kList);
    ASSERT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 3);
    const char* expectUnsorted[] = {"Alpha", "Charlie", "Bravo"};
    for (int i = 0; i < 3; ++i) {
      SendMessageA(list, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      EXPECT_STREQ(text, expectUnsorted[i]);
    }
    HWND sorted = GetDlgItem(dlg, kSorted);
    // Added with the last name first, so insertion order would fail at index 0.
    for (const char* name : {"delta", "Alpha", "charlie"})
      SendMessageA(sorted, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    const char* expectSorted[] = {"Alpha", "charlie", "delta"};
    for (int i = 0; i < 3; ++i) {
      SendMessageA(sorted, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      EXPECT_STREQ(text, expectSorted[i]);
    }
  });
}

TEST_F(ComboTest, SelectionAndItemData) {
  withDialog([](HWND dlg) {
    HWND list = GetDlgItem(dlg, kList);
    EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), CB_ERR) << "nothing selected yet";
    EXPECT_EQ(SendMessageA(list, CB_SETITEMDATA, 2, 77), CB_OKAY);
    EXPECT_EQ(SendMessageA(list, CB_GETITEMDATA, 2, 0), 77);
    // An item whose data was never set answers 0, which shows that setting item 2 touched only
    // that item.
    EXPECT_EQ(SendMessageA(list, CB_GETITEMDATA, 0, 0), 0);
    // With three items, 3 is the first index past the end.
    EXPECT_EQ(SendMessageA(list, CB_GETITEMDATA, 3, 0), CB_ERR);
    EXPECT_EQ(SendMessageA(list, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageA(list, CB_SETCURSEL, 5, 0), CB_ERR);
    EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), CB_ERR) << "a bad index clears the selection";
    // Selects an item again so that the CB_ERR after the reset comes from the reset and not from
    // the bad index before it.
    SendMessageA(list, CB_SETCURSEL, 2, 0);
    EXPECT_EQ(SendMessageA(list, CB_RESETCONTENT, 0, 0), CB_OKAY);
    EXPECT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessageA(list, CB_ADDSTRING, 0, 0), CB_ERR) << "a null string is refused";
  });
}

TEST_F(DialogTest, InitDialogGetsTheParameterAndTheOwnerIsDisabled) {
  host.actions.push_back(ops({click(IDCANCEL)}));
  EXPECT_EQ(run(1234), IDCANCEL);
  EXPECT_EQ(dialogLog.initParam, 1234);
  EXPECT_FALSE(dialogLog.ownerEnabledInLoop);
  EXPECT_TRUE(IsWindowEnabled(owner)) << "enabled again afterwards";
  EXPECT_EQ(GetForegroundWindow(), owner) << "and active again";
  EXPECT_EQ(host.opened, 1);
  EXPECT_EQ(host.closed, 1);
  EXPECT_FALSE(kestrova::win32::modalDialogOpen());
}

// A pick made by the user notifies the dialog, unlike CB_SETCURSEL sent by a program. The result
// 102 shows that the selection was already in place when OK was handled.
TEST_F(DialogTest, UserPickSendsSelChangeThenSelEndOk) {
  host.actions.push_back(ops({select(kList, 2), click(IDOK)}));
  EXPECT_EQ(run(), 102);
  std::vector<WORD> notes;
  for (const Received& r : dialogLog.messages)
    if (r.msg == WM_COMMAND && LOWORD(r.wp) == kList) notes.push_back(HIWORD(r.wp));
  EXPECT_EQ(notes, (std::vector<WORD>{CBN_SELCHANGE, CBN_SELENDOK}));
}

TEST_F(DialogTest, AutoCheckBoxTogglesAndNotifies) {
  host.onPump = [](bool) {
    if (auto d = kestrova::win32::modalDialog()) {
      HWND dlg = reinterpret_cast<HWND>(d->handle);
      // Stores the box's state among the messages, with WM_USER as the marker and the state in
      // wParam. The pump callback runs before that pump's action, so each entry shows the state
      // left by the earlier actions.
      dialogLog.messages.push_back({dlg, WM_USER, WPARAM(IsDlgButtonChecked(dlg, kCheck)), 0});
    }
  };
  host.actions.push_back(ops({click(kCheck)}));
  // Two clicks in one action: the box goes from checked to unchecked and back, so the next pump
  // reads checked again, yet both clicks must notify.
  host.actions.push_back(ops({click(kCheck), click(kCheck)}));
  // The third pump is needed to read the state after the double click. The readings are unchecked,
  // checked, checked, and the clicks add up to 1 + 2 = 3.
  host.actions.push_back(ops({click(IDCANCEL)}));
  run();
  std::vector<WPARAM> checks;
  size_t clicked = 0;
  for (const Received& r : dialogLog.messages) {
    if (r.msg == WM_USER) checks.push_back(r.wp);
    if (r.msg == WM_COMMAND && LOWORD(r.wp) == kCheck && HIWORD(r.wp) == BN_CLICKED) ++clicked;
  }
  EXPECT_EQ(checks, (std::vector<WPARAM>{BST_UNCHECKED, BST_CHECKED, BST_CHECKED}));
  EXPECT_EQ(clicked, 3u);
}

TEST_F(DialogTest, DisabledControlsCannotBeUsed) {
  // The box is disabled before the pump's action is carried out, so the click meets a disabled
  // control. The cancel that follows in the same action must still work, or run() would not
  // return.
  host.onPump = [](bool) {
    if (auto d = kestrova::win32::modalDialog())
      EnableWindow(GetDlgItem(reinterpret_cast<HWND>(d->handle), kCheck), FALSE);
  };
  host.actions.push_back(ops({click(kCheck), click(IDCANCEL)}));
  run();
  for (const Received& r : dialogLog.messages)
    EXPECT_FALSE(r.msg == WM_COMMAND && LOWORD(r.wp) == kCheck);
}

TEST_F(DialogTest, ModalLoopDeliversTheOwnersPaintMessages) {
  int ownerPaints = 0;
  handler() = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_PAINT && h == owner) ++ownerPaints;
    return false;
  };
  host.onPump = [&](bool) {
    // Limited to one pump, so exactly one paint is expected.
    if (host.pumps == 1) InvalidateRect(owner, nullptr, FALSE);  // something uncovers the owner
  };
  // A mouse move far outside the dialog changes nothing but gives the loop another turn, in which
  // the paint can be delivered before the cancel arrives.
  kestrova::UserAction nothing = action(K::MouseMove);
  nothing.x = -1000;
  host.actions.push_back(nothing);
  host.actions.push_back(ops({click(IDCANCEL)}));
  run();
  EXPECT_EQ(ownerPaints, 1);
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscCancels) {
  kestrova::UserAction enter = action(K::KeyPress);
  enter.vk = VK_RETURN;
  host.actions.push_back(enter);
  // Enter acts as a click on OK, the BS_DEFPUSHBUTTON. Nothing is selected, so the result is 100 -
  // 1 = 99.
  EXPECT_EQ(run(), 100 + CB_ERR);
  kestrova::UserAction esc = action(K::KeyPress);
  esc.vk = VK_ESCAPE;
  host.actions.push_back(esc);
  EXPECT_EQ(run(), IDCANCEL);
}

// Where a dialog opens, as Windows places it: the template's x and y (dialog units) from the
// owner's client corner, or centred on the screen with DS_CENTER; kept on the screen.
const resources::Registrar kPlacedDialogs(
    {.dialogs = {{.id = 150, .caption = "Placed", .x = 10, .y = 8, .cx = 100, .cy = 40},
                 {.id = 151,
                  .caption = "Centred",
                  .style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                  .x = 10,
                  .y = 8,
                  .cx = 100,
                  .cy = 40}}});

// Filled by placeProbe, which as a plain function has no other way to hand the rectangle to the
// test.
RECT openedAt;
// Ends the dialog from WM_INITDIALOG, so no user action is needed. It also means the window must
// already be in its final place when that message is sent.
INT_PTR CALLBACK placeProbe(HWND dlg, UINT msg, WPARAM, LPARAM) {
  if (msg != WM_INITDIALOG) return FALSE;
  GetWindowRect(dlg, &openedAt);
  EndDialog(dlg, 1);
  return TRUE;
}

TEST_F(DialogTest, OpensAtTheTemplatesPlaceFromTheOwnersClientCornerOrCentredWithDsCenter) {
  struct Case {
    int x, y;  // the owner's top-left corner
    int templ;
  };
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  // The third owner sits 50 pixels from the screen's bottom right corner, so the dialog would run
  // off the screen and has to be pushed back. The last case uses the centred template, whose x and
  // y must be ignored.
  for (Case c : {Case{0, 0, 150}, Case{200, 120, 150}, Case{screenW - 50, screenH - 50, 150},
                 Case{200, 120, 151}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " #" + std::to_string(c.templ));
    SetWindowPos(owner, nullptr, c.x, c.y, 400, 400, SWP_NOZORDER);
    // Emptied so that a rectangle left by the previous case cannot pass for this one.
    openedAt = RECT{};
    ASSERT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(c.templ), owner, placeProbe, 0), 1);
    const int w = openedAt.right - openedAt.left, h = openedAt.bottom - openedAt.top;
    // The client corner lies inside the owner's frame and caption, so it is asked for and not
    // taken from c.x and c.y.
    POINT corner{0, 0};
    ClientToScreen(owner, &corner);
    // Dialog units become pixels with a 6 by 13 base: x is 10 * 6 / 4 = 15 and y is 8 * 13 / 8 =
    // 13. Multiplying first matters, since 6 / 4 alone would round down to 1.
    int x = corner.x + 10 * 6 / 4, y = corner.y + 8 * 13 / 8;
    if (c.templ == 151) x = (screenW - w) / 2, y = (screenH - h) / 2;
    // std::clamp needs its lower bound not above the upper one, so the dialog must fit on the
    // screen.
    x = std::clamp(x, 0, screenW - w);
    y = std::clamp(y, 0, screenH - h);
    EXPECT_EQ(openedAt.left, x);
    EXPECT_EQ(openedAt.top, y);
  }
}

TEST_F(DialogTest, CloseBoxCancelsTheDialog) {
  // testDialogProc has no case for WM_CLOSE; the cancel comes from the default handling.
  host.actions.push_back(action(K::Close));
  EXPECT_EQ(run(), IDCANCEL);
  EXPECT_TRUE(IsWindow(owner));
}

TEST_F(DialogTest, MissingTemplateAndFaultsGiveMinusOne) {
  // No template is registered under 7.
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(7), owner, testDialogProc, 0), -1);
  kestrova::FaultRule rule;
  rule.call = "DialogBoxParamA";
  rule.hr = E_FAIL;
  kestrova::machine().faults.add(rule);
  EXPECT_EQ(run(), -1);
  // Covers both calls above: neither the missing template nor the injected failure got as far as
  // WM_INITDIALOG.
  EXPECT_TRUE(dialogLog.messages.empty()) << "a failed call builds nothing";
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogTest, GetDlgItemIsNullForMissingControlsAndMessagesToNullGiveZero) {
  host.onPump = [](bool) {
    auto d = kestrova::win32::modalDialog();
    ASSERT_TRUE(d.has_value());
    HWND dlg = reinterpret_cast<HWND>(d->handle);
    EXPECT_EQ(GetDlgItem(dlg, 1013), nullptr);
    // A message to a null window answers 0, which equals BST_UNCHECKED, so a program that asks
    // about a missing check box reads it as not checked.
    EXPECT_EQ(SendMessageA(GetDlgItem(dlg, 1013), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_NE(GetDlgItem(dlg, kLabel), nullptr);
    EXPECT_EQ(d->controls.size(), 6u);
    EXPECT_EQ(d->caption, "Change device");
    EndDialog(dlg, 5);
  };
  EXPECT_EQ(run(), 5);
}

TEST_F(DialogTest, WithoutAHostTheDialogIsCancelled) {
  kestrova::machine().setHost(nullptr);
  EXPECT_EQ(run(), IDCANCEL);
}

// The platform asks the host what it can do, not which host it is: any host that can deliver no
// input has the dialog cancelled at once, told of its opening and closing, and never waited on.
TEST_F(DialogTest, AHostThatDeliversNoInputHasTheDialogCancelled) {
  host.input = false;
  EXPECT_EQ(run(), IDCANCEL);
  EXPECT_EQ(host.opened, 1);
  EXPECT_EQ(host.closed, 1);
  EXPECT_EQ(host.starved, 0);
}

TEST_F(DialogTest, QuitWhileOpenEndsTheDialogAndStaysForTheOuterLoop) {
  // Nothing here calls EndDialog, so the quit message alone must end the loop, and the result is
  // 0.
  host.onPump = [](bool) { PostQuitMessage(4); };
  kestrova::UserAction nothing = action(K::MouseMove);
  nothing.x = -1000;
  host.actions.push_back(nothing);
  EXPECT_EQ(run(), 0);
  MSG msg;
  // The dialog's loop must leave WM_QUIT in the queue with its exit code, or the program's own
  // loop would never learn that it should stop.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_QUIT));
  EXPECT_EQ(msg.wParam, 4u);
}

TEST_F(DialogTest, DestroyingTheOwnerDuringTheLoopEndsTheDialogSafely) {
  host.onPump = [&](bool) {
    // The guard matters if the loop pumps again after the owner is gone.
    if (IsWindow(owner)) DestroyWindow(owner);
  };
  kestrova::UserAction nothing = action(K::MouseMove);
  nothing.x = -1000;
  host.actions.push_back(nothing);
  EXPECT_EQ(run(), IDCANCEL);
  EXPECT_FALSE(IsWindow(owner));
  EXPECT_FALSE(kestrova::win32::modalDialogOpen());
  // The host is still told of the closing, and only once, though no one pressed a button.
  EXPECT_EQ(host.closed, 1);
}

}  // namespace

// Templates in memory (DialogBoxIndirectParamA), written as a program writes them: the header, the
// menu, class and caption fields, the font, and items on DWORD boundaries.
class MemoryTemplate {
 public:
  // The item count is written as given and not compared with the items added later. The refusal
  // test depends on that when it declares 1000 items and writes none.
  MemoryTemplate(DWORD style, const char* caption, WORD items, short cx, short cy) {
    DLGTEMPLATE h{};
    h.style = style;
    h.cdit = items;
    h.cx = cx;
    h.cy = cy;
    raw(&h, sizeof h);
    // Two zero words: no menu, and the standard dialog class.
    word(0);
    word(0);
    text(caption);
    // The font fields exist only with DS_SETFONT. Written without it, they would be read as the
    // start of the first item.
    if (style & DS_SETFONT) {
      word(8);
      text("MS Shell Dlg");
    }
  }
  // `className` null: the predefined class `atom`; `creationData` bytes follow, as some
  // programs give a control.
  void item(WORD atom, const char* className, int id, const char* label, DWORD style, short x,
            short y, short cx, short cy, WORD creationData = 0) {
    while (bytes_.size() % 4) bytes_.push_back(0);
    DLGITEMTEMPLATE i{};
    i.style = style | WS_CHILD | WS_VISIBLE;
    i.x = x;
    i.y = y;
    i.cx = cx;
    i.cy = cy;
    // An id of -1 is stored as 0xFFFF, and the test below expects to read it back as -1.
    i.id = WORD(id);
    raw(&i, sizeof i);
    if (className) {
      text(className);
    } else {
      // 0xFFFF announces that a class number follows in place of a name.
      word(0xFFFF);
      word(atom);
    }
    text(label);
    // The size counts its own word too: 3 bytes of data are written as 5, and no data as 0.
    word(creationData ? WORD(creationData + 2) : 0);
    for (WORD b = 0; b < creationData; ++b) bytes_.push_back(0xEE);
  }
  void word(WORD w) { raw(&w, 2); }
  // Copies the bytes into whole DWORDs, rounding up: 5 bytes take 2. The pointer lasts until the
  // next get() or the end of this object, and items added afterwards are not in it.
  const DLGTEMPLATE* get() {
    words_.assign((bytes_.size() + 3) / 4, 0);
    std::memcpy(words_.data(), bytes_.data(), bytes_.size());
    return reinterpret_cast<const DLGTEMPLATE*>(words_.data());
  }

 private:
  void raw(const void* p, size_t n) {
    bytes_.insert(bytes_.end(), static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
  }
  // Widens each byte to a 16-bit character. The unsigned cast keeps bytes from 0x80 up from being
  // sign-extended, which would turn 0x80 into 0xFF80. An empty string is just the terminating
  // zero.
  void text(const char* s) {
    for (; *s; ++s) word(WORD(static_cast<unsigned char>(*s)));
    word(0);
  }
  // Items are padded by their offset from the start here, which stays right in words_ because that
  // copy begins on a DWORD boundary.
  std::vector<BYTE> bytes_;
  std::vector<DWORD> words_;  // DWORD-aligned, as a template must be
};

TEST_F(DialogTest, ATemplateInMemoryGivesTheDialogItDescribes) {
  MemoryTemplate t(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION, "In memory", 4, 160, 80);
  t.item(0x0082, nullptr, -1, "&Label:", SS_LEFT, 8, 8, 60, 10);
  t.item(0, "EDIT", 1003, "typed", 0, 8, 20, 100, 12, 3);  // odd-sized creation data, skipped
  t.item(0x0085, nullptr, kList, "", CBS_DROPDOWNLIST, 8, 36, 100, 60);
  t.item(0x0080, nullptr, IDOK, "OK", BS_DEFPUSHBUTTON, 55, 60, 50, 14);
  host.onPump = [](bool) {
    auto d = kestrova::win32::modalDialog();
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->caption, "In memory");
    // 160 units give 240 pixels and 80 give 130. This is the client area, without frame or
    // caption.
    EXPECT_EQ(d->client.width(), 160 * 6 / 4);
    EXPECT_EQ(d->client.height(), 80 * 13 / 8);
    ASSERT_EQ(d->controls.size(), 4u);
    const std::vector<std::tuple<std::string, int, std::string>> expected = {
        {"STATIC", -1, "&Label:"},
        {"EDIT", 1003, "typed"},
        {"COMBOBOX", kList, ""},
        {"BUTTON", IDOK, "OK"}};
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(d->controls[i].className, std::get<0>(expected[i]));
      EXPECT_EQ(d->controls[i].id, std::get<1>(expected[i]));
      EXPECT_EQ(d->controls[i].text, std::get<2>(expected[i]));
    }
    EXPECT_TRUE(d->controls[3].defaultButton);
    // Both rectangles share one origin, so the difference is the control's place in the dialog: 12
    // across, and 260 / 8 rounded down to 32.
    EXPECT_EQ(d->controls[1].rect.left - d->client.left, 8 * 6 / 4);
    EXPECT_EQ(d->controls[1].rect.top - d->client.top, 20 * 13 / 8);
    EndDialog(reinterpret_cast<HWND>(d->handle), 7);
  };
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, t.get(), owner, testDialogProc, 42), 7);
  EXPECT_EQ(dialogLog.initParam, 42);
}

TEST_F(DialogTest, ATemplateInMemoryThatCannotBeOneGivesMinusOneAndANote) {
  MemoryTemplate extended(0, "", 0, 10, 10);
  // Points into the template's own storage, which the two writes below patch. Another get() on it
  // would rebuild the storage and undo them.
  const DLGTEMPLATE* ex = extended.get();
  const_cast<WORD*>(reinterpret_cast<const WORD*>(ex))[0] = 1;  // DLGTEMPLATEEX: 1, 0xFFFF
  const_cast<WORD*>(reinterpret_cast<const WORD*>(ex))[1] = 0xFFFF;
  MemoryTemplate crowded(WS_POPUP, "Too many", 1000, 10, 10);
  MemoryTemplate unknown(WS_POPUP, "Unknown class", 1, 10, 10);
  // 0x0099 is 153, the number the note is expected to name.
  unknown.item(0x0099, nullptr, 5, "?", 0, 0, 0, 10, 10);
  const std::vector<std::pair<const DLGTEMPLATE*, std::string>> cases = {
      {nullptr, "no template"},
      {ex, "DLGTEMPLATEEX"},
      {crowded.get(), "1000 items"},
      {unknown.get(), "unknown class atom 153"}};
  for (const auto& [tmpl, why] : cases) {
    SCOPED_TRACE(why);
    // Cleared for each case so that the single note counted below belongs to this call.
    kestrova::machine().log.clear();
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, tmpl, owner, testDialogProc, 0), -1);
    const auto notes = kestrova::machine().log.ofKind("note");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0]["text"].get<std::string>().find(why), std::string::npos) << notes[0];
  }
  EXPECT_TRUE(dialogLog.messages.empty()) << "a refused template builds nothing";
  EXPECT_TRUE(IsWindowEnabled(owner));
}

// A resource is found by kind and number together: 144 exists as a dialog but not as a menu. The
// string "#144" means the same as the number, and a null module answers like the program's own.
TEST_F(DialogTest, FindResourceAnswersByKindAndNumber) {
  const struct {
    LPCSTR name, type;
    bool found;
  } cases[] = {{MAKEINTRESOURCEA(144), RT_DIALOG, true},
               {MAKEINTRESOURCEA(145), RT_DIALOG, false},
               {MAKEINTRESOURCEA(144), RT_MENU, false},
               {"#144", RT_DIALOG, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(FindResourceA(nullptr, c.name, c.type) != nullptr, c.found);
    EXPECT_EQ(FindResourceA(GetModuleHandleA(nullptr), c.name, c.type) != nullptr, c.found);
  }
  EXPECT_TRUE(kestrova::machine().log.ofKind("note").empty()) << "not finding is an answer";
}
