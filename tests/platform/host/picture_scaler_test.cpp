#include "platform/host/sdl/picture_scaler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/host/sdl/frame_pacer.h"

namespace kestrova::sdl {
namespace {

// A picture whose every pixel differs, in the given format.
struct Picture {
  std::vector<uint8_t> bits;
  PixelBuffer buffer;
  Picture(PixelFormat format, int32_t w, int32_t h) {
    int bpp = bytesPerPixel(format);
    buffer.width = w;
    buffer.height = h;
    buffer.pitch = w * bpp + 6;  // padded rows, as surfaces may have
    buffer.format = format;
    bits.resize(size_t(buffer.pitch) * h);
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = uint8_t(i * 37 + (i >> 8) * 11);
    buffer.bits = bits.data();
  }
};

TEST(PictureScaler, EveryPixelIsTheCapturedColourOfTheSourcePixelUnderIt) {
  struct Case {
    PixelFormat format;
    int32_t sw, sh;
    IntRect visible;
    int32_t ow, oh;
  };
  const Case cases[] = {
      {PixelFormat::Rgb565, 40, 30, {0, 0, 40, 30}, 40, 30},    // as it is
      {PixelFormat::Rgb565, 40, 30, {0, 0, 40, 30}, 64, 48},    // 1.6 times, as 800 to 1280
      {PixelFormat::Rgb565, 37, 23, {3, 2, 37, 23}, 101, 77},   // odd sizes, a part of it
      {PixelFormat::Xrgb8888, 40, 30, {5, 5, 35, 25}, 60, 40},  // twice
      {PixelFormat::Rgb888, 17, 9, {0, 0, 17, 9}, 16, 8},       // smaller
      {PixelFormat::Palette8, 20, 20, {0, 0, 20, 20}, 45, 45},
  };
  for (const Case& c : cases) {
    Picture p(c.format, c.sw, c.sh);
    std::vector<uint32_t> out(size_t(c.ow + 3) * c.oh, 0xDEADBEEF);
    PictureScaler scaler;
    scaler.scale(p.buffer, c.visible, out.data(), (c.ow + 3) * 4, c.ow, c.oh);
    int32_t vw = c.visible.width(), vh = c.visible.height();
    int wrong = 0;
    for (int32_t y = 0; y < c.oh; ++y) {
      for (int32_t x = 0; x < c.ow; ++x) {
        // The source pixel whose area holds the output pixel's centre.
        int32_t sx = c.visible.left + int32_t((2 * x + 1) * vw / (2 * c.ow));
        int32_t sy = c.visible.top + int32_t((2 * y + 1) * vh / (2 * c.oh));
        // The unused top byte of a 32-bit pixel is nobody's: only the colour counts.
        if ((out[size_t(y) * (c.ow + 3) + x] & 0xFFFFFFu) != readRgb(p.buffer, sx, sy)) ++wrong;
      }
      EXPECT_EQ(out[size_t(y) * (c.ow + 3) + c.ow], 0xDEADBEEFu) << "wrote past the row's end";
    }
    EXPECT_EQ(wrong, 0) << int(c.format) << " " << c.sw << "x" << c.sh << " to " << c.ow << "x"
                        << c.oh;
  }
}

TEST(FramePacer, HoldsFramesToASteadyGridWithoutBursts) {
  FramePacer pacer;
  EXPECT_EQ(pacer.wait(1000), 0u) << "unpaced";
  pacer.setInterval(100);
  struct Step {
    uint64_t now, wait;
  };
  const Step steps[] = {
      {1000, 0},              // the first frame shows at once and starts the grid
      {1010, 90},             // early: waits for its tick
      {1200, 0},              // a little late (tick 1200): shows at once, the grid goes on
      {1290, 10}, {2000, 0},  // a stall: the grid starts again from here
      {2001, 99},             // not a burst of the frames the stall "owed"
  };
  for (const Step& s : steps) EXPECT_EQ(pacer.wait(s.now), s.wait) << "at " << s.now;
  EXPECT_EQ(intervalForRate(60), 16666667u);
  EXPECT_EQ(intervalForRate(0), 0u);
}

}  // namespace
}  // namespace kestrova::sdl
