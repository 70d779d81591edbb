// The interactive host: the program in real windows on the user's screen, through SDL2, with the
// menus, dialogs and message boxes drawn by the host (Dear ImGui), at home under a window manager.
//
// Use: SdlHost host; if (!host.open(&error, options)) ...; machine().setHost(&host); run the
// program; host.close() (or let it go out of scope). The machine's clock should run in real time
// and the profile's desktop should be the real screen's size at the host's scale (screenSize
// gives it once open() succeeded).
//
// Implemented:
//   - the program's window as a host window that follows the real one (window_follow.h):
//     wherever the window manager places it and whatever frame it adds, the emulated client area
//     is the real one; a move or size by the window manager reaches the program as one drag of
//     its frame (the move or size loop, then WM_SIZE), minimise and restore from either side;
//     after a restore or an expose the picture and the menu bar come back without the program;
//   - presentation through SDL's 2D path (its software renderer straight into the window's
//     shared memory where no graphics card does OpenGL), the picture scaled and converted once
//     (picture_scaler.h); a full-screen flip and a windowed blit wait for the refresh
//     (frame_pacer.h); with --no-vsync neither waits and the screen gets the newest picture once
//     a refresh; --fps-limit caps both; what presenting cost goes into the log;
//   - full screen as the window manager's full-screen state (_NET_WM_STATE_FULLSCREEN), or a
//     borderless window covering the screen without one; the window comes back where it was; the
//     pointer is never moved; losing the focus there is another application taking the screen;
//   - --scale: the emulated desktop, its menus, dialogs and boxes shown 1 to 4 times larger, the
//     mouse mapped back; by the display's DPI by default;
//   - keys as virtual-key codes with Alt/Ctrl/Shift (F10 and Alt too: the window system makes
//     them system keys and runs the menu bar's loop), mouse moves and buttons, right click;
//   - the menu bar and the pop-up menu shown for the window system's menu loops
//     (menus_on_screen.h, menu_tracker.h): each open menu in a pop-up window of its own;
//   - modal dialogs and message boxes in their own windows, worked from the keyboard
//     (dialog_ui.h, host_message_box.h), the host's colours readable (host_palette.h);
//   - the pointer takes the program's cursor over the client area; the window has the class icon.
// Not yet:
//   - cursors of the program's own drawing (only the system cursors have shapes here);
//   - edit controls are shown but cannot be typed into;
//   - a mouse grab while menus are open (a click on another program's window does not close
//     them; the focus going away does);
//   - more than one display: full screen and the scale follow the display the window is on, the
//     desktop's size is the first display's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "../../machine/host.h"
#include "command_line.h"

namespace kestrova::sdl {

struct HostState;

class SdlHost final : public Host {
 public:
  SdlHost();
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

  // What the host keeps (host_state.h), for looking at in tests.
  const HostState& state() const { return *state_; }

 private:
  // Everything the host keeps: its windows, the picture, the display, input and dialogs.
  std::unique_ptr<HostState> state_;
};

}  // namespace kestrova::sdl
