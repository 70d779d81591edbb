// A read-only view of the window system for an interactive host, which draws what the platform
// does not: menu bars, open popups and modal dialogs with their controls.
//
// Call it from the host's own code (between pumps, or while the program is inside pump()): each
// call takes a fresh snapshot, so nothing returned here points into the window system. A host
// changes nothing through this view; it reports what the user does as user actions
// (kestrova::applyUserAction): Menu for a menu choice, Dialog ops for combo boxes, check boxes and
// buttons, Close for a dialog's close box (answered like IDCANCEL). Keys: KeyDown/KeyUp are
// enough, since the program's TranslateMessage makes the characters (WM_CHAR) from them; a Char
// action on top of a key down would type the character twice.
//
// Moving and sizing: SizeMoveBegin, then SizeMoveUpdate with the outer rectangle for every step of
// the drag, then SizeMoveEnd. The program may keep its window larger than asked (its minimum
// tracking size): read `outer` back after each step.
//
// Coordinates are screen pixels of the emulated desktop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../machine/pixels.h"

namespace kestrova::win32 {

struct MenuItemView {
  std::string text;  // as declared: '&' before the mnemonic, '\t' before the key hint
  uint32_t id = 0;   // WM_COMMAND identifier; 0 for separators and popups
  bool separator = false;
  bool grayed = false;
  bool checked = false;
  std::vector<MenuItemView> popup;  // non-empty: the item opens this popup
};

struct WindowView {
  uintptr_t handle = 0;  // the HWND
  std::string caption;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  IntRect outer;    // the window rectangle (GetWindowRect)
  IntRect client;   // the client area, in screen coordinates
  IntRect menuBar;  // the menu bar's strip, in screen coordinates (empty without a menu)
  bool visible = false;
  bool enabled = false;
  bool minimized = false;
  bool foreground = false;
  bool isDialog = false;
  std::vector<MenuItemView> menu;  // the menu bar's items (empty without a menu)
};

struct ControlView {
  enum class Kind : uint8_t { PushButton, CheckBox, ComboBox, Static, GroupBox, Edit, Other };
  Kind kind = Kind::Other;
  std::string className;  // as in the template: "BUTTON", "COMBOBOX", ...
  int32_t id = 0;
  std::string text;
  uint32_t style = 0;
  IntRect rect;  // screen pixels
  bool enabled = false;
  bool visible = false;
  bool defaultButton = false;      // BS_DEFPUSHBUTTON: Enter presses it
  int32_t check = 0;               // check boxes: BST_UNCHECKED / BST_CHECKED
  std::vector<std::string> items;  // combo boxes: the items in list order
  int32_t selection = -1;          // combo boxes: the selected item, -1 for none
};

struct DialogView {
  uintptr_t handle = 0;  // the dialog's HWND
  uintptr_t owner = 0;   // the owner's HWND (0 for none)
  std::string caption;
  IntRect outer;
  IntRect client;
  std::vector<ControlView> controls;  // in template order
};

struct PopupView {
  uintptr_t owner = 0;   // the window that receives the command
  int32_t x = 0, y = 0;  // where it opened (screen)
  std::vector<MenuItemView> items;
};

// The menu bar's loop (F10, Alt, Alt+letter, a click on the bar) while the user is in the menus.
// The host shows the menus and answers with a Menu action: the chosen id, or 0 for none.
struct MenuLoopView {
  uintptr_t owner = 0;    // the window whose bar it is
  bool keyboard = false;  // entered from the keyboard: show the access letters
  int openIndex = -1;     // the bar item to open at once; -1: light the first title only
  int32_t x = 0, y = 0;   // entered by a click: the point on the bar (screen)
};

struct CursorView {
  bool visible = true;  // false after SetCursor(NULL) or while ShowCursor's count is negative
  int32_t shape = 0;    // the IDC_ number of the cursor set (32512 = IDC_ARROW), 0 for none
  int32_t x = 0, y = 0;
};

struct IconView {
  int32_t size = 0;            // 0: the program's icon has no picture of its own
  std::vector<uint32_t> argb;  // size * size, 0xAARRGGBB
};

// The top-level windows (dialogs included) in creation order.
std::vector<WindowView> windows();
std::optional<WindowView> window(uintptr_t handle);
// The innermost modal dialog running its loop, if any.
std::optional<DialogView> modalDialog();
// The popup menu that TrackPopupMenuEx is showing, if any (the host answers with a Menu action,
// id 0 dismissing it).
std::optional<PopupView> openPopup();
// The menu bar's loop, if the program is in it.
std::optional<MenuLoopView> menuLoop();
CursorView cursor();
// The class icon of a window (LoadIconA's resource), if it has a picture.
std::optional<IconView> windowIcon(uintptr_t handle);

}  // namespace kestrova::win32
