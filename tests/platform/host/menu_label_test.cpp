/*
 * Checks how a raw menu or dialog text is split into visible text, key hint and access letter, and
 * how that letter then selects a bar item. menuLabel writes into buffers the caller provides,
 * while accessLabel returns strings and also the letter's position.
 */
#include "platform/host/sdl/menu_ui.h"

#include <gtest/gtest.h>

namespace kestrova::sdl {
namespace {

// The mnemonic is expected in upper case whatever the text holds, and 0 means there is none.
struct LabelCase {
  std::string text;
  std::string label;
  std::string hint;
  char mnemonic;
};

TEST(MenuLabel, MarkersAndKeyHintsAreSplitOff) {
  const LabelCase cases[] = {
      {"E&xit\tEsc", "Exit", "Esc", 'X'},
      {"&File", "File", "", 'F'},
      {"&Change device...\tF2", "Change device...", "F2", 'C'},
      {"Fish && &chips", "Fish & chips", "", 'C'},
      {"No mnemonic", "No mnemonic", "", 0},
      {"Trailing &", "Trailing ", "", 0},
      {"", "", "", 0},
  };
  for (const LabelCase& c : cases) {
    char label[64], hint[16];
    char m = menuLabel(c.text, label, sizeof label, hint, sizeof hint);
    EXPECT_EQ(std::string(label), c.label) << c.text;
    EXPECT_EQ(std::string(hint), c.hint) << c.text;
    EXPECT_EQ(m, c.mnemonic) << c.text;
  }
}

// The access letter's place is what the underline is drawn under; dialog texts keep their tabs.
TEST(AccessLabel, LetterAndItsPlaceWithAndWithoutTheKeyHint) {
  // mnemonicAt indexes the text after the markers are removed, with -1 for no letter. In "Fish &&
  // &chips" the double marker becomes one '&', which puts the 'c' at 7.
  struct Case {
    std::string raw;
    bool splitHint;
    std::string text, hint;
    int mnemonicAt;
    char mnemonic;
  };
  // The first marker wins, though later ones are removed too. When the hint is split off, markers
  // are read only before the tab, so "b &c" keeps its '&'.
  const Case cases[] = {
      {"Fish && &chips", true, "Fish & chips", "", 7, 'C'},
      {"Run in a &window", false, "Run in a window", "", 9, 'W'},
      {"&&&Both", false, "&Both", "", 1, 'B'},
      {"&One &Two", false, "One Two", "", 0, 'O'},
      {"a\tb &c", false, "a\tb c", "", 4, 'C'},
      {"a\tb &c", true, "a", "b &c", -1, 0},
      {"Menu&\tF2", true, "Menu", "F2", -1, 0},
      {"Trailing &", false, "Trailing ", "", -1, 0},
  };
  for (const Case& c : cases) {
    const AccessLabel l = accessLabel(c.raw, c.splitHint);
    EXPECT_EQ(l.text, c.text) << c.raw;
    EXPECT_EQ(l.hint, c.hint) << c.raw;
    EXPECT_EQ(l.mnemonicAt, c.mnemonicAt) << c.raw;
    EXPECT_EQ(l.mnemonic, c.mnemonic) << c.raw;
  }
}

TEST(MenuLabel, LongTextIsCutToTheBuffer) {
  // Both sizes include the terminator, which leaves room for four and two characters. The '&'
  // takes up no space in the label.
  char label[5], hint[3];
  menuLabel("&Abcdefgh\tCtrl+X", label, sizeof label, hint, sizeof hint);
  EXPECT_EQ(std::string(label), "Abcd");
  EXPECT_EQ(std::string(hint), "Ct");
}

TEST(MenuLabel, MnemonicFindsTheBarItem) {
  std::vector<win32::MenuItemView> bar(3);
  bar[0].text = "&File";
  bar[1].text = "&Edit";
  bar[1].grayed = true;
  bar[2].text = "&Options";
  EXPECT_EQ(menuIndexForMnemonic(bar, 'F'), 0);
  EXPECT_EQ(menuIndexForMnemonic(bar, 'O'), 2);
  EXPECT_EQ(menuIndexForMnemonic(bar, 'E'), -1) << "a grayed menu does not open";
  EXPECT_EQ(menuIndexForMnemonic(bar, 'Z'), -1);
}

}  // namespace
}  // namespace kestrova::sdl
