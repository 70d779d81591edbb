// The program's menus on the screen: the menu bar drawn at the top of the program's window, and
// each open menu (of the bar, or the pop-up menu of TrackPopupMenuEx) in a pop-up window of its
// own, so that no menu is ever cut off by the program's window.
//
// The window system runs the modal loop (the menu bar's, entered by F10, Alt, Alt+letter or a
// click on the bar; or the pop-up menu's); the host only shows it. Use (HostState's members):
// syncMenus() after each pump's delivery, which starts showing the menus when a loop begins and
// stops when it ends; menusTakeEvent(e) first for every event of the program's window or of a menu
// window (true: it was the menus'); drawMenuBarStrip() inside the program window's ImGui frame.
// While a menu loop runs, every key goes to MenuTracker, none to the program; the answer is a Menu
// action. Not yet: a mouse grab (a click on another program's window does not close the menus, but
// the focus going away does).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <SDL.h>

#include "menu_tracker.h"
#include "ui_window.h"

namespace kestrova::sdl {

// One open menu's pop-up window.
struct MenuLevelWindow {
  std::unique_ptr<UiWindow> window;
  SDL_Rect place{0, 0, 0, 0};   // on the real screen
  std::vector<float> itemTops;  // each item's top in the window, and the bottom after the last
  int litShown = -2;            // the lit item when last drawn
};

struct MenusState {
  MenuTracker tracker;
  bool barLoop = false;  // the menu bar's loop is shown (else the pop-up menu's, if any)
  std::vector<win32::MenuItemView> items;  // what the tracker walks: the bar or the pop-up menu
  int32_t popupX = 0, popupY = 0;          // the pop-up menu's point (emulated screen)
  std::vector<SDL_FRect> titles;           // the bar's titles, in the program window
  std::vector<MenuLevelWindow> levels;
  bool focusLeft = false;    // the program's window lost the keyboard while the menus were shown
  uint64_t focusLeftMs = 0;  // when (SDL_GetTicks64)
};

// True when the menus closed because another application took the keyboard.
// The height of the bar drawn over the top of the full-screen picture while the bar's loop runs
// there (a lone Alt, Alt+letter, F10), else 0.

}  // namespace kestrova::sdl
