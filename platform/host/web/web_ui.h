// The window system's host view as JSON for the page, which draws the menus, dialogs and
// message boxes in HTML (site/page.js). Each call takes a fresh snapshot.
//
//   window: {"handle", "caption", "minimized", "sizable", "outer": [l, t, r, b],
//           "client": [l, t, r, b], "menuBar": [l, t, r, b], "menu": [item...]}
//           (the menu is empty while the window shows no menu bar; sizable: it has a sizing
//           border, so the page offers a grip that drags it as the frame would)
//           item: {"text", "id", "separator", "grayed", "checked", "popup": [item...]}
//   dialog: {"handle", "caption", "client": [l, t, r, b], "controls": [{"kind": "button" |
//           "check" | "combo" | "static" | "group" | "edit" | "other", "id", "style", "text",
//           "rect", "enabled", "visible", "default", "check", "items", "selection"}]}
//   popup:  {"x", "y", "items": [item...]}
//   menu loop: {"keyboard", "openIndex", "x", "y"} while the program is in the menu bar's loop
//           (entered by a key: openIndex the menu to open, -1 to light the first title only;
//           by a click: x, y the point on the bar)
//   cursor: {"visible", "shape"} (the cursor the program set: hidden after SetCursor(NULL) or
//           ShowCursor(FALSE); shape an IDC_ number, 0 for none)
// A view that does not exist is "null".
#pragma once

#include <cstdint>
#include <string>

namespace kestrova::web {

// The program's own window (the first visible top-level window that is not a dialog).
std::string programWindowJson(uintptr_t* handle = nullptr);
std::string modalDialogJson();
std::string openPopupJson();
std::string menuLoopJson();
std::string cursorJson();

// The program's text (Windows-1252, taken as Latin-1) as UTF-8.
std::string utf8(const std::string& text);

}  // namespace kestrova::web
