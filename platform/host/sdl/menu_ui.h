// The program's menus drawn by the host with Dear ImGui: the menu bar above the client area and
// the popup menu TrackPopupMenuEx shows.
//
// Use inside an ImGui frame of the program's window: drawMenuBar(items, height, ...) and
// drawPopup(popup, x, y, ...). A choice appends a Menu action with the item's id; a popup closed
// without a choice appends Menu with id 0. Keyboard: openMenuBarByKey opens the first menu (Alt
// alone, F10) or the menu whose mnemonic is `letter` (Alt+letter); arrows, Enter and Esc work
// through ImGui's keyboard navigation. menuLabel gives the text ImGui shows for an item ('&'
// markers removed, the key hint split off).
// Not here: owner-drawn items, menu bitmaps, menus that wrap onto a second line.
#pragma once

#include <cstddef>
#include <vector>

#include "../../machine/user_action.h"
#include "../../win32/host_view.h"

namespace kestrova::sdl {

// Splits "E&xit\tEsc" into label "Exit" and hint "Esc"; writes at most size-1 characters each.
// Returns the mnemonic letter in upper case, or 0.
char menuLabel(const std::string& text, char* label, size_t labelSize, char* hint, size_t hintSize);

// The index of the menu bar item whose mnemonic is `letter` (upper case), or -1.
int menuIndexForMnemonic(const std::vector<win32::MenuItemView>& items, char letter);

struct MenuBarState {
  int openRequest = -1;  // the index of the top-level menu to open at the next frame, or -1
};

// True while one of the bar's menus is open (the bar then has the keyboard and the mouse).
bool drawMenuBar(const std::vector<win32::MenuItemView>& items, float height, MenuBarState& state,
                 std::vector<UserAction>& out);

struct PopupState {
  bool shown = false;  // the popup has been opened in ImGui
};

void drawPopup(const win32::PopupView& popup, float x, float y, PopupState& state,
               std::vector<UserAction>& out);

}  // namespace kestrova::sdl
