// Menus and accelerators: menu objects built from the resource tables, the menu bar's loop,
// TrackPopupMenuEx's popup loop, and TranslateAcceleratorA.
//
// A menu bar choice or a popup choice sends WM_ENTERMENULOOP, WM_INITMENU / WM_INITMENUPOPUP,
// then WM_EXITMENULOOP, and posts the chosen item as WM_COMMAND (high word 0) after the loop, as
// Windows does. A popup waits for the user (the host's next Menu action chooses, any other user
// action dismisses it) and dispatches the program's other messages meanwhile. With no host at all
// a popup is dismissed at once. An accelerator sends WM_COMMAND with high word 1 synchronously.
// Deliberately not here: keyboard navigation inside menus, owner-drawn items, bitmaps.
#include <algorithm>

#include <cctype>
#include <string>

#include "../machine/machine.h"
#include "resources.h"
#include "window_system.h"

namespace kestrova::win32 {

namespace {

// Recursive: an item's popup becomes a menu object of its own, and the item keeps just its handle.
// The new object goes into ws.menus before its items are read, and raw stays usable while nested
// calls append to that list, because the unique_ptr's object does not move with it.
HMENU buildMenu(const std::vector<resources::MenuItem>& items) {
  WindowSystem& ws = windowSystem();
  auto m = std::make_unique<MenuObject>();
  MenuObject* raw = m.get();
  ws.menus.push_back(std::move(m));
  // The handle is made from the index, so it must be taken before any nested call appends. With
  // three menus already stored, this one gets index 3 and its first popup index 4.
  HMENU h = reinterpret_cast<HMENU>(makeHandle(HandleKind::Menu, ws.menus.size() - 1));
  for (const resources::MenuItem& item : items) {
    MenuItemObject obj;
    obj.text = item.text;
    obj.id = item.id;
    obj.flags = item.flags & ~UINT(MF_POPUP);
    // An item flagged MF_POPUP with no entries still gets an empty menu object, so later code can
    // tell a popup item by its handle alone.
    if (!item.popup.empty() || (item.flags & MF_POPUP)) {
      obj.popup = buildMenu(item.popup);
      obj.flags |= MF_POPUP;
      obj.id = 0;
    }
    raw->items.push_back(std::move(obj));
  }
  return h;
}

// The item with command `id` anywhere in the tree, and the top-level position it is under.
const MenuItemObject* findCommand(HMENU menu, UINT id, int depth = 0) {
  MenuObject* m = findMenu(menu);
  if (!m || depth > 16) return nullptr;
  for (const MenuItemObject& item : m->items) {
    // An item that opens a popup is searched, not matched. The walk is depth first, so the first
    // of several items with the same id wins.
    if (item.popup) {
      if (const MenuItemObject* found = findCommand(item.popup, id, depth + 1)) return found;
    } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
      return &item;
    }
  }
  return nullptr;
}

// MF_BYPOSITION looks at this menu's own items, counted from 0. Without it, `which` is a command
// id and the popups are searched too. The pointer leads into the menu's item list, so use it
// before that list changes.
MenuItemObject* itemAt(HMENU menu, UINT which, UINT flags) {
  MenuObject* m = findMenu(menu);
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) return which < m->items.size() ? &m->items[which] : nullptr;
  for (MenuItemObject& item : m->items) {
    if (item.popup) {
      if (MenuItemObject* found = itemAt(item.popup, which, flags)) return found;
    } else if (item.id == which && !(item.flags & MF_SEPARATOR)) {
      return &item;
    }
  }
  return nullptr;
}

// The stop test handed to waitMessage. A popup state that is already gone counts as done, so the
// wait cannot outlast it.
bool popupDone(void*) {
  const auto& p = windowSystem().popup;
  return !p || p->done;
}

// A menu's choice goes to the program through its queue, and into the event log.
void postMenuCommand(HWND h, UINT id) {
  // The log keeps the whole id, while the message carries its low 16 bits.
  machine().log.add({{"event", "menu"}, {"command", id}});
  post(h, WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0);
}

