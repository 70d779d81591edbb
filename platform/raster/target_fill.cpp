/*
 * Turns a colour or a depth into the single value its buffer's format stores and fills the part of
 * the rectangle that lies on the buffer; a format of the wrong kind or an empty overlap leaves the
 * buffer untouched.
 */
#include "target_fill.h"

#include <algorithm>
#include <cstdint>

#include "span_kernels.h"

namespace kestrova::raster {

namespace {

bool isColourFormat(PixelFormat f) {
  return f == PixelFormat::Palette8 || f == PixelFormat::Rgb565 || f == PixelFormat::Rgb888 ||
         f == PixelFormat::Xrgb8888;
}

// Shrinks r in place and returns whether anything is left. On a buffer 640 wide, -5..700 becomes
// 0..640, while 700..800 becomes 700..640 and gives false.
bool clipToBuffer(const PixelBuffer& b, IntRect& r) {
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, b.width);
  r.bottom = std::min(r.bottom, b.height);
  return !b.empty() && r.left < r.right && r.top < r.bottom;
}

}  // namespace

void fillColor(const PixelBuffer& target, IntRect area, uint32_t argb) {
  if (!isColourFormat(target.format) || !clipToBuffer(target, area)) return;
  fillRect(target, area,
           packRgb(target.format, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF,
                   GreyRounding::Down));
}

void fillDepth(const PixelBuffer& depth, IntRect area, float z) {
  if (!clipToBuffer(depth, area)) return;
  switch (depth.format) {
    case PixelFormat::Depth16:
      fillRect(depth, area, encodeDepth(DepthFormat::D16, z));
      break;
    case PixelFormat::Depth24:
      fillRect(depth, area, encodeDepth(DepthFormat::D24, z));
      break;
    case PixelFormat::Depth32:
      fillRect(depth, area, encodeDepth(DepthFormat::D32, z));
      break;
    default:
      break;
  }
}

}  // namespace kestrova::raster
