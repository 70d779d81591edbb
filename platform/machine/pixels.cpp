#include "pixels.h"

#include <cstring>

namespace kestrova {

uint32_t readRgb(const PixelBuffer& b, int32_t x, int32_t y) {
  const uint8_t* p = b.row(y) + x * bytesPerPixel(b.format);
  switch (b.format) {
    case PixelFormat::Palette8:
      return uint32_t(p[0]) * 0x010101u;
    case PixelFormat::Rgb565: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, bl = v & 31;
      // Expand to 8 bits by repeating the top bits, as a display would.
      r = (r << 3) | (r >> 2);
      g = (g << 2) | (g >> 4);
      bl = (bl << 3) | (bl >> 2);
      return (r << 16) | (g << 8) | bl;
    }
    case PixelFormat::Rgb888:
      return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    default: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return v & 0xFFFFFFu;
    }
  }
}

}  // namespace kestrova
