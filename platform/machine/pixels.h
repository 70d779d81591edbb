// Pixel memory shared between the emulated DirectDraw, Direct3D, GDI and the hosts.
//
// A PixelBuffer is a plain view: it never owns its bits. Surfaces own their memory; hosts and the
// capture code only read through a view handed to them.
#pragma once

#include <cstdint>

namespace kestrova {

enum class PixelFormat : uint8_t {
  Palette8,  // 8 bits, palettised (shown through a grey ramp: no palette is ever set)
  Rgb565,    // 16 bits
  Rgb888,    // 24 bits, packed, blue in the lowest byte
  Xrgb8888,  // 32 bits, blue in the lowest byte
  Depth16,
  Depth24,  // stored in 32 bits
  Depth32,
  // Texture formats (texture surfaces only; never a display or render target format).
  Xrgb1555,  // 16 bits, the top bit unused
  Argb1555,  // 16 bits, one bit of alpha on top
  Argb4444,  // 16 bits
  Argb8888,  // 32 bits, blue in the lowest byte
};

constexpr int bytesPerPixel(PixelFormat f) {
  switch (f) {
    case PixelFormat::Palette8:
      return 1;
    case PixelFormat::Rgb565:
    case PixelFormat::Depth16:
    case PixelFormat::Xrgb1555:
    case PixelFormat::Argb1555:
    case PixelFormat::Argb4444:
      return 2;
    case PixelFormat::Rgb888:
      return 3;
    default:
      return 4;
  }
}

constexpr int bitsPerPixel(PixelFormat f) {
  switch (f) {
    case PixelFormat::Palette8:
      return 8;
    case PixelFormat::Rgb565:
    case PixelFormat::Depth16:
    case PixelFormat::Xrgb1555:
    case PixelFormat::Argb1555:
    case PixelFormat::Argb4444:
      return 16;
    case PixelFormat::Rgb888:
      return 24;
    case PixelFormat::Depth24:
      return 24;
    default:
      return 32;
  }
}

struct PixelBuffer {
  uint8_t* bits = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;  // bytes from one row to the next
  PixelFormat format = PixelFormat::Xrgb8888;

  uint8_t* row(int32_t y) const { return bits + static_cast<intptr_t>(y) * pitch; }
  bool empty() const { return bits == nullptr || width <= 0 || height <= 0; }
};

struct IntRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
};

// A 565 pixel as 0xRRGGBB, each channel widened to 8 bits by repeating its top bits, as a display
// would show it.
inline uint32_t widen565(uint16_t v) {
  const uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
  return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

// Reads one pixel as 0xRRGGBB, whatever the format (tests and captures use this).
uint32_t readRgb(const PixelBuffer& buffer, int32_t x, int32_t y);

// A pixel value of a colour format as 0xAARRGGBB, each channel widened to 8 bits by repeating its
// top bits; formats without alpha read as opaque (0xFF).
uint32_t widenArgb(PixelFormat format, uint32_t value);

// How an 8-bit (palettised) pixel's grey level is taken from the weighted sum
// (77 R + 150 G + 29 B) / 256: GDI and DirectDraw's colour conversions round it to the nearest
// level, Direct3D's Clear rounds it down. The two are kept apart so that every picture stays as
// each of them has always drawn it.
enum class GreyRounding : uint8_t { Nearest, Down };

// The pixel value of the colour (r, g, b), each 0..255, in `format`: 565 keeps the top 5, 6 and 5
// bits (in the low half), 24 and 32 bits store 0xRRGGBB, 8 bits the grey level, the texture
// formats keep the top bits of each channel with alpha opaque; 0 for a depth format.
uint32_t packRgb(PixelFormat format, uint32_t r, uint32_t g, uint32_t b, GreyRounding grey);

// A COLORREF (0x00BBGGRR) as a pixel value of `format`, as GDI and DirectDraw store it.
inline uint32_t packColorref(PixelFormat format, uint32_t colorref) {
  return packRgb(format, colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF,
                 GreyRounding::Nearest);
}

// Writes `value` (a pixel of the buffer's format) to every pixel of `area`, which must lie inside
// the buffer: 1, 2, 3 or 4 bytes a pixel, the colour and the depth formats alike.
void fillRect(const PixelBuffer& buffer, const IntRect& area, uint32_t value);
// The same for `count` pixels of row `y` from `x`.
void fillSpan(const PixelBuffer& buffer, int32_t x, int32_t y, int32_t count, uint32_t value);

}  // namespace kestrova