bool menuLoopDone(void*) {
  const auto& l = windowSystem().menuLoop;
  return !l || l->done;
}

// The upper-case letter after the first single '&', or 0 when there is none. A doubled '&&' stands
// for a literal ampersand and is stepped over whole: "A && &B" gives 'B'. An '&' at the very end
// has no letter after it and is ignored.
char accessLetter(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return char(std::toupper(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

}  // namespace

HMENU createMenuFromResource(int id) {
  const resources::Menu* res = findMenuResource(id);
  return res ? buildMenu(res->items) : nullptr;
}

// Marks the menu and its popups but leaves the objects in ws.menus: handles are built from
// positions there, and removing one would shift those after it.
void destroyMenuTree(HMENU h) {
  MenuObject* m = findMenu(h);
  if (!m) return;
  m->destroyed = true;
  for (MenuItemObject& item : m->items)
    if (item.popup) destroyMenuTree(item.popup);
}

bool menuHasCommand(HMENU menu, UINT id) {
  const MenuItemObject* item = findCommand(menu, id);
  return item && !(item->flags & (MF_GRAYED | MF_DISABLED));
}

// Plays the message sequence for a choice that is already known, without waiting for input;
// runInteractiveMenuLoop is the variant that waits. A choice of 0 goes through the same sequence
// but posts no command.
void runMenuBarLoop(Window& w, UINT choice) {
  // Both handles are copied first because a handler may destroy the window during a send. From
  // then on the window is looked up again by handle and `w` is left alone.
  HWND h = w.handle;
  HMENU menu = w.menu;
  send(h, WM_ENTERMENULOOP, FALSE, 0);
  if (!findWindow(h)) return;
  send(h, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  // The popup that holds the choice is the one the user opened.
  if (MenuObject* bar = findMenu(menu); bar && choice) {
    // The message goes to the top-level popup, even when the choice sits in a deeper one. A choice
    // under the third title sends position 2.
    for (size_t i = 0; i < bar->items.size(); ++i) {
      HMENU pop = bar->items[i].popup;
      if (pop && findCommand(pop, choice)) {
        send(h, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pop), MAKELPARAM(WORD(i), FALSE));
        break;
      }
    }
  }
  // Tested after the WM_INITMENU and WM_INITMENUPOPUP handlers have run, since programs commonly
  // gray or enable their items there.
  bool chosen = choice && menuHasCommand(menu, choice);
  if (choice && !chosen) machine().note(Note::menu_no_enabled_item, {choice});
  if (findWindow(h)) send(h, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  if (findWindow(h)) send(h, WM_EXITMENULOOP, FALSE, 0);
  if (chosen && findWindow(h)) postMenuCommand(h, choice);
}

// Maps an access letter to a bar position, ignoring case; -1 means no usable title. Separators and
// grayed or disabled titles are passed over, so a later title with the same letter can still
// match.
int menuBarIndexForLetter(HMENU bar, char letter) {
  MenuObject* m = findMenu(bar);
  if (!m || !letter) return -1;
  char want = char(std::toupper(static_cast<unsigned char>(letter)));
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItemObject& item = m->items[i];
    if (item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) continue;
    if (accessLetter(item.text) == want) return int(i);
  }
  return -1;
}

void runInteractiveMenuLoop(Window& w, bool keyboard, int openIndex, POINT at) {
  WindowSystem& ws = windowSystem();
  Machine& m = machine();
  HWND h = w.handle;
  HMENU menu = w.menu;
  if (ws.menuLoop || ws.popup) return;  // one menu loop at a time
  send(h, WM_ENTERMENULOOP, FALSE, 0);
  if (!findWindow(h)) return;
  send(h, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  // An openIndex of -1 opens no popup yet, so no WM_INITMENUPOPUP is sent here.
  if (MenuObject* bar = findMenu(menu);
      bar && openIndex >= 0 && size_t(openIndex) < bar->items.size()) {
    if (HMENU pop = bar->items[size_t(openIndex)].popup; pop && findWindow(h))
      send(h, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pop), MAKELPARAM(WORD(openIndex), FALSE));
  }
  ws.menuLoop = MenuLoopState{h, keyboard, openIndex, at, false, 0};
  if (!m.host->deliversInput()) {
    m.note(Note::menu_no_host);
    // Makes menuLoopDone true from its first check, with the choice still 0.
    ws.menuLoop->done = true;
  }
  MSG msg;
  while (findWindow(h) && waitMessage(&msg, menuLoopDone, nullptr)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(int(msg.wParam));  // for the loop outside
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  UINT choice = ws.menuLoop ? ws.menuLoop->chosen : 0;
  // The choice is read before this reset, and the reset comes before the closing messages: a
  // handler that opens another menu from them would be refused while the state is still set.
  ws.menuLoop.reset();
  // Checked after the wait, so an item that the program grayed while the menu was open is not
  // posted.
  bool chosen = choice && menuHasCommand(menu, choice);
  if (choice && !chosen) m.note(Note::menu_no_enabled_item, {choice});
  if (findWindow(h)) send(h, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  if (findWindow(h)) send(h, WM_EXITMENULOOP, FALSE, 0);
  if (chosen && findWindow(h)) postMenuCommand(h, choice);
}

}  // namespace kestrova::win32

using namespace kestrova;
using namespace kestrova::win32;

HMENU WINAPI GetMenu(HWND h) {
  Window* w = findWindow(h);
  return w && isTopLevel(*w) && findMenu(w->menu) ? w->menu : nullptr;
}

// A null menu takes the bar away. The previous menu is not destroyed and remains the caller's to
// destroy.
BOOL WINAPI SetMenu(HWND h, HMENU menu) {
  Window* w = findWindow(h);
  if (!w || !isTopLevel(*w)) return FALSE;
  if (menu && !findMenu(menu)) return FALSE;
  w->menu = menu;
  return TRUE;
}

HMENU WINAPI GetSubMenu(HMENU menu, int pos) {
  MenuObject* m = findMenu(menu);
  if (!m || pos < 0 || size_t(pos) >= m->items.size()) return nullptr;
  return m->items[size_t(pos)].popup;
}

int WINAPI GetMenuItemCount(HMENU menu) {
  MenuObject* m = findMenu(menu);
  return m ? int(m->items.size()) : -1;
}

// UINT(-1) stands both for a position out of range and for an item that opens a popup, which has
// no command of its own.
UINT WINAPI GetMenuItemID(HMENU menu, int pos) {
  MenuObject* m = findMenu(menu);
  if (!m || pos < 0 || size_t(pos) >= m->items.size()) return UINT(-1);
  const MenuItemObject& item = m->items[size_t(pos)];
  return item.popup ? UINT(-1) : item.id;
}

// `check` carries both the way to look the item up and the new state. The result is the earlier
// state: checking an unchecked item returns 0, and checking it again returns MF_CHECKED.
DWORD WINAPI CheckMenuItem(HMENU menu, UINT which, UINT check) {
  MenuItemObject* item = itemAt(menu, which, check);
  if (!item) return DWORD(-1);
  DWORD old = item->flags & MF_CHECKED;
  item->flags = (item->flags & ~UINT(MF_CHECKED)) | (check & MF_CHECKED);
  return old;
}

BOOL WINAPI EnableMenuItem(HMENU menu, UINT which, UINT enable) {
  MenuItemObject* item = itemAt(menu, which, enable);
  if (!item) return -1;
  BOOL old = BOOL(item->flags & (MF_GRAYED | MF_DISABLED));
  // MF_ENABLED is 0, so passing it clears both bits. Graying an enabled item returns 0, and
  // enabling it afterwards returns MF_GRAYED.
  item->flags =
      (item->flags & ~UINT(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

BOOL WINAPI DestroyMenu(HMENU menu) {
  if (!findMenu(menu)) return FALSE;
  destroyMenuTree(menu);
  return TRUE;
}

BOOL WINAPI TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND h, LPTPMPARAMS) {
  WindowSystem& ws = windowSystem();
  Machine& m = machine();
  if (!findMenu(menu) || !findWindow(h)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (ws.popup) return FALSE;  // one popup at a time
  send(h, WM_ENTERMENULOOP, TRUE, 0);
  if (findWindow(h)) send(h, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  ws.popup = PopupState{h, menu, x, y, false, 0};
  if (!m.host->deliversInput()) {
    m.note(Note::popup_no_host);
    ws.popup->done = true;
  }
  MSG msg;
  while (findWindow(h) && waitMessage(&msg, popupDone, nullptr)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(int(msg.wParam));  // for the loop outside
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  UINT chosen = ws.popup ? ws.popup->chosen : 0;
  // Cleared before the closing messages, so that their handlers can open another popup without
  // meeting the one-at-a-time test.
  ws.popup.reset();
  // A choice that is missing or disabled becomes 0 here, so both ways of returning below treat it
  // as a dismissal.
  if (chosen && !menuHasCommand(menu, chosen)) {
    m.note(Note::popup_no_enabled_item, {chosen});
    chosen = 0;
  }
  if (findWindow(h)) send(h, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  if (findWindow(h)) send(h, WM_EXITMENULOOP, TRUE, 0);
  // With TPM_RETURNCMD the caller gets the id, or 0 for none, and nothing is posted or logged.
  // Otherwise TRUE says that the popup was shown, even if it was dismissed.
  if (flags & TPM_RETURNCMD) return BOOL(chosen);
  if (chosen && !(flags & TPM_NONOTIFY) && findWindow(h)) postMenuCommand(h, chosen);
  return TRUE;
}

BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND h, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, h, nullptr);
}

// A result of 1 means the message is used up and the caller should not translate or dispatch it; 0
// leaves it to the caller.
int WINAPI TranslateAcceleratorA(HWND h, HACCEL table, LPMSG msg) {
  AccelObject* a = findAccel(table);
  if (!a || !msg) return 0;
  bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  bool charMsg = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  if (!keyDown && !charMsg) return 0;
  uint8_t mods = windowSystem().keyModifiers;
  // Bit 29 of lParam is the keyboard message's own mark that Alt was down, so either source is
  // enough.
  bool alt = (mods & kAlt) || (msg->lParam & (1 << 29));
  bool ctrl = mods & kCtrl, shift = mods & kShift;
  for (const ACCEL& e : a->entries) {
    bool hit = false;
    if (e.fVirt & FVIRTKEY) {
      // Modifiers must match exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S.
      hit = keyDown && e.key == msg->wParam && bool(e.fVirt & FALT) == alt &&
            bool(e.fVirt & FCONTROL) == ctrl && bool(e.fVirt & FSHIFT) == shift;
    } else {
      // A character entry compares the character itself, so 'a' and 'A' differ and Shift needs no
      // test. Alt shows in the message being WM_SYSCHAR.
      hit = charMsg && e.key == msg->wParam && bool(e.fVirt & FALT) == (msg->message == WM_SYSCHAR);
    }
    if (!hit) continue;
    Window* w = findWindow(h);
    if (!w) return 0;
    // A grayed menu item's accelerator does nothing (but the key is still used up).
    HMENU menu = isTopLevel(*w) ? w->menu : nullptr;
    // A command that the menu does not contain is still sent; one that it contains but has
    // disabled is swallowed.
    if (findCommand(menu, e.cmd) && !menuHasCommand(menu, e.cmd)) return 1;
    send(h, WM_COMMAND, MAKEWPARAM(e.cmd, 1), 0);
    return 1;
  }
  return 0;
}
