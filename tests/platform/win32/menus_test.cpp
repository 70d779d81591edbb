// Resources, menus and accelerators: keys turned into commands, the popup menu's loop delivering
// its command, the menu bar's loop, and missing resources giving null handles that every call
// accepts.
#include <gtest/gtest.h>

#include <resource_tables.h>

#include "platform/win32/host_view.h"
#include "win32_test_support.h"

using namespace win32test;
using K = kestrova::UserAction::Kind;

namespace {

// Menu 141 is the window's bar and 142 a container for one popup. The accelerator on F9 names
// 40009, the grayed item of menu 141, so that key tests a disabled command. The entry for 'x' has
// no FVIRTKEY and so matches a character, case included, not a key.
const resources::Registrar kTables({
    .menus = {{.id = 141,
               .items = {resources::popup("&File",
                                          {resources::item("&Go", 40001), resources::separator(),
                                           resources::item("&Gray", 40009, MF_GRAYED),
                                           resources::item("E&xit", 40006)}),
                         resources::popup("&View", {resources::item("&Full screen", 40003)})}},
              {.id = 142, .items = {resources::popup("", {resources::item("&Stop", 40004)})}}},
    .accelerators = {{.id = 113,
                      .entries = {{FVIRTKEY, VK_F2, 40002},
                                  {FVIRTKEY | FALT, VK_RETURN, 40003},
                                  {FVIRTKEY | FCONTROL, 'S', 40005},
                                  {0, 'x', 40006},
                                  {FVIRTKEY, VK_F9, 40009}}}},
});

// A window with menu 141 and accelerator table 113. Keys and choices go in as user actions,
// runQueue() plays the program's part, and commands() tells what came out.
class MenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kestrova::machine().reset();
    kestrova::machine().setHost(&host);
    received().clear();
    handler() = nullptr;
    registerRecordingClass();
    // The menu is handed over at creation, and the accelerator tests need it: a command whose item
    // is grayed in the window's menu is not sent.
    window = CreateWindowExA(0, "Recorder", "M", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300,
                             nullptr, LoadMenuA(nullptr, MAKEINTRESOURCEA(141)), nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ValidateRect(window, nullptr);
    accel = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(113));
    ASSERT_NE(accel, nullptr);
    // Creation sends messages of its own, which would disturb the counts and sequences.
    received().clear();
  }
  void TearDown() override { kestrova::machine().setHost(nullptr); }

  // The program's loop: accelerators first, then translation and dispatch, until the queue is
  // empty.
  void runQueue() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // PeekMessageA returns TRUE for WM_QUIT too, so unlike a GetMessageA loop this one must look
      // for it.
      if (msg.message == WM_QUIT) break;
      // A key that became a command must go no further, or the window would get both the command
      // and the key.
      if (TranslateAcceleratorA(window, accel, &msg)) continue;
      // Posts the WM_CHAR, which then passes through this same loop. That is how an accelerator
      // defined by character gets its chance.
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  // Keeps the whole wParam, because its high word tells the source: 1 for an accelerator, 0 for a
  // menu.
  std::vector<WPARAM> commands() {
    std::vector<WPARAM> out;
    for (const Received& r : received())
      if (r.msg == WM_COMMAND) out.push_back(r.wp);
    return out;
  }
  ScriptHost host;
  HWND window = nullptr;
  HACCEL accel = nullptr;
};

TEST_F(MenusTest, AcceleratorsTurnKeysIntoCommands) {
  // The modifiers say what is held during the key press. An empty expected list means that no
  // WM_COMMAND may arrive, whether or not the key itself reaches the window.
  struct Case {
    int vk;
    bool alt, ctrl, shift;
    std::vector<WPARAM> expected;
    bool reachesWindow;  // the key message itself is dispatched
  } cases[] = {
      {VK_F2, false, false, false, {MAKEWPARAM(40002, 1)}, false},
      {VK_RETURN, true, false, false, {MAKEWPARAM(40003, 1)}, false},
      {'S', false, true, false, {MAKEWPARAM(40005, 1)}, false},
      {'X', false, false, false, {MAKEWPARAM(40006, 1)}, true},  // through its character
      {VK_RETURN, false, false, false, {}, true},  // Enter without Alt is not Alt+Enter
      {VK_F2, false, false, true, {}, true},       // modifiers must match exactly
      {VK_F9, false, false, false, {}, false},     // used up: its menu item is grayed
  };
  for (const Case& c : cases) {
    // The cases share one window, so each must start from an empty record.
    received().clear();
    kestrova::UserAction key = action(K::KeyPress);
    key.vk = c.vk;
    key.alt = c.alt;
    key.ctrl = c.ctrl;
    key.shift = c.shift;
    kestrova::applyUserAction(key);
    runQueue();
    EXPECT_EQ(commands(), c.expected) << "vk " << c.vk;
    // With Alt held the key arrives as WM_SYSKEYDOWN, so both kinds are counted. For 'X' the key
    // goes through, and only the character after it is turned into a command.
    bool keyDownSeen = countOf(WM_KEYDOWN) + countOf(WM_SYSKEYDOWN) > 0;
    EXPECT_EQ(keyDownSeen, c.reachesWindow) << "vk " << c.vk;
  }
}

