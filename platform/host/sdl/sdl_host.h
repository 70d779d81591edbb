// The interactive host: the program in real windows on the user's screen, through SDL2, with the
// menus and dialogs drawn by Dear ImGui.
//
// Use: SdlHost host; if (!host.open(&error)) ...; machine().setHost(&host); run the program;
// host.close() (or let it go out of scope). The machine's clock should run in real time and the
// profile's desktop should be the real screen's size (screenSize gives it once open() succeeded).
//
// Implemented:
//   - the program's window as a host window: caption, place and size follow the emulated window;
//     moving and sizing it (the minimum tracking size holds), minimising, restoring and the close
//     box become user actions; an end request (SDL_QUIT) cancels open dialogs, then closes it;
//   - presentation: the visible part of every presented frame goes to one streaming texture (one
//     upload, no conversion for 16-, 24- and 32-bit pictures), no vertical-sync cap;
//   - exclusive full screen: a borderless full-screen window showing the display mode scaled to
//     fit with its aspect kept, the real screen's mode untouched (with or without a window
//     manager); the window comes back at its place afterwards; losing the focus there is another
//     application taking the screen, coming back gives it back;
//   - keys as virtual-key codes with Alt/Ctrl/Shift (their characters come from TranslateMessage,
//     characters beyond ASCII as Char), mouse moves and buttons, right click for the context menu;
//   - the pointer over the client area follows the program's cursor: its shape (the system
//     cursors), and none after SetCursor(NULL) or ShowCursor(FALSE); the window has the class icon;
//   - the menu bar (mouse, Alt or F10 then arrows/Enter/Esc, Alt+mnemonic) and the popup menu of
//     TrackPopupMenuEx, drawn with ImGui from the window system's view;
//   - modal dialogs in their own windows (kept above a full-screen window, the keyboard given back
//     to the owner afterwards): push buttons, check boxes, combo boxes, static text, group boxes;
//     Enter and Esc;
//   - message boxes with SDL's own box, icon and buttons from the MB_ type.
// Not yet:
//   - cursors of the program's own drawing (only the system cursors have shapes here);
//   - a drag of the frame arrives as a series of whole move or size loops, not as one loop;
//   - edit controls are shown but cannot be typed into;
//   - popup menus stay inside the program's window (moved to fit it);
//   - SDL's X11 message box draws no icon (the icon is asked for all the same).
#pragma once

#include <cstdint>
#include <string>

#include "../../machine/host.h"
#include "command_line.h"

namespace kestrova::sdl {

class SdlHost final : public Host {
 public:
  SdlHost() = default;
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Starts SDL's video and makes the (hidden) program window, its renderer and ImGui. False with
  // the reason when there is no display.
  bool open(std::string* error, const HostOptions& options = HostOptions{});
  void close();
  // The real screen's size, for the machine's desktop.
  void screenSize(uint32_t* width, uint32_t* height, uint32_t* bpp) const;

  void pump(bool wait) override;
  void framePresented(const PresentedFrame& frame) override;
  int32_t messageBox(const std::string& caption, const std::string& text, uint32_t type) override;
  void displayChanged(const DisplayState& state) override;
  void modalOpened(uintptr_t dialog) override;
  void modalClosed(uintptr_t dialog) override;
};

}  // namespace kestrova::sdl
