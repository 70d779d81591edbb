// Helpers for the rasterizer tests: pixel memory the test owns, vertices, and counting.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/raster/raster_types.h"
#include "platform/raster/rasterizer.h"

namespace kestrova::rastertest {

// A buffer of `format` with a canary byte pattern, so that writes outside it are visible.
struct Canvas {
  Canvas(int32_t w, int32_t h, PixelFormat format, uint8_t fill = 0) {
    const int32_t bpp = bytesPerPixel(format);
    pitch = w * bpp + 8;  // rows padded: a write past a row's end lands in the padding
    memory.assign(static_cast<size_t>(pitch) * h, fill);
    buffer = PixelBuffer{memory.data(), w, h, pitch, format};
  }
  uint32_t value(int32_t x, int32_t y) const {
    uint32_t v = 0;
    std::memcpy(&v, buffer.row(y) + x * bytesPerPixel(buffer.format), bytesPerPixel(buffer.format));
    return v;
  }
  uint32_t rgb(int32_t x, int32_t y) const { return readRgb(buffer, x, y); }
  // Pixels whose value differs from `background`.
  int count(uint32_t background = 0) const {
    int n = 0;
    for (int32_t y = 0; y < buffer.height; ++y)
      for (int32_t x = 0; x < buffer.width; ++x) n += value(x, y) != background;
    return n;
  }
  bool paddingUntouched(uint8_t fill = 0) const {
    const int32_t used = buffer.width * bytesPerPixel(buffer.format);
    for (int32_t y = 0; y < buffer.height; ++y)
      for (int32_t i = used; i < pitch; ++i)
        if (buffer.row(y)[i] != fill) return false;
    return true;
  }

  std::vector<uint8_t> memory;
  int32_t pitch = 0;
  PixelBuffer buffer;
};

inline raster::ScreenVertex sv(float x, float y, uint32_t rgb = 0xFFFFFF, float z = 0.5f,
                               float rhw = 1.0f) {
  raster::ScreenVertex v;
  v.x = x;
  v.y = y;
  v.z = z;
  v.rhw = rhw;
  v.r = static_cast<float>((rgb >> 16) & 0xFF);
  v.g = static_cast<float>((rgb >> 8) & 0xFF);
  v.b = static_cast<float>(rgb & 0xFF);
  v.a = 255;
  return v;
}

inline raster::RasterConfig configFor(const Canvas& canvas,
                                      raster::CullWinding cull = raster::CullWinding::None) {
  raster::RasterConfig c;
  c.target = canvas.buffer;
  c.scissor = {0, 0, canvas.buffer.width, canvas.buffer.height};
  c.cull = cull;
  return c;
}

}  // namespace kestrova::rastertest