// F2 is an entry of the loaded table, so in the first call only the null table stops the
// translation.
TEST_F(MenusTest, NullAcceleratorTableTranslatesNothing) {
  MSG msg{window, WM_KEYDOWN, VK_F2, 1, 0, {}};
  EXPECT_EQ(TranslateAcceleratorA(window, nullptr, &msg), 0);
  EXPECT_EQ(TranslateAcceleratorA(window, accel, nullptr), 0);
}

// The high word of the command is 0, which sets it apart from the same command 40003 given by
// Alt+Enter, whose high word is 1.
TEST_F(MenusTest, MenuBarChoiceRunsTheMenuLoopThenPostsTheCommand) {
  kestrova::UserAction choose = action(K::Menu);
  choose.id = 40003;
  kestrova::applyUserAction(choose);
  runQueue();
  EXPECT_EQ(
      sequence({WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_EXITMENULOOP, WM_COMMAND}),
      (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_EXITMENULOOP,
                         WM_COMMAND}));
  EXPECT_EQ(commands(), (std::vector<WPARAM>{MAKEWPARAM(40003, 0)}));
}

// 40009 exists but is grayed, and 12345 is in no menu. In both cases the loop must still be
// entered and left once, so that a program that pauses in it is sure to resume.
TEST_F(MenusTest, ChoosingAGrayedOrMissingItemGivesNoCommand) {
  for (int id : {40009, 12345}) {
    received().clear();
    kestrova::UserAction choose = action(K::Menu);
    choose.id = id;
    kestrova::applyUserAction(choose);
    runQueue();
    EXPECT_EQ(countOf(WM_ENTERMENULOOP), 1u);
    EXPECT_EQ(countOf(WM_EXITMENULOOP), 1u);
    EXPECT_TRUE(commands().empty()) << id;
  }
}

TEST_F(MenusTest, TrackPopupMenuExDeliversTheChosenCommand) {
  HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(142));
  // Menu 142 itself only holds the popup; what can be tracked is the submenu at position 0.
  HMENU sub = GetSubMenu(menu, 0);
  ASSERT_NE(sub, nullptr);
  kestrova::UserAction choose = action(K::Menu);
  choose.id = 40004;
  // Queued before the call, because TrackPopupMenuEx runs its own loop and returns only when the
  // menu has closed.
  host.actions.push_back(choose);
  EXPECT_TRUE(TrackPopupMenuEx(sub, TPM_VERTICAL, 30, 40, window, nullptr));
  EXPECT_EQ(sequence({WM_ENTERMENULOOP, WM_EXITMENULOOP}),
            (std::vector<UINT>{WM_ENTERMENULOOP, WM_EXITMENULOOP}));
  EXPECT_TRUE(commands().empty()) << "the command comes after the loop, through the queue";
  runQueue();
  EXPECT_EQ(commands(), (std::vector<WPARAM>{MAKEWPARAM(40004, 0)}));
}

// The paint is made due before the menu opens and counted before runQueue() is called, so it can
// only have been dispatched by the popup's loop. The handler returns false, which leaves
// validation to default processing and keeps the count at 1.
TEST_F(MenusTest, PopupDispatchesOtherMessagesWhileOpenAndAnyOtherActionDismissesIt) {
  HMENU sub = GetSubMenu(LoadMenuA(nullptr, MAKEINTRESOURCEA(142)), 0);
  InvalidateRect(window, nullptr, FALSE);
  int paintsWhileOpen = 0;
  handler() = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_PAINT) ++paintsWhileOpen;
    return false;
  };
  kestrova::UserAction key = action(K::KeyPress);
  key.vk = VK_ESCAPE;
  host.actions.push_back(key);
  // Without TPM_RETURNCMD the result tells that the menu was shown, not that something was chosen,
  // so it is TRUE after Esc too.
  EXPECT_TRUE(TrackPopupMenuEx(sub, TPM_VERTICAL, 30, 40, window, nullptr));
  EXPECT_EQ(paintsWhileOpen, 1);
  runQueue();
  EXPECT_TRUE(commands().empty());
}

