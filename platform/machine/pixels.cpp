/*
 * Converts colours between packed pixel formats and 8-bit channels, and fills rectangles of a
 * pixel buffer with one packed value. packRgb and widenArgb go opposite ways, and readRgb relies
 * on widening for 16-bit pixels. Fills enter through fillRect, which drops empty areas and picks a
 * loop by bytes per pixel; 2- and 4-byte pixels go on to vector stores. Nothing here clips, so
 * coordinates must lie inside the buffer.
 */
#include "pixels.h"

// Builds for other processors (WebAssembly through emscripten's SSE2 headers) have no AVX2.
#if defined(__x86_64__) || defined(__i386__)
#define KESTROVA_PIXELS_AVX2 1
#include <immintrin.h>
#else
#include <emmintrin.h>
#endif

#include <cstdlib>
#include <cstring>

namespace kestrova {

namespace {

// One row of 2- or 4-byte pixels: thirty-two bytes at a time where the processor has AVX2,
// sixteen otherwise, then the rest one by one. Either way the same bytes are written.
#ifdef KESTROVA_PIXELS_AVX2
bool haveWideStores() {
  // KESTROVA_NO_AVX2 in the environment keeps to the SSE2 path, as on a processor without AVX2.
  static const bool have = __builtin_cpu_supports("avx2") && !std::getenv("KESTROVA_NO_AVX2");
  // Worked out once, on the first call: changing the environment variable later has no effect.
  return have;
}

// Compiled for AVX2 whatever the build's flags, so call it only after haveWideStores has returned
// true.
template <typename T>
__attribute__((target("avx2"))) void fillRowWide(T* row, int32_t n, T value) {
  const __m256i pattern = sizeof(T) == 2 ? _mm256_set1_epi16(static_cast<int16_t>(value))
                                         : _mm256_set1_epi32(static_cast<int32_t>(value));
  constexpr int32_t kPerStore = 32 / sizeof(T);
  int32_t i = 0;
  // Unaligned stores, since a row may start at any pixel. With 2-byte pixels and n = 37, two
  // stores write 32 pixels and the loop below writes the last 5.
  for (; i + kPerStore <= n; i += kPerStore)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), pattern);
  for (; i < n; ++i) row[i] = value;
}
#endif

template <typename T>
void fillRow(T* row, int32_t n, T value) {
  const __m128i pattern = sizeof(T) == 2 ? _mm_set1_epi16(static_cast<int16_t>(value))
                                         : _mm_set1_epi32(static_cast<int32_t>(value));
  constexpr int32_t kPerStore = 16 / sizeof(T);
  int32_t i = 0;
  for (; i + kPerStore <= n; i += kPerStore)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), pattern);
  for (; i < n; ++i) row[i] = value;
}

template <typename T>
void fillRows(const PixelBuffer& b, const IntRect& r, T value) {
  static_assert(sizeof(T) == 2 || sizeof(T) == 4);
#ifdef KESTROVA_PIXELS_AVX2
  const bool wide = haveWideStores();
#endif
  int32_t width = r.right - r.left, rows = r.bottom - r.top;
  // Whole rows of a buffer without padding are one run: a full-screen clear is one loop.
  if (r.left == 0 && width == b.width && int64_t(b.pitch) == int64_t(width) * int64_t(sizeof(T)) &&
      int64_t(width) * rows <= INT32_MAX) {
    // A 640x480 buffer of 2-byte pixels with pitch 1280 becomes one row of 307200 pixels. The
    // INT32_MAX test above keeps this product within int32_t.
    width *= rows;
    rows = 1;
  }
  for (int32_t y = r.top; y < r.top + rows; ++y) {
    // The left edge is added after the cast, so it counts pixels, not bytes.
    T* row = reinterpret_cast<T*>(b.row(y)) + r.left;
#ifdef KESTROVA_PIXELS_AVX2
    if (wide) {
      fillRowWide(row, width, value);
      continue;
    }
#endif
    fillRow(row, width, value);
  }
}

}  // namespace

