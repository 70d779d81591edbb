/*
 * Follows the user through a menu bar or pop-up menu and reports when tracking ends and with which
 * command. The state is a lit title (title_, bar only) and path_, which holds the lit item of each
 * open level, or -1 for none. startBar or startPopup resets everything; keys, hovers and clicks
 * then edit the path. An empty outcome means tracking goes on, {true, 0} ends it without a
 * command, and {true, id} ends it with one. The items are held by pointer, so they must stay alive
 * and in place meanwhile.
 */
#include "menu_tracker.h"

#include <cctype>

#include "menu_ui.h"

namespace kestrova::sdl {

namespace {

// Gives levelItems something to return by reference when a level does not exist.
const std::vector<win32::MenuItemView> kNone;

char letterOf(const win32::MenuItemView& item) {
  char label[128], hint[8];
  return menuLabel(item.text, label, sizeof label, hint, sizeof hint);
}

// The first match wins, so a later item with the same letter is not reached by it.
int itemWithLetter(const std::vector<win32::MenuItemView>& items, char letter) {
  char want = char(std::toupper(static_cast<unsigned char>(letter)));
  for (size_t i = 0; i < items.size(); ++i)
    if (!items[i].separator && letterOf(items[i]) == want) return int(i);
  return -1;
}

}  // namespace

// Wraps round and skips separators, but not greyed items. With four items, 3 and step 1 give (3 +
// 1 + 4) % 4 = 0. A negative from starts at the first or last item by direction. Trying n times
// can come back to from itself; -1 means there are only separators or no items.
int nextItem(const std::vector<win32::MenuItemView>& items, int from, int step) {
  int n = int(items.size());
  if (n == 0) return -1;
  int i = from;
  for (int tries = 0; tries < n; ++tries) {
    i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
    if (!items[size_t(i)].separator) return i;
  }
  return -1;
}

void MenuTracker::startBar(const Items* bar, int open, bool keyboard) {
  *this = MenuTracker{};
  items_ = bar;
  keyboard_ = keyboard;
  if (open >= 0 && size_t(open) < bar->size()) {
    openTitle(open, keyboard);
  } else {
    // No menu opens here: only a title is lit, and path_ stays empty.
    title_ = nextItem(*bar, -1, 1);
  }
}

void MenuTracker::startPopup(const Items* items, bool keyboard) {
  *this = MenuTracker{};
  items_ = items;
  popup_ = true;
  keyboard_ = keyboard;
  path_.push_back(keyboard ? nextItem(*items, -1, 1) : -1);
}

// Level 0 is the pop-up itself or the lit title's menu; each deeper level is the submenu of the
// item lit above it. title_ is used unchecked because path_ gets its first bar entry only in
// openTitle, after title_ is set.
const MenuTracker::Items& MenuTracker::levelItems(int level) const {
  if (!items_ || level < 0 || level >= levels()) return kNone;
  const Items* items = popup_ ? items_ : &(*items_)[size_t(title_)].popup;
  for (int k = 0; k < level; ++k) {
    int lit = path_[size_t(k)];
    if (lit < 0 || size_t(lit) >= items->size()) return kNone;
    items = &(*items)[size_t(lit)].popup;
  }
  return *items;
}

// The title must be a valid index. A greyed title, or one without a menu, is lit with no level
// open.
void MenuTracker::openTitle(int title, bool lightFirst) {
  title_ = title;
  path_.clear();
  const win32::MenuItemView& t = (*items_)[size_t(title)];
  if (!t.popup.empty() && !t.grayed) path_.push_back(lightFirst ? nextItem(t.popup, -1, 1) : -1);
}

// The last entry of path_ must already be an item with a submenu; the new entry opens the level
// below it.
void MenuTracker::openSubmenu(bool lightFirst) {
  const Items& sub = levelItems(levels() - 1)[size_t(path_.back())].popup;
  path_.push_back(lightFirst ? nextItem(sub, -1, 1) : -1);
}

MenuOutcome MenuTracker::choose(int level, int item) {
  const Items& items = levelItems(level);
  if (item < 0 || size_t(item) >= items.size()) return {};
  const win32::MenuItemView& it = items[size_t(item)];
  if (it.separator) return {};
  // Drops the levels below the chosen one: with path {2, 4, 1}, item 3 at level 0 leaves {3}.
  path_.resize(size_t(level) + 1);
  path_[size_t(level)] = item;
  if (it.grayed) return {};  // lit, as the user asked, but not chosen
  if (!it.popup.empty()) {
    openSubmenu(true);
    return {};
  }
  return MenuOutcome{true, it.id};
}

MenuOutcome MenuTracker::key(MenuKey key, char letter) {
  if (!active()) return {true, 0};
  // From now on hovering does not light another title while no menu is open, until a title is
  // clicked.
  keyboard_ = true;
  int depth = levels();
  switch (key) {
    case MenuKey::Leave:
      return {true, 0};
    case MenuKey::Escape:
      // Escape backs out one level at a time; a pop-up's first level has no title to fall back to,
      // so tracking ends there.
      if (depth > 1 || (popup_ && depth == 1)) {
        path_.pop_back();
        if (path_.empty()) return {true, 0};
      } else if (depth == 1) {
        path_.clear();  // the menu closes; its title stays lit
      } else {
        return {true, 0};
      }
      return {};
    case MenuKey::Left:
    case MenuKey::Right: {
      int step = key == MenuKey::Right ? 1 : -1;
      if (depth > 0) {
        int lit = path_.back();
        const Items& items = levelItems(depth - 1);
        if (step > 0 && lit >= 0 && !items[size_t(lit)].popup.empty() &&
            !items[size_t(lit)].grayed) {
          openSubmenu(true);
          return {};
        }
        if (step < 0 && depth > 1) {
          path_.pop_back();
          return {};
        }
      }
      // Left or Right has no submenu to enter or leave here, so on a bar it moves to the
      // neighbouring title, keeping a menu open if one was.
      if (popup_) return {};
      bool wasOpen = depth > 0;
      int next = nextItem(*items_, title_, step);
      if (next < 0) return {};
      if (wasOpen)
        openTitle(next, true);
      else
        title_ = next;
      return {};
    }
    case MenuKey::Up:
    case MenuKey::Down: {
      int step = key == MenuKey::Down ? 1 : -1;
      if (depth == 0) {
        if (title_ >= 0) openTitle(title_, true);
        return {};
      }
      // With nothing lit, Down starts at the first item and Up at the last.
      path_.back() = nextItem(levelItems(depth - 1), path_.back(), step);
      return {};
    }
    case MenuKey::Enter:
      if (depth == 0) {
        if (title_ >= 0) openTitle(title_, true);
        return {};
      }
      return choose(depth - 1, path_.back());
    case MenuKey::Letter: {
      if (depth == 0) {
        int t =
            menuIndexForMnemonic(*items_, char(std::toupper(static_cast<unsigned char>(letter))));
        if (t >= 0) openTitle(t, true);
        return {};
      }
      int item = itemWithLetter(levelItems(depth - 1), letter);
      if (item < 0) return {};
      return choose(depth - 1, item);
    }
    case MenuKey::Other:
      return {};
  }
  return {};
}

// The current title is ignored, or each mouse move over it would reopen its menu and lose the path
// below.
void MenuTracker::hoverTitle(int title) {
  if (!active() || popup_ || title < 0 || size_t(title) >= items_->size() || title == title_)
    return;
  if (levels() > 0)
    openTitle(title, false);  // dragging across the bar switches menus
  else if (!keyboard_)
    title_ = title;
}

void MenuTracker::hoverItem(int level, int item) {
  if (!active() || level < 0 || level >= levels()) return;
  const Items& items = levelItems(level);
  if (item >= 0 && (size_t(item) >= items.size() || items[size_t(item)].separator)) item = -1;
  if (item < 0 && level + 1 < levels()) return;  // leaving for a submenu: keep the path to it
  // Cuts off submenus of the item left behind. With path {2, 1}, hovering item 2 at level 0 gives
  // {2, -1}: its submenu is open with nothing lit.
  path_.resize(size_t(level) + 1);
  path_[size_t(level)] = item;
  if (item >= 0 && !items[size_t(item)].popup.empty() && !items[size_t(item)].grayed)
    openSubmenu(false);
}

MenuOutcome MenuTracker::clickTitle(int title) {
  if (!active() || popup_) return {true, 0};
  if (title == title_ && levels() > 0) return {true, 0};  // a click on the open title closes it
  keyboard_ = false;
  openTitle(title, false);
  const win32::MenuItemView& t = (*items_)[size_t(title)];
  if (t.popup.empty() && !t.grayed && !t.separator) return {true, t.id};  // a command on the bar
  return {};
}

// A click on a separator or greyed item returns an empty outcome, so the menu stays open.
MenuOutcome MenuTracker::clickItem(int level, int item) {
  if (!active()) return {true, 0};
  return choose(level, item);
}

MenuOutcome MenuTracker::clickOutside() {
  return {true, 0};
}

}  // namespace kestrova::sdl