// With TPM_RETURNCMD the return value is the item's id. Posting the command as well would make the
// program carry it out twice.
TEST_F(MenusTest, ReturnCmdGivesTheChoiceWithoutPosting) {
  HMENU sub = GetSubMenu(LoadMenuA(nullptr, MAKEINTRESOURCEA(142)), 0);
  kestrova::UserAction choose = action(K::Menu);
  choose.id = 40004;
  host.actions.push_back(choose);
  EXPECT_EQ(TrackPopupMenuEx(sub, TPM_RETURNCMD, 0, 0, window, nullptr), 40004);
  runQueue();
  EXPECT_TRUE(commands().empty());
}

// The null menu is passed on from call to call, as a program that does not check its handles would
// do. The notes are compared as a full list in call order, so a new call that makes a note must be
// added there as well.
TEST_F(MenusTest, MissingResourcesGiveNullHandlesThatEveryCallAccepts) {
  HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(999));
  EXPECT_EQ(menu, nullptr);
  EXPECT_EQ(GetSubMenu(menu, 0), nullptr);
  EXPECT_FALSE(TrackPopupMenuEx(GetSubMenu(menu, 0), TPM_VERTICAL, 0, 0, window, nullptr));
  EXPECT_EQ(LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(999)), nullptr);
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(999)), nullptr);
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(999), window, nullptr, 0), -1);
  EXPECT_FALSE(DestroyMenu(menu));
  HWND plain = CreateWindowExA(0, "Recorder", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr,
                               menu, nullptr, nullptr);
  RECT r;
  GetClientRect(plain, &r);
  // 300 less a 4-pixel border at top and bottom and a 19-pixel caption is 273; a menu bar would
  // take more away.
  EXPECT_EQ(r.bottom, 273) << "no menu bar";
  EXPECT_EQ(kestrova::machine().log.noteIds(),
            (std::vector<std::string>{"no_menu", "no_accelerator_table", "no_icon",
                                      "no_dialog_template"}));
}

// The count of 4 for the first popup includes its separator. The bar has positions 0 and 1, so 2
// is the first one past its end.
TEST_F(MenusTest, SubMenusAreReachedByPosition) {
  HMENU menu = GetMenu(window);
  EXPECT_EQ(GetMenuItemCount(menu), 2);
  HMENU file = GetSubMenu(menu, 0);
  EXPECT_EQ(GetMenuItemCount(file), 4);
  EXPECT_EQ(GetMenuItemID(file, 0), 40001u);
  EXPECT_EQ(GetSubMenu(menu, 2), nullptr);
  EXPECT_EQ(GetSubMenu(file, 0), nullptr) << "an item, not a popup";
}

// This and the next registrar use the same numbers, 101 and 300, on purpose. Objects in one source
// file are built in the order of their definition, so kLater registers second; swapping the two
// would turn the expected result round.
const resources::Registrar kFirst({.icons = {{.id = 101}},
                                   .menus = {{.id = 300, .items = {resources::item("Old", 1)}}}});
const resources::Registrar kLater({.icons = {{.id = 101, .size = 1, .argb = {0xFF0000FF}}},
                                   .menus = {{.id = 300, .items = {resources::item("New", 2)}}}});

// "#300" is the text form of the number 300, so both loads must find the same resource. The null
// module and the program's own handle are treated alike, while any other module finds nothing.
TEST_F(MenusTest, ResourcesAreFoundByNumberAndTheLaterRegistrationWins) {
  HMENU byNumber = LoadMenuA(nullptr, MAKEINTRESOURCEA(300));
  HMENU byText = LoadMenuA(GetModuleHandleA(nullptr), "#300");
  EXPECT_EQ(GetMenuItemID(byNumber, 0), 2u);
  EXPECT_EQ(GetMenuItemID(byText, 0), 2u);
  EXPECT_NE(byNumber, byText) << "every load is a menu of its own";
  EXPECT_EQ(LoadMenuA(reinterpret_cast<HINSTANCE>(uintptr_t(0x10000000)), MAKEINTRESOURCEA(300)),
            nullptr)
      << "another module has no resources";

  WNDCLASSA wc{};
  wc.lpfnWndProc = recordingProc;
  // The icon is given to the class only. The window created below has none of its own, so
  // windowIcon() must get it from there.
  wc.hIcon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101));
  wc.lpszClassName = "WithIcon";
  ASSERT_NE(wc.hIcon, nullptr);
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND w = CreateWindowExA(0, "WithIcon", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr,
                           nullptr, nullptr);
  auto icon = kestrova::win32::windowIcon(reinterpret_cast<uintptr_t>(w));
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->size, 1);
  EXPECT_EQ(icon->argb, (std::vector<uint32_t>{0xFF0000FF}));
}

}  // namespace

