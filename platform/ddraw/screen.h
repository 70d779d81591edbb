// The screen and DirectDraw's machine-wide state, in one place: the desktop mode, the display mode
// the screen shows, which DirectDraw object holds exclusive mode, whether another application
// holds it, the display memory that windowed primaries and GDI share, the video memory used on
// each driver, and the registries of live DirectDraw objects and surfaces.
//
// Use state() to reach it; it starts from the machine's profile the first time it is used, and
// again after a machine reset brought a new profile while no DirectDraw object was alive. Mode
// changes go through setDisplayMode, which logs the "displaymode" event, makes video-memory
// surfaces lost and tells the host. Deliberately not here: anything COM; the objects in
// direct_draw.h and surface.h call into this.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "../machine/pixels.h"

namespace kestrova::ddraw {

class WindowClipper;
class DirectDraw;
class Surface;

struct DisplayMode {
  uint32_t width = 0, height = 0, bpp = 0, refresh = 0;
  bool sameAs(const DisplayMode& o) const {
    return width == o.width && height == o.height && bpp == o.bpp;
  }
};

struct ScreenState {
  ScreenState() = default;
  ScreenState(ScreenState&&) = default;
  ScreenState& operator=(ScreenState&&) = default;
  // At process exit: frees the dead flip-chain members the program never released.
  ~ScreenState();

  DisplayMode desktop;  // the mode GDI's desktop runs in
  DisplayMode current;  // the mode the screen shows now
  DirectDraw* exclusiveOwner = nullptr;
  HWND exclusiveWindow = nullptr;
  DisplayMode exclusiveMode;  // what the exclusive owner shows (its SetDisplayMode)
  bool otherHolds = false;    // another application has taken exclusive full screen
  uint32_t desktopChanges = 0;

  std::vector<uint8_t> displayMemory;  // allocated on first use, sized to `current`
  PixelBuffer display;
  uint32_t displayGeneration = 0;

  std::vector<uint64_t> videoUsed;  // bytes, per profile driver
  std::vector<Surface*> surfaces;   // every live surface object (zombies included)
  std::vector<DirectDraw*> objects;
  std::vector<WindowClipper*> clippers;
};

ScreenState& state();
// True once the process is tearing the screen state down.
bool screenGone();

// Changes what the screen shows; a real change logs it, loses video-memory surfaces, moves the
// display memory and tells the host. Returns true when the mode changed.
bool setDisplayMode(const DisplayMode& mode);
// Marks every video-memory surface of ours lost.
void loseVideoSurfaces();
// Tells the host who holds the screen and in which mode.
void notifyDisplay();
// The display memory (the desktop in a window, the GDI surface in full screen).
PixelBuffer displayBuffer();

// The mode the screen should show when no DirectDraw object holds exclusive mode.
void returnToDesktop();

uint64_t videoMemoryTotal(size_t driver);
uint64_t videoMemoryFree(size_t driver);
bool chargeVideoMemory(size_t driver, uint64_t bytes);
void refundVideoMemory(size_t driver, uint64_t bytes);

}  // namespace kestrova::ddraw
