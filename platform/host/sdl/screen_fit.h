// Where a presented picture goes in a host window, and where a point of the window is on the
// emulated screen.
//
// Full screen: the display mode is scaled to fit the window with its aspect kept (bars on two
// sides where the shapes differ). Windowed: the client area is shown at the host's scale (1 to 4
// window pixels for each of its own) below the menu bar the host draws. toScreenPoint answers false
// for points on a bar or on the menu bar. Not here: any SDL call; this is plain arithmetic so that
// it can be checked on its own.
#pragma once

#include <cstdint>

#include <SDL.h>

#include "../../machine/pixels.h"

namespace kestrova::sdl {

// The largest rectangle of the picture's shape that fits in the window, centred.
SDL_Rect fitRect(int32_t pictureWidth, int32_t pictureHeight, int32_t windowWidth,
                 int32_t windowHeight);

struct WindowGeometry {
  bool fullscreen = false;
  // Windowed: the emulated screen position of the client area's top-left corner, and the height
  // of the menu bar drawn above it.
  int32_t clientLeft = 0, clientTop = 0;
  int32_t menuBarHeight = 0;
  int32_t scale = 1;  // window pixels for each pixel of the emulated desktop (--scale)
  // Full screen: the display's size and where it is drawn in the window.
  int32_t displayWidth = 0, displayHeight = 0;
  SDL_Rect picture{0, 0, 0, 0};
};

// A point of the host window (pixels) as a point of the emulated screen.
bool toScreenPoint(const WindowGeometry& g, int32_t windowX, int32_t windowY, int32_t* screenX,
                   int32_t* screenY);

// The SDL texture format that holds pixels of this format as they are (no conversion), or
// SDL_PIXELFORMAT_UNKNOWN when the host must convert them (palettised pictures).
uint32_t textureFormatFor(PixelFormat format);

}  // namespace kestrova::sdl
