// The executable's resources as the window system keeps them: icons, menus, accelerator tables
// and dialog templates, each known by its number, registered before WinMain runs.
//
// A program writes its resources once, as a resource script (.rc); the build compiles it with
// kestrova-rc (tools/resource_compiler) into one .cpp file of these tables, registered by one
// static object. A test may declare tables of its own the same way. LoadIconA, LoadMenuA,
// LoadAcceleratorsA and DialogBoxParamA with a null module handle (or the executable's, from
// GetModuleHandleA(NULL)) then find them by number:
//
//   #include <windows.h>
//   #include <resource_tables.h>
//
//   static const resources::Registrar registerResources({
//       .icons = {{.id = 101}},
//       .menus = {{.id = 141,
//                  .items = {resources::popup("&File", {resources::item("&Go/stop\tEnter", 40001),
//                                                       resources::separator(),
//                                                       resources::item("E&xit\tEsc", 40006)})}}},
//       .accelerators = {{.id = 113,
//                         .entries = {{FVIRTKEY, VK_RETURN, 40001}, {FVIRTKEY, VK_ESCAPE,
//                         40006}}}},
//       .dialogs = {{.id = 143,
//                    .caption = "About",
//                    .style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
//                    .cx = 180, .cy = 60,
//                    .controls = {{"STATIC", -1, "Version 1.0", SS_LEFT, 10, 10, 160, 8},
//                                 {"BUTTON", IDOK, "OK", BS_DEFPUSHBUTTON, 65, 38, 50, 14}}}},
//   });
//
// Menus: a top-level menu is a list of items; an item with a non-empty `popup` list opens that
// popup (GetSubMenu(menu, i) gives the i-th popup of a menu). A menu used with TrackPopupMenuEx is
// usually a top-level menu with one popup, reached through GetSubMenu(menu, 0).
//
// Accelerators: ACCEL entries as Windows has them. With FVIRTKEY `key` is a virtual-key code and
// FALT/FCONTROL/FSHIFT must match the modifier state exactly; without FVIRTKEY `key` is a character
// code matched against WM_CHAR.
//
// Dialogs: coordinates are dialog units, as in resource scripts: the platform's dialog font has
// base units of 6 x 13 pixels, so x and cx are multiplied by 6/4, y and cy by 13/8. The dialog
// opens at x, y from its owner's client corner (centred on the screen with DS_CENTER), kept on
// the screen. Control classes: "BUTTON" (BS_PUSHBUTTON, BS_DEFPUSHBUTTON,
// BS_AUTOCHECKBOX, BS_CHECKBOX, BS_GROUPBOX), "COMBOBOX" (CBS_DROPDOWNLIST or CBS_DROPDOWN, with
// CBS_SORT for sorted items), "STATIC", "EDIT". WS_VISIBLE and WS_CHILD are implied (and WS_TABSTOP
// for buttons, combo boxes and edit fields: the first of them has the focus);
// WS_DISABLED starts a control disabled.
//
// Icons: an icon has a number and, optionally, a square picture (0xAARRGGBB, row by row); without
// one the host shows its own default picture.
//
// Registering the same kind and number twice keeps the later table. A number that nobody registered
// gives a null handle from the load calls (DialogBoxParamA returns -1).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace resources {

struct MenuItem {
  std::string text = {};  // "&Open\tCtrl+O": '&' marks the mnemonic, '\t' starts the key hint
  UINT id = 0;            // the WM_COMMAND identifier (0 for a separator or a popup)
  UINT flags = 0;         // MF_SEPARATOR, MF_GRAYED, MF_CHECKED
  std::vector<MenuItem> popup = {};  // non-empty: this item opens a popup menu with these items
};

inline MenuItem item(std::string text, UINT id, UINT flags = 0) {
  return MenuItem{std::move(text), id, flags, {}};
}
inline MenuItem separator() {
  return MenuItem{"", 0, MF_SEPARATOR, {}};
}
inline MenuItem popup(std::string text, std::vector<MenuItem> items) {
  return MenuItem{std::move(text), 0, MF_POPUP, std::move(items)};
}

struct Menu {
  int id = 0;
  std::vector<MenuItem> items = {};
};

struct AcceleratorTable {
  int id = 0;
  std::vector<ACCEL> entries = {};
};

struct DialogControl {
  std::string className = {};  // "BUTTON", "COMBOBOX", "STATIC", "EDIT"
  int id = 0;                  // the control identifier (GetDlgItem, WM_COMMAND)
  std::string text = {};
  DWORD style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
};

struct DialogTemplate {
  int id = 0;
  std::string caption = {};
  DWORD style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units; x, y from the owner's client corner
  std::vector<DialogControl> controls = {};
};

struct Icon {
  int id = 0;
  int size = 0;                     // width and height in pixels; 0: no picture of its own
  std::vector<uint32_t> argb = {};  // size * size pixels, 0xAARRGGBB, row by row
};

struct Table {
  std::vector<Icon> icons = {};
  std::vector<Menu> menus = {};
  std::vector<AcceleratorTable> accelerators = {};
  std::vector<DialogTemplate> dialogs = {};
};

// Adds every entry of `table` to the executable's resources.
void registerTable(const Table& table);

// A static object of this type registers its table before WinMain runs.
struct Registrar {
  explicit Registrar(const Table& table) { registerTable(table); }
};

}  // namespace resources
