#include "platform/host/sdl/menu_ui.h"

#include <gtest/gtest.h>

namespace kestrova::sdl {
namespace {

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

TEST(MenuLabel, LongTextIsCutToTheBuffer) {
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
