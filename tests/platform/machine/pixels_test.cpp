// The machine's pixel helpers: colour packing in every display format, with the two grey
// roundings of an 8-bit target, and fills of every pixel size that stay inside their rectangle.
#include "platform/machine/pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kestrova {
namespace {

TEST(PackRgb, EveryFormatAndBothGreyRoundings) {
  struct Case {
    PixelFormat format;
    uint32_t r, g, b;
    uint32_t nearest, down;
  };
  const Case cases[] = {
      {PixelFormat::Xrgb8888, 0x12, 0x34, 0x56, 0x123456, 0x123456},
      {PixelFormat::Rgb888, 0xAB, 0xCD, 0xEF, 0xABCDEF, 0xABCDEF},
      {PixelFormat::Rgb565, 0xFF, 0x00, 0xFF, 0xF81F, 0xF81F},
      {PixelFormat::Rgb565, 0x0F, 0x0F, 0x0F, 0x0861, 0x0861},  // low bits dropped
      {PixelFormat::Palette8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
      {PixelFormat::Palette8, 2, 0, 0, 1, 0},  // 154/256: nearest rounds up, down does not
      {PixelFormat::Palette8, 0, 1, 0, 1, 0},  // 150/256
      {PixelFormat::Palette8, 1, 0, 0, 0, 0},  // 77/256
      {PixelFormat::Palette8, 0x80, 0x40, 0x20, 0x50, 0x4F},  // 20384/256
      {PixelFormat::Depth16, 0xFF, 0xFF, 0xFF, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "format " << int(c.format) << " rgb " << c.r << "," << c.g << "," << c.b);
    EXPECT_EQ(packRgb(c.format, c.r, c.g, c.b, GreyRounding::Nearest), c.nearest);
    EXPECT_EQ(packRgb(c.format, c.r, c.g, c.b, GreyRounding::Down), c.down);
  }
  // A COLORREF is 0x00BBGGRR.
  EXPECT_EQ(packColorref(PixelFormat::Xrgb8888, 0x00563412), 0x123456u);
  EXPECT_EQ(packColorref(PixelFormat::Palette8, 0x00000002), 1u);
}

// Fills a rectangle of a padded buffer and checks every byte: the rectangle's pixels hold the
// value (little-endian, as many bytes as the format has), everything else keeps its marker.
void expectFilled(PixelFormat format, int32_t width, int32_t height, int32_t pitch, IntRect area,
                  uint32_t value) {
  SCOPED_TRACE(testing::Message() << "format " << int(format) << " " << width << "x" << height
                                  << " pitch " << pitch);
  std::vector<uint8_t> memory(size_t(pitch) * height, 0xEE);
  PixelBuffer buffer{memory.data(), width, height, pitch, format};
  fillRect(buffer, area, value);
  const int bpp = bytesPerPixel(format);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t i = 0; i < pitch; ++i) {
      const int32_t x = i / bpp;
      const bool inside =
          x < width && x >= area.left && x < area.right && y >= area.top && y < area.bottom;
      const uint8_t expected = inside ? uint8_t(value >> (8 * (i % bpp))) : 0xEE;
      ASSERT_EQ(memory[size_t(y) * pitch + i], expected) << "at byte " << i << " of row " << y;
    }
  }
}

TEST(FillRect, EveryPixelSizeInsideItsRectangleOnly) {
  for (PixelFormat format : {PixelFormat::Palette8, PixelFormat::Rgb565, PixelFormat::Rgb888,
                             PixelFormat::Xrgb8888, PixelFormat::Depth16, PixelFormat::Depth32}) {
    const int bpp = bytesPerPixel(format);
    // Rows longer than one wide store, with padding, and a part rectangle of odd size.
    expectFilled(format, 37, 5, 37 * bpp + 4, {3, 1, 36, 4}, 0x00A1B2C3);
    // A whole buffer without padding, which is filled as one run.
    expectFilled(format, 40, 3, 40 * bpp, {0, 0, 40, 3}, 0x00C3B2A1);
    // An empty rectangle writes nothing.
    expectFilled(format, 8, 2, 8 * bpp, {4, 0, 4, 2}, 0x00FFFFFF);
  }
  std::vector<uint8_t> memory(16 * 2, 0);
  PixelBuffer row{memory.data(), 16, 1, 32, PixelFormat::Rgb565};
  fillSpan(row, 5, 0, 3, 0xBEEF);
  EXPECT_EQ(readRgb(row, 4, 0), 0u);
  EXPECT_EQ(memory[10], 0xEF);
  EXPECT_EQ(memory[15], 0xBE);
  EXPECT_EQ(memory[16], 0);
}

}  // namespace
}  // namespace kestrova
