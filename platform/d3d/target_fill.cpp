/*
 * Fills a clipped rectangle of a colour or depth buffer with one value. fillColor and fillDepth
 * clip first, convert the colour or depth to its stored form once, then choose a loop by format.
 * Two- and four-byte pixels go through fillRows, which picks the vector width and joins rows where
 * it can; palette bytes go to memset and three-byte pixels are written byte by byte.
 */
#include "target_fill.h"

// Builds for other processors (WebAssembly through emscripten's SSE2 headers) have no AVX2.
#if defined(__x86_64__) || defined(__i386__)
#define KESTROVA_X86_AVX2 1
#include <immintrin.h>
#else
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "span_kernels.h"
#include "span_kernels_avx2.h"

namespace kestrova::d3d {

namespace {

// Narrows r in place and tells whether any pixel remains. An area wholly outside comes out
// inverted, such as left 700 and right 640 on a 640-pixel buffer, and the comparisons refuse it,
// so no negative width reaches the loops.
bool clipToBuffer(const PixelBuffer& b, IntRect& r) {
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, b.width);
  r.bottom = std::min(r.bottom, b.height);
  return !b.empty() && r.left < r.right && r.top < r.bottom;
}

// One row of 2- or 4-byte pixels: thirty-two bytes at a time where the processor has AVX2,
// sixteen otherwise, then the rest one by one.
#ifdef KESTROVA_X86_AVX2
template <typename T>
__attribute__((target("avx2"))) void fillRowWide(T* row, int32_t n, T value) {
  const __m256i pattern = sizeof(T) == 2 ? _mm256_set1_epi16(static_cast<int16_t>(value))
                                         : _mm256_set1_epi32(static_cast<int32_t>(value));
  constexpr int32_t kPerStore = 32 / sizeof(T);
  int32_t i = 0;
  // Stores are unaligned because a row may begin at any pixel. A 16-bit row of 37 pixels takes two
  // stores of 16, then five single writes.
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
  // The row functions treat any size other than 2 as four bytes, so another pixel size would get a
  // wrong pattern.
  static_assert(sizeof(T) == 2 || sizeof(T) == 4);
  [[maybe_unused]] const bool wide = haveAvx2();
  int32_t width = r.right - r.left, rows = r.bottom - r.top;
  // Whole rows of a buffer without padding are one run: a full-screen clear is one loop.
  if (r.left == 0 && width == b.width && int64_t(b.pitch) == int64_t(width) * int64_t(sizeof(T)) &&
      int64_t(width) * rows <= INT32_MAX) {
    // A 640 x 480 buffer of 16-bit pixels with a pitch of 1280 becomes one run of 307200 pixels.
    // The 64-bit test above keeps this product within int32_t.
    width *= rows;
    rows = 1;
  }
  for (int32_t y = r.top; y < r.top + rows; ++y) {
    T* row = reinterpret_cast<T*>(b.row(y)) + r.left;
#ifdef KESTROVA_X86_AVX2
    // fillRowWide is compiled for AVX2 whatever the rest of the build targets, so it may run only
    // after this check.
    if (wide) {
      fillRowWide(row, width, value);
      continue;
    }
#endif
    fillRow(row, width, value);
  }
}

}  // namespace

uint32_t packColor(PixelFormat format, uint32_t argb) {
  const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  switch (format) {
    case PixelFormat::Rgb565:
      // 0xFF8040 gives 31, 32 and 8, packed as 0xFC08.
      return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    case PixelFormat::Rgb888:
    case PixelFormat::Xrgb8888:
      return (r << 16) | (g << 8) | b;
    case PixelFormat::Palette8:
      // The weights add up to 256, so white gives exactly 255 and the result fits a byte.
      return (r * 77 + g * 150 + b * 29) >> 8;  // a grey level
    default:
      return 0;
  }
}

void fillColor(const PixelBuffer& target, IntRect area, uint32_t argb) {
  if (!clipToBuffer(target, area)) return;
  const uint32_t value = packColor(target.format, argb);
  switch (target.format) {
    case PixelFormat::Palette8:
      for (int32_t y = area.top; y < area.bottom; ++y)
        std::memset(target.row(y) + area.left, static_cast<int>(value), area.right - area.left);
      break;
    case PixelFormat::Rgb565:
      fillRows<uint16_t>(target, area, static_cast<uint16_t>(value));
      break;
    case PixelFormat::Xrgb8888:
      fillRows<uint32_t>(target, area, value);
      break;
    case PixelFormat::Rgb888:
      for (int32_t y = area.top; y < area.bottom; ++y) {
        uint8_t* p = target.row(y) + area.left * 3;
        for (int32_t x = area.left; x < area.right; ++x, p += 3) {
          // Blue comes first in memory: 0xFF8040 is stored as the bytes 40 80 FF.
          p[0] = static_cast<uint8_t>(value);
          p[1] = static_cast<uint8_t>(value >> 8);
          p[2] = static_cast<uint8_t>(value >> 16);
        }
      }
      break;
    default:
      break;
  }
}

void fillDepth(const PixelBuffer& depth, IntRect area, float z) {
  if (!clipToBuffer(depth, area)) return;
  switch (depth.format) {
    case PixelFormat::Depth16:
      fillRows<uint16_t>(depth, area, static_cast<uint16_t>(encodeDepth(DepthFormat::D16, z)));
      break;
    case PixelFormat::Depth24:
      // Depth24 pixels take four bytes here, and all 32 bits are overwritten.
      fillRows<uint32_t>(depth, area, encodeDepth(DepthFormat::D24, z));
      break;
    case PixelFormat::Depth32:
      fillRows<uint32_t>(depth, area, encodeDepth(DepthFormat::D32, z));
      break;
    default:
      break;
  }
}

}  // namespace kestrova::d3d
