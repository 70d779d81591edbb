#include "platform/host/sdl/screen_fit.h"

#include <gtest/gtest.h>

namespace kestrova::sdl {
namespace {

struct FitCase {
  int32_t pw, ph, ww, wh;
  SDL_Rect want;
};

TEST(FitRect, KeepsTheShapeAndCentres) {
  const FitCase cases[] = {
      {800, 600, 1024, 768, {0, 0, 1024, 768}},      // same shape: fills
      {800, 600, 1920, 1080, {240, 0, 1440, 1080}},  // wide screen: bars left and right
      {320, 200, 1280, 1024, {0, 112, 1280, 800}},   // wide picture: bars above and below
      {640, 480, 640, 480, {0, 0, 640, 480}},
      {800, 600, 0, 0, {0, 0, 0, 0}},  // minimised window
      {0, 600, 1024, 768, {0, 0, 0, 0}},
  };
  for (const FitCase& c : cases) {
    SDL_Rect r = fitRect(c.pw, c.ph, c.ww, c.wh);
    EXPECT_EQ(r.x, c.want.x) << c.pw << "x" << c.ph << " in " << c.ww << "x" << c.wh;
    EXPECT_EQ(r.y, c.want.y) << c.pw << "x" << c.ph << " in " << c.ww << "x" << c.wh;
    EXPECT_EQ(r.w, c.want.w) << c.pw << "x" << c.ph << " in " << c.ww << "x" << c.wh;
    EXPECT_EQ(r.h, c.want.h) << c.pw << "x" << c.ph << " in " << c.ww << "x" << c.wh;
  }
}

TEST(ScreenPoint, WindowedPointsAreBelowTheMenuBar) {
  WindowGeometry g;
  g.clientLeft = 100;
  g.clientTop = 60;
  g.menuBarHeight = 20;
  int32_t x = -1, y = -1;
  EXPECT_FALSE(toScreenPoint(g, 10, 19, &x, &y)) << "a point on the menu bar";
  ASSERT_TRUE(toScreenPoint(g, 10, 20, &x, &y));
  EXPECT_EQ(x, 110);
  EXPECT_EQ(y, 60);
  ASSERT_TRUE(toScreenPoint(g, 0, 45, &x, &y));
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 85);
}

// --scale 3: every pixel of the emulated desktop is three of the window's, the menu bar too.
TEST(ScreenPoint, WindowedPointsAtTheHostsScale) {
  WindowGeometry g;
  g.clientLeft = 100;
  g.clientTop = 60;
  g.menuBarHeight = 20;
  g.scale = 3;
  struct Case {
    int32_t wx, wy;
    bool inside;
    int32_t x, y;
  };
  const Case cases[] = {
      {10, 59, false, 0, 0},                           // still the menu bar, three times its height
      {0, 60, true, 100, 60}, {2, 62, true, 100, 60},  // one desktop pixel is three of the window's
      {3, 63, true, 101, 61}, {875, 896, true, 391, 338},
  };
  for (const Case& c : cases) {
    int32_t x = -1, y = -1;
    EXPECT_EQ(toScreenPoint(g, c.wx, c.wy, &x, &y), c.inside) << c.wx << "," << c.wy;
    if (!c.inside) continue;
    EXPECT_EQ(x, c.x) << c.wx << "," << c.wy;
    EXPECT_EQ(y, c.y) << c.wx << "," << c.wy;
  }
}

TEST(ScreenPoint, FullScreenPointsAreScaledToTheDisplay) {
  WindowGeometry g;
  g.fullscreen = true;
  g.displayWidth = 800;
  g.displayHeight = 600;
  g.picture = fitRect(800, 600, 1920, 1080);  // {240, 0, 1440, 1080}
  int32_t x = -1, y = -1;
  EXPECT_FALSE(toScreenPoint(g, 239, 500, &x, &y)) << "the bar on the left";
  EXPECT_FALSE(toScreenPoint(g, 1680, 500, &x, &y)) << "the bar on the right";
  ASSERT_TRUE(toScreenPoint(g, 240, 0, &x, &y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  ASSERT_TRUE(toScreenPoint(g, 960, 540, &x, &y));
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 300);
  ASSERT_TRUE(toScreenPoint(g, 1679, 1079, &x, &y));
  EXPECT_EQ(x, 799);
  EXPECT_EQ(y, 599);
}

TEST(TextureFormat, DirectColourNeedsNoConversion) {
  EXPECT_EQ(textureFormatFor(PixelFormat::Rgb565), uint32_t(SDL_PIXELFORMAT_RGB565));
  EXPECT_EQ(textureFormatFor(PixelFormat::Xrgb8888), uint32_t(SDL_PIXELFORMAT_RGB888));
  EXPECT_EQ(textureFormatFor(PixelFormat::Rgb888), uint32_t(SDL_PIXELFORMAT_BGR24));
  EXPECT_EQ(textureFormatFor(PixelFormat::Palette8), uint32_t(SDL_PIXELFORMAT_UNKNOWN));
}

// The 24-bit picture's bytes are blue, green, red: SDL must read the same colour from them.
TEST(TextureFormat, TwentyFourBitBytesMeanWhatThePlatformMeans) {
  uint8_t pixel[3] = {0x30, 0x20, 0x10};  // blue 0x30, green 0x20, red 0x10
  PixelBuffer buffer{pixel, 1, 1, 3, PixelFormat::Rgb888};
  uint32_t rgb = readRgb(buffer, 0, 0);
  SDL_PixelFormat* f = SDL_AllocFormat(textureFormatFor(PixelFormat::Rgb888));
  ASSERT_NE(f, nullptr);
  uint32_t value = uint32_t(pixel[0]) | uint32_t(pixel[1]) << 8 | uint32_t(pixel[2]) << 16;
  uint8_t r, g, b;
  SDL_GetRGB(value, f, &r, &g, &b);
  SDL_FreeFormat(f);
  EXPECT_EQ(uint32_t(r) << 16 | uint32_t(g) << 8 | b, rgb);
}

}  // namespace
}  // namespace kestrova::sdl
