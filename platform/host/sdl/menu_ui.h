// Texts with access letters as the host shows them (menu items, dialog controls): the '&'
// markers taken out ("&&" is an ampersand), the access letter and its place, and for menu items
// the key hint after the tab split off; and the bar item a letter opens.
// Not here: drawing (menus_on_screen.h) or moving through menus (menu_tracker.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "../../win32/host_view.h"

namespace kestrova::sdl {

struct AccessLabel {
  std::string text;     // as shown
  std::string hint;     // a menu item's key hint ("Esc" of "E&xit\tEsc"), or empty
  int mnemonicAt = -1;  // index in text of the access letter, or -1
  char mnemonic = 0;    // that letter in upper case, or 0
};

// The first '&' not doubled marks the access letter. With splitHint (menu items) the text ends at
// the first tab and the rest is the hint; without it a tab is text like any other.
AccessLabel accessLabel(const std::string& raw, bool splitHint);
// The same into `out`, reusing the room its strings have: what the hosts' per-frame drawing uses.
void accessLabel(const std::string& raw, bool splitHint, AccessLabel& out);

// Splits "E&xit\tEsc" into label "Exit" and hint "Esc"; writes at most size-1 characters each.
// Returns the mnemonic letter in upper case, or 0.
char menuLabel(const std::string& text, char* label, size_t labelSize, char* hint, size_t hintSize);

// The index of the menu bar item whose mnemonic is `letter` (upper case), or -1.
int menuIndexForMnemonic(const std::vector<win32::MenuItemView>& items, char letter);

}  // namespace kestrova::sdl