uint32_t widenArgb(PixelFormat format, uint32_t v) {
  // A channel of `bits` bits widened to 8 by repeating its top bits.
  auto widen = [](uint32_t c, int bits) {
    uint32_t out = c << (8 - bits);
    // For 5 bits, 22 (10110) is first shifted to 176 (10110000), then gains 176 >> 5 = 5, giving
    // 181. So 0 stays 0 and 31 becomes 255.
    for (int filled = bits; filled < 8; filled += bits) out |= out >> filled;
    return out & 0xFF;
  };
  auto argb = [](uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
  };
  switch (format) {
    case PixelFormat::Palette8:
      // No palette is consulted: the index itself becomes an opaque grey.
      return 0xFF000000u | (v & 0xFF) * 0x010101u;
    case PixelFormat::Rgb565:
      return 0xFF000000u | widen565(static_cast<uint16_t>(v));
    case PixelFormat::Xrgb1555:
    case PixelFormat::Argb1555:
      return argb(format == PixelFormat::Argb1555 && !(v & 0x8000) ? 0 : 0xFF,
                  widen((v >> 10) & 31, 5), widen((v >> 5) & 31, 5), widen(v & 31, 5));
    case PixelFormat::Argb4444:
      // Multiplying by 17 repeats the four bits: 10 (0xA) becomes 170 (0xAA).
      return argb(((v >> 12) & 15) * 17, ((v >> 8) & 15) * 17, ((v >> 4) & 15) * 17, (v & 15) * 17);
    case PixelFormat::Argb8888:
      return v;
    case PixelFormat::Rgb888:
    case PixelFormat::Xrgb8888:
      return 0xFF000000u | (v & 0xFFFFFFu);
    default:
      return 0;
  }
}

uint32_t readRgb(const PixelBuffer& b, int32_t x, int32_t y) {
  const uint8_t* p = b.row(y) + x * bytesPerPixel(b.format);
  switch (b.format) {
    case PixelFormat::Palette8:
      return uint32_t(p[0]) * 0x010101u;
    case PixelFormat::Rgb565: {
      // Copied rather than read through a cast pointer, so the pixel's address need not be
      // aligned.
      uint16_t v;
      std::memcpy(&v, p, 2);
      return widen565(v);
    }
    case PixelFormat::Rgb888:
      // The bytes lie in memory as blue, green, red, the order fillRect writes them in.
      return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    case PixelFormat::Xrgb1555:
    case PixelFormat::Argb1555:
    case PixelFormat::Argb4444: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return widenArgb(b.format, v) & 0xFFFFFFu;
    }
    default: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return v & 0xFFFFFFu;
    }
  }
}

// Channels must be 0 to 255, as larger ones would spill into their neighbours. Narrower formats
// drop the low bits without rounding.
uint32_t packRgb(PixelFormat format, uint32_t r, uint32_t g, uint32_t b, GreyRounding grey) {
  switch (format) {
    case PixelFormat::Palette8:
      // The weights add up to 256, so white stays 255. For pure green 1 the sum is 150: Nearest
      // gives 278 >> 8 = 1, otherwise the result is 0.
      return (r * 77 + g * 150 + b * 29 + (grey == GreyRounding::Nearest ? 128 : 0)) >> 8;
    case PixelFormat::Rgb565:
      return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    case PixelFormat::Rgb888:
    case PixelFormat::Xrgb8888:
      return (r << 16) | (g << 8) | b;
    case PixelFormat::Argb8888:
      return 0xFF000000u | (r << 16) | (g << 8) | b;
    case PixelFormat::Xrgb1555:
    case PixelFormat::Argb1555:
      return (format == PixelFormat::Argb1555 ? 0x8000u : 0u) | ((r >> 3) << 10) | ((g >> 3) << 5) |
             (b >> 3);
    case PixelFormat::Argb4444:
      return 0xF000u | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
    default:
      return 0;
  }
}

void fillRect(const PixelBuffer& buffer, const IntRect& area, uint32_t value) {
  // Also catches inverted areas, whose negative width would become a huge size_t in memset below.
  if (area.left >= area.right || area.top >= area.bottom) return;
  switch (bytesPerPixel(buffer.format)) {
    case 1:
      for (int32_t y = area.top; y < area.bottom; ++y)
        std::memset(buffer.row(y) + area.left, static_cast<int>(value & 0xFF),
                    size_t(area.right - area.left));
      break;
    case 2:
      fillRows<uint16_t>(buffer, area, static_cast<uint16_t>(value));
      break;
    case 3:
      for (int32_t y = area.top; y < area.bottom; ++y) {
        uint8_t* p = buffer.row(y) + intptr_t(area.left) * 3;
        for (int32_t x = area.left; x < area.right; ++x, p += 3) {
          p[0] = static_cast<uint8_t>(value);
          p[1] = static_cast<uint8_t>(value >> 8);
          p[2] = static_cast<uint8_t>(value >> 16);
        }
      }
      break;
    default:
      fillRows<uint32_t>(buffer, area, value);
      break;
  }
}

void fillSpan(const PixelBuffer& buffer, int32_t x, int32_t y, int32_t count, uint32_t value) {
  // A zero or negative count makes an empty area, so nothing is drawn.
  fillRect(buffer, IntRect{x, y, x + count, y + 1}, value);
}

}  // namespace kestrova
