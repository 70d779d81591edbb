// The contract between the emulated machine and a host (headless or interactive).
//
// The platform calls the host when the program waits for input, presents a frame, shows a message
// box, opens or closes a modal dialog, or changes the display. A host talks back only through user
// actions (kestrova::applyUserAction) and by reading what a presented frame shows.
//
// Modal loops and boxes: a dialog's loop, a menu's and GetMessageA wait with pump(true) for what
// the host delivers. A host that can deliver nothing (deliversInput() false: the null host) has
// them end at once, as a user who dismisses everything would: a dialog is cancelled, a menu
// closes with nothing chosen, and a wait for a message that can never come stops the program
// with a message. A message box takes the host's answer; an answer that is not one of the box's
// buttons becomes the box's first button.
#pragma once

#include <cstdint>
#include <string>

#include "pixels.h"

namespace kestrova {

struct PresentedFrame {
  PixelBuffer screen;  // the whole display surface (full screen) or the desktop (windowed)
  IntRect visible;     // what the user sees of it: the whole display, or the window's client area
  bool fullscreen = false;
};

struct DisplayState {
  uint32_t width = 0, height = 0, bpp = 0;
  bool exclusive = false;  // a program of ours holds exclusive full screen
  uintptr_t window = 0;    // the exclusive window (an HWND), 0 when none
};

class Host {
 public:
  virtual ~Host() = default;

  // The program found its message queue empty. wait = false: it is polling (PeekMessageA) and
  // must not be blocked; wait = true: it blocks (GetMessageA, a modal loop) until input may have
  // arrived. A host delivers what is due with applyUserAction before it returns.
  virtual void pump(bool wait) = 0;

  // A frame reached the screen (a Flip in full screen, a Blt to the primary in a window).
  virtual void framePresented(const PresentedFrame& frame) = 0;

  // MessageBoxA: show the box and return the button pressed (IDOK = 1, ...). `type` is the MB_*
  // word the program passed.
  virtual int32_t messageBox(const std::string& caption, const std::string& text,
                             uint32_t type) = 0;

  virtual void displayChanged(const DisplayState&) {}
  virtual void modalOpened(uintptr_t /*dialog*/) {}
  virtual void modalClosed(uintptr_t /*dialog*/) {}

  // Whether pump(true) can ever bring input (see the top of this file).
  virtual bool deliversInput() const { return true; }
};

// The first button of the box an MB_ word describes (IDOK for OK and for a word out of range):
// the answer of a user who presses Enter.
int32_t firstMessageBoxButton(uint32_t type);

// A host that delivers nothing and answers every message box with its first button. Used until a
// real host is installed, and by unit tests that drive the platform's calls directly.
class NullHost : public Host {
 public:
  void pump(bool) override {}
  void framePresented(const PresentedFrame&) override { ++frames; }
  int32_t messageBox(const std::string&, const std::string&, uint32_t type) override {
    return firstMessageBoxButton(type);
  }
  bool deliversInput() const override { return false; }
  uint32_t frames = 0;
};

}  // namespace kestrova
