// Moving through menus as Windows users know it, without drawing anything: which title of the
// menu bar is lit, which menus are open and which item of each is lit.
//
// Use: start a MenuTracker for the bar (startBar: from F10/Alt with nothing open, or with a menu
// open) or for a pop-up menu (startPopup), feed it keys (key) and the pointer (hover, click) in
// terms of titles and items, and act on the MenuOutcome it returns: an item chosen, or the menus
// left. Keys: Alt or F10 leaves; Left/Right move between titles, keeping a menu open, or close and
// open submenus; Up/Down move through items (opening a menu that is only lit); Enter opens or
// chooses; Esc closes one level at a time; a letter chooses the item (or opens the menu) whose
// access letter it is. Greyed items can be lit but not chosen; separators are skipped.
// Not here: where anything is on the screen (the host measures and hit-tests), SDL.
#pragma once

#include <cstdint>
#include <vector>

#include "../../win32/host_view.h"

namespace kestrova::sdl {

enum class MenuKey { Left, Right, Up, Down, Enter, Escape, Leave, Letter, Other };

struct MenuOutcome {
  bool done = false;    // the menus close
  uint32_t chosen = 0;  // with this item's id (0: none)
};

class MenuTracker {
 public:
  using Items = std::vector<win32::MenuItemView>;

  // The bar: `open` < 0 lights the first title only; otherwise that title's menu opens with its
  // first item lit (from the keyboard) or none (from the mouse).
  void startBar(const Items* bar, int open, bool keyboard);
  void startPopup(const Items* items, bool keyboard);
  void stop() { *this = MenuTracker{}; }

  bool active() const { return items_ != nullptr; }
  bool isPopup() const { return popup_; }
  bool keyboardCues() const { return keyboard_; }
  int title() const { return title_; }  // the lit title (bar only), -1 for none
  // The open menus, outermost first, and the lit item of each (-1: none).
  int levels() const { return int(path_.size()); }
  const Items& levelItems(int level) const;
  int litItem(int level) const { return path_[size_t(level)]; }

  MenuOutcome key(MenuKey key, char letter = 0);
  // The pointer is over a title of the bar, or over an item of an open level (-1: over none).
  void hoverTitle(int title);
  void hoverItem(int level, int item);
  // A click: on a title; on an item of an open level; elsewhere (outside every menu).
  MenuOutcome clickTitle(int title);
  MenuOutcome clickItem(int level, int item);
  MenuOutcome clickOutside();

 private:
  const Items* items_ = nullptr;  // the bar's titles, or the pop-up menu's items
  bool popup_ = false;
  bool keyboard_ = false;
  int title_ = -1;
  std::vector<int> path_;  // the lit item per open level

  void openTitle(int title, bool lightFirst);
  void openSubmenu(bool lightFirst);
  MenuOutcome choose(int level, int item);
};

// The next item that can be lit from `from` in direction `step` (+1/-1), wrapping; -1 if none.
int nextItem(const std::vector<win32::MenuItemView>& items, int from, int step);

}  // namespace kestrova::sdl
