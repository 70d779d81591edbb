// Menu item texts as the host shows them: the label with its access letter ('&') taken out and
// the key hint after the tab split off, and the bar item a letter opens.
// Not here: drawing (menus_on_screen.h) or moving through menus (menu_tracker.h).
#pragma once

#include <cstddef>
#include <vector>

#include "../../win32/host_view.h"

namespace kestrova::sdl {

// Splits "E&xit\tEsc" into label "Exit" and hint "Esc"; writes at most size-1 characters each.
// Returns the mnemonic letter in upper case, or 0.
char menuLabel(const std::string& text, char* label, size_t labelSize, char* hint, size_t hintSize);

// The index of the menu bar item whose mnemonic is `letter` (upper case), or -1.
int menuIndexForMnemonic(const std::vector<win32::MenuItemView>& items, char letter);

}  // namespace kestrova::sdl