// Keys as Windows sends them: F10, Alt and Alt with a key are system keys; F10 and a lone Alt
// enter the menu bar's loop on their release, Alt+letter opens the menu it names, and nothing
// pressed in the loop reaches the program as a key. The loop is left with Esc (scripts) or a
// Menu action (the host's answer).
TEST_F(MenusTest, SystemKeysAndTheMenuBarLoop) {
  auto key = [](K kind, int vk, bool alt = false) {
    kestrova::UserAction a = action(kind);
    a.vk = vk;
    a.alt = alt;
    return a;
  };
  // An id of 0 leaves the menu without choosing anything.
  kestrova::UserAction leave = action(K::Menu);
  leave.id = 0;
  // 40001 is in the first popup, yet it is also used after Alt+V, which opens the second: the
  // choice is made by id, whichever popup is open.
  kestrova::UserAction choose = action(K::Menu);
  choose.id = 40001;
  // The last two members have defaults, so a case names them only when it expects a close or a
  // note.
  struct Case {
    const char* what;
    std::vector<kestrova::UserAction> actions;
    std::vector<UINT> keys;  // the key messages the program gets, in order
    bool loop;               // the menu bar's loop ran
    std::vector<WPARAM> commands;
    bool closes = false;
    const char* note = nullptr;  // a note the window system makes
  };
  // Keys pressed inside the menu's loop are missing from the expected lists: after F10, neither
  // Esc nor the arrows appear. For Alt+Enter the press of Enter is missing because the accelerator
  // used it up, which leaves the press of Alt and two releases. Alt+F4 has no release, as the
  // window is gone by then.
  const Case cases[] = {
      {"F10, then Esc",
       {key(K::KeyPress, VK_F10), key(K::KeyPress, VK_ESCAPE)},
       {WM_SYSKEYDOWN, WM_SYSKEYUP},
       true,
       {}},
      {"Alt alone, then a choice",
       {key(K::KeyDown, VK_MENU, true), key(K::KeyUp, VK_MENU), choose},
       {WM_SYSKEYDOWN, WM_SYSKEYUP},
       true,
       {MAKEWPARAM(40001, 0)}},
      {"F10, then keys that only move through the menus",
       {key(K::KeyPress, VK_F10), key(K::KeyPress, VK_RIGHT), key(K::KeyPress, VK_DOWN),
        key(K::KeyPress, 'Q'), leave},
       {WM_SYSKEYDOWN, WM_SYSKEYUP},
       true,
       {}},
      {"Alt+letter of a menu",
       {key(K::KeyPress, 'V', true), choose},
       {WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP},
       true,
       {MAKEWPARAM(40001, 0)}},
      {"Alt+letter no menu has",
       {key(K::KeyPress, 'Q', true)},
       {WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP},
       false,
       {},
       false,
       "menu: no menu of the bar has the access letter q"},
      {"Alt held over Alt+Enter: an accelerator, and the release does not enter the bar",
       {key(K::KeyDown, VK_MENU, true), key(K::KeyPress, VK_RETURN, true), key(K::KeyUp, VK_MENU)},
       {WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSKEYUP},
       false,
       {MAKEWPARAM(40003, 1)}},
      {"Alt+F4 closes", {key(K::KeyPress, VK_F4, true)}, {WM_SYSKEYDOWN}, false, {}, true},
      {"a plain key stays a plain key",
       {key(K::KeyPress, 'Q')},
       {WM_KEYDOWN, WM_CHAR, WM_KEYUP},
       false,
       {}},
  };
  for (const Case& c : cases) {
    // Gives each case a new machine, window and record. The case with Alt+F4 destroys its window,
    // so the one after it could not go on with the same state.
    SetUp();
    // The program's loop: one action at a time; once it is in the menu bar's loop, that loop
    // takes the rest of them itself.
    host.actions.assign(c.actions.begin(), c.actions.end());
    // runQueue() may itself empty host.actions, when a dispatched message enters the menu's loop,
    // so the list is tested again on every turn.
    while (!host.actions.empty()) {
      host.pump(false);
      runQueue();
    }
    runQueue();
    EXPECT_EQ(sequence({WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR}),
              c.keys)
        << c.what;
    EXPECT_EQ(countOf(WM_ENTERMENULOOP), c.loop ? 1u : 0u) << c.what;
    EXPECT_EQ(countOf(WM_EXITMENULOOP), c.loop ? 1u : 0u) << c.what;
    EXPECT_EQ(commands(), c.commands) << c.what;
    EXPECT_EQ(countOf(WM_CLOSE), c.closes ? 1u : 0u) << c.what;
    if (c.note) {
      bool found = false;
      // Looks through all notes for the exact text, as other notes may have been made before it.
      for (const auto& e : kestrova::machine().log.ofKind("note")) found |= e["text"] == c.note;
      EXPECT_TRUE(found) << c.what << ": no note \"" << c.note << "\"";
    }
  }
}
