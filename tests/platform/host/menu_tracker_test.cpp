/*
 * Runs MenuTracker through scripted keys, hovers and clicks on a small menu tree and checks where
 * it ends up. A test starts the tracker on a bar or a single popup, then feeds it input; keys and
 * clicks return a MenuOutcome that says whether tracking is over and which command was chosen.
 * While tracking goes on, the state is read back as the current title and the lit item of each
 * open level.
 */
#include "platform/host/sdl/menu_tracker.h"

#include <gtest/gtest.h>

namespace kestrova::sdl {
namespace {

using Item = win32::MenuItemView;

// The id is what the tracker reports as chosen. It is separate from the item's index: Go has id 1
// but index 0.
Item command(const char* text, uint32_t id, bool grayed = false) {
  Item i;
  i.text = text;
  i.id = id;
  i.grayed = grayed;
  return i;
}
// A separator still takes up an index in its menu, so the items after it count from there.
Item separator() {
  Item i;
  i.separator = true;
  return i;
}
// An item with a non-empty popup list opens a further level. The same shape serves for bar titles
// and for submenus.
Item popup(const char* text, std::vector<Item> items) {
  Item i;
  i.text = text;
  i.popup = std::move(items);
  return i;
}

// File: Go, -, Gray (greyed), More > (Deep), Exit;  View: Full screen;  Help: About.
const std::vector<Item> kBar = {
    popup("&File", {command("&Go\tF5", 1), separator(), command("G&ray", 2, true),
                    popup("&More", {command("&Deep", 3)}), command("E&xit", 4)}),
    popup("&View", {command("&Full screen", 5)}),
    popup("&Help", {command("&About", 6)}),
};

enum class Op { Key, HoverTitle, HoverItem, ClickTitle, ClickItem, ClickOutside };
// Which fields matter depends on op. ClickOutside needs none, so its steps rely on the defaults.
struct Step {
  Op op;
  MenuKey key = MenuKey::Other;
  int a = 0, b = 0;  // the title; or the level and the item; or the letter (a)
};
// The letter travels in a, and the test loop casts it back to char.
Step key(MenuKey k, char letter = 0) {
  return Step{Op::Key, k, letter, 0};
}

// A -1 in lit is an open level with nothing lit. An empty lit means that no menu is open and just
// the title is lit.
struct State {
  int title;
  std::vector<int> lit;  // the lit item of each open level
};

// A chosen of 0 means no command, so done with 0 is a menu left without a choice. Rows that end
// with done leave end empty, as it is not compared.
struct Case {
  const char* what;
  int open;       // startBar's menu to open, -1: only light the first title
  bool keyboard;  // started from the keyboard
  std::vector<Step> steps;
  State end;  // where the tracker is after the steps (when not done)
  bool done;
  uint32_t chosen;
};

TEST(MenuTracker, MovesThroughMenusAsWindowsUsersExpect) {
  using K = MenuKey;
  // File's items have the indices Go 0, separator 1, Gray 2, More 3 and Exit 4. A keyboard start
  // lights item 0, so Down goes to 2 and Down again to 3; Right then opens the submenu with its
  // first item lit, giving {3, 0}. A mouse start lights nothing, hence the -1 entries.
  const Case cases[] = {
      {"F10 lights the first title only", -1, true, {}, {0, {}}, false, 0},
      {"Right moves between lit titles, Down opens",
       -1,
       true,
       {key(K::Right), key(K::Down)},
       {1, {0}},
       false,
       0},
      {"Left and Right keep a menu open",
       -1,
       true,
       {key(K::Down), key(K::Right), key(K::Right)},
       {2, {0}},
       false,
       0},
      {"Left wraps to the last title", -1, true, {key(K::Left)}, {2, {}}, false, 0},
      {"Down skips separators, not greyed items",
       0,
       true,
       {key(K::Down), key(K::Down)},
       {0, {3}},
       false,
       0},
      {"Up wraps to the last item", 0, true, {key(K::Up)}, {0, {4}}, false, 0},
      {"Enter chooses", 0, true, {key(K::Enter)}, {}, true, 1},
      {"a greyed item is lit but not chosen",
       0,
       true,
       {key(K::Down), key(K::Enter)},
       {0, {2}},
       false,
       0},
      {"Right opens a submenu, Left closes it",
       0,
       true,
       {key(K::Down), key(K::Down), key(K::Right)},
       {0, {3, 0}},
       false,
       0},
      {"... and Left closes only the submenu",
       0,
       true,
       {key(K::Down), key(K::Down), key(K::Right), key(K::Left)},
       {0, {3}},
       false,
       0},
      {"Enter in a submenu chooses there",
       0,
       true,
       {key(K::Down), key(K::Down), key(K::Right), key(K::Enter)},
       {},
       true,
       3},
      {"Esc closes one level at a time",
       0,
       true,
       {key(K::Down), key(K::Down), key(K::Right), key(K::Escape)},
       {0, {3}},
       false,
       0},
      {"Esc on an open menu leaves its title lit", 0, true, {key(K::Escape)}, {0, {}}, false, 0},
      {"Esc on a lit title leaves", -1, true, {key(K::Escape)}, {}, true, 0},
      {"Alt or F10 again leaves at once", 0, true, {key(K::Leave)}, {}, true, 0},
      {"a letter opens the menu it names", -1, true, {key(K::Letter, 'h')}, {2, {0}}, false, 0},
      {"a letter in a menu chooses its item", 0, true, {key(K::Letter, 'x')}, {}, true, 4},
      {"a letter of a greyed item chooses nothing",
       0,
       true,
       {key(K::Letter, 'r')},
       {0, {2}},
       false,
       0},
      {"a letter nobody has does nothing", 0, true, {key(K::Letter, 'q')}, {0, {0}}, false, 0},
      {"a click opens a menu with nothing lit", 1, false, {}, {1, {-1}}, false, 0},
      {"hovering lights items",
       0,
       false,
       {Step{Op::HoverItem, K::Other, 0, 4}},
       {0, {4}},
       false,
       0},
      {"hovering a separator lights nothing",
       0,
       false,
       {Step{Op::HoverItem, K::Other, 0, 1}},
       {0, {-1}},
       false,
       0},
      {"hovering a submenu opens it",
       0,
       false,
       {Step{Op::HoverItem, K::Other, 0, 3}},
       {0, {3, -1}},
       false,
       0},
      {"dragging across the bar switches menus",
       0,
       false,
       {Step{Op::HoverTitle, K::Other, 2, 0}},
       {2, {-1}},
       false,
       0},
      {"a click on an item chooses it",
       0,
       false,
       {Step{Op::ClickItem, K::Other, 0, 4}},
       {},
       true,
       4},
      {"a click on a greyed item does nothing",
       0,
       false,
       {Step{Op::ClickItem, K::Other, 0, 2}},
       {0, {2}},
       false,
       0},
      {"a click on the open title closes the menus",
       0,
       false,
       {Step{Op::ClickTitle, K::Other, 0, 0}},
       {},
       true,
       0},
      {"a click on another title opens it",
       0,
       false,
       {Step{Op::ClickTitle, K::Other, 1, 0}},
       {1, {-1}},
       false,
       0},
      {"a click elsewhere leaves", 0, false, {Step{Op::ClickOutside}}, {}, true, 0},
  };
  for (const Case& c : cases) {
    MenuTracker t;
    // kBar lasts for the whole program, so the pointer stays valid for as long as the tracker may
    // need it.
    t.startBar(&kBar, c.open, c.keyboard);
    // Rows without steps, or with hovers alone, compare this default outcome, so it has to mean
    // not done and nothing chosen.
    MenuOutcome out;
    for (const Step& s : c.steps) {
      switch (s.op) {
        case Op::Key:
          out = t.key(s.key, char(s.a));
          break;
        case Op::HoverTitle:
          // A hover can open or switch menus but never ends tracking here, so out keeps its
          // earlier value.
          t.hoverTitle(s.a);
          break;
        case Op::HoverItem:
          t.hoverItem(s.a, s.b);
          break;
        case Op::ClickTitle:
          out = t.clickTitle(s.a);
          break;
        case Op::ClickItem:
          out = t.clickItem(s.a, s.b);
          break;
        case Op::ClickOutside:
          out = t.clickOutside();
          break;
      }
      // Placed after the switch, this break ends the step loop: a finished tracker gets no more
      // input.
      if (out.done) break;
    }
    EXPECT_EQ(out.done, c.done) << c.what;
    EXPECT_EQ(out.chosen, c.chosen) << c.what;
    if (c.done) continue;
    EXPECT_EQ(t.title(), c.end.title) << c.what;
    // One entry is collected per open level, so comparing the vectors checks the depth as well as
    // the lit items.
    std::vector<int> lit;
    for (int level = 0; level < t.levels(); ++level) lit.push_back(t.litItem(level));
    EXPECT_EQ(lit, c.end.lit) << c.what;
  }
}

TEST(MenuTracker, APopupMenuHasNoBar) {
  const std::vector<Item> items = {command("&Stop", 1), separator(), command("E&xit", 2)};
  MenuTracker t;
  t.startPopup(&items, false);
  ASSERT_EQ(t.levels(), 1);
  EXPECT_EQ(t.litItem(0), -1) << "opened by the mouse: nothing lit";
  // With nothing lit, the first Down goes to item 0 and not past it.
  EXPECT_FALSE(t.key(MenuKey::Down).done);
  EXPECT_EQ(t.litItem(0), 0);
  EXPECT_FALSE(t.key(MenuKey::Right).done) << "no titles to move to";
  EXPECT_EQ(t.levels(), 1);
  // The letter is matched against the marked one: 'x' finds "E&xit" and chooses its id 2, although
  // Stop is the lit item.
  MenuOutcome out = t.key(MenuKey::Letter, 'x');
  EXPECT_TRUE(out.done);
  EXPECT_EQ(out.chosen, 2u);
  // The same tracker is started again after it finished, so startPopup has to replace what the
  // earlier run left behind.
  t.startPopup(&items, true);
  EXPECT_TRUE(t.key(MenuKey::Escape).done) << "Esc closes the only level: the popup is gone";
}

}  // namespace
}  // namespace kestrova::sdl
