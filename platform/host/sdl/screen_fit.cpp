/*
 * Stateless integer arithmetic that fits a picture into a window, maps window points back to the
 * emulated screen and picks texture formats. toScreenPoint relies on the caller keeping the
 * geometry current, and writes its outputs only when it returns true.
 */
#include "screen_fit.h"

namespace kestrova::sdl {

SDL_Rect fitRect(int32_t pictureWidth, int32_t pictureHeight, int32_t windowWidth,
                 int32_t windowHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || windowWidth <= 0 || windowHeight <= 0)
    return SDL_Rect{0, 0, 0, 0};
  // Compare the two shapes in integers: picture wider than the window means bars above and below.
  int64_t pictureByWindow = int64_t(pictureWidth) * windowHeight;
  int64_t windowByPicture = int64_t(windowWidth) * pictureHeight;
  int32_t w, h;
  // A 640 x 480 picture in 1920 x 1080 gives 691200 against 921600, so height rules: 1440 x 1080
  // at x = 240.
  if (pictureByWindow >= windowByPicture) {
    w = windowWidth;
    h = static_cast<int32_t>((int64_t(pictureHeight) * windowWidth + pictureWidth / 2) /
                             pictureWidth);
  } else {
    h = windowHeight;
    w = static_cast<int32_t>((int64_t(pictureWidth) * windowHeight + pictureHeight / 2) /
                             pictureHeight);
  }
  // Rounding can reach 0 for extreme shapes: 10000 x 1 in 100 x 100.
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  return SDL_Rect{(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

bool toScreenPoint(const WindowGeometry& g, int32_t windowX, int32_t windowY, int32_t* screenX,
                   int32_t* screenY) {
  if (g.fullscreen) {
    const SDL_Rect& p = g.picture;
    // Right and bottom edges are excluded, keeping results below the display size.
    if (p.w <= 0 || p.h <= 0 || windowX < p.x || windowY < p.y || windowX >= p.x + p.w ||
        windowY >= p.y + p.h)
      return false;
    *screenX = static_cast<int32_t>(int64_t(windowX - p.x) * g.displayWidth / p.w);
    *screenY = static_cast<int32_t>(int64_t(windowY - p.y) * g.displayHeight / p.h);
    return true;
  }
  int32_t k = g.scale > 0 ? g.scale : 1;
  // Division truncates towards zero, so at scale 2 an unchecked -1 would land on column 0.
  if (windowY < g.menuBarHeight * k || windowX < 0) return false;
  *screenX = g.clientLeft + windowX / k;
  *screenY = g.clientTop + (windowY - g.menuBarHeight * k) / k;
  return true;
}

uint32_t textureFormatFor(PixelFormat format) {
  switch (format) {
    case PixelFormat::Rgb565:
      return SDL_PIXELFORMAT_RGB565;
    case PixelFormat::Rgb888:
      return SDL_PIXELFORMAT_BGR24;  // bytes in memory: blue, green, red
    case PixelFormat::Xrgb8888:
      return SDL_PIXELFORMAT_RGB888;  // SDL's name for 32-bit XRGB
    default:
      return SDL_PIXELFORMAT_UNKNOWN;
  }
}

}  // namespace kestrova::sdl
