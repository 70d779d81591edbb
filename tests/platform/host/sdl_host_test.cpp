// The host's presentation on SDL's dummy video driver: what reaches the window's pixels.
#include "platform/host/sdl/sdl_host.h"

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/sdl/host_state.h"
#include "platform/machine/machine.h"

namespace kestrova::sdl {
namespace {

class SdlHostPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    machine().reset();
    std::string error;
    ASSERT_TRUE(host.open(&error)) << error;
  }
  void TearDown() override { host.close(); }

  // The colour of a window pixel as 0xRRGGBB, read back from the renderer.
  uint32_t windowPixel(int x, int y) {
    SDL_Rect r{x, y, 1, 1};
    uint32_t p = 0;
    EXPECT_EQ(SDL_RenderReadPixels(host.state().renderer, &r, SDL_PIXELFORMAT_RGB888, &p, 4), 0)
        << SDL_GetError();
    return p & 0xFFFFFF;
  }
  SDL_Point outputSize() {
    SDL_Point p{0, 0};
    SDL_GetRendererOutputSize(host.state().renderer, &p.x, &p.y);
    return p;
  }

  SdlHost host;
};

// SDL's own 16-bit expansion may round a channel differently from the platform's by one.
void expectSameColour(uint32_t got, uint32_t want, const char* where) {
  for (int shift : {16, 8, 0})
    EXPECT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), 2)
        << where << std::hex << ": got " << got << ", want " << want;
}

// A 16-bit picture whose every pixel tells where it is: red from x, green from y.
struct Picture565 {
  Picture565(int w, int h)
      : bits(size_t(w) * h + 7), buffer{nullptr, w, h, 0, PixelFormat::Rgb565} {
    // Rows wider than the picture, as surfaces have them.
    buffer.pitch = (w + 7) * 2;
    bits.assign(size_t(buffer.pitch / 2) * h, 0);
    buffer.bits = reinterpret_cast<uint8_t*>(bits.data());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        bits[size_t(y) * (buffer.pitch / 2) + x] =
            uint16_t(((x & 31) << 11) | ((y & 63) << 5) | 31);
  }
  std::vector<uint16_t> bits;
  PixelBuffer buffer;
};

TEST_F(SdlHostPicture, WindowedFrameShowsTheClientAreaAtItsOwnSize) {
  Picture565 desktop(64, 48);
  PresentedFrame frame;
  frame.screen = desktop.buffer;
  frame.visible = IntRect{10, 5, 42, 29};  // a 32 x 24 client area
  host.framePresented(frame);

  EXPECT_EQ(host.state().textureWidth, 32);
  EXPECT_EQ(host.state().textureHeight, 24);
  expectSameColour(windowPixel(0, 0), readRgb(desktop.buffer, 10, 5), "top left");
  expectSameColour(windowPixel(31, 23), readRgb(desktop.buffer, 41, 28), "bottom right");
  expectSameColour(windowPixel(7, 3), readRgb(desktop.buffer, 17, 8), "inside");
  EXPECT_EQ(windowPixel(32, 0), 0u) << "nothing right of the client area";
}

TEST_F(SdlHostPicture, FullScreenFrameIsScaledWithItsAspectKept) {
  DisplayState display;
  display.width = 320;
  display.height = 200;
  display.bpp = 16;
  display.exclusive = true;
  host.displayChanged(display);

  // Blue, with a red block in the middle and a green one in the top-left corner: flat areas,
  // so that the scaling's filtering does not matter where they are looked at.
  std::vector<uint16_t> bits(320 * 200, 0x001F);
  for (int y = 80; y < 120; ++y)
    for (int x = 140; x < 180; ++x) bits[y * 320 + x] = 0xF800;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) bits[y * 320 + x] = 0x07E0;
  PresentedFrame frame;
  frame.screen =
      PixelBuffer{reinterpret_cast<uint8_t*>(bits.data()), 320, 200, 640, PixelFormat::Rgb565};
  frame.visible = IntRect{0, 0, 320, 200};
  frame.fullscreen = true;
  host.framePresented(frame);

  SDL_Point out = outputSize();
  SDL_Rect fit = fitRect(320, 200, out.x, out.y);
  ASSERT_GT(fit.w, 0);
  ASSERT_TRUE(fit.x > 0 || fit.y > 0) << "the dummy screen has the display's shape; pick another";
  if (fit.y > 0) {
    EXPECT_EQ(windowPixel(out.x / 2, fit.y / 2), 0u) << "a bar above the picture";
  } else {
    EXPECT_EQ(windowPixel(fit.x / 2, out.y / 2), 0u) << "a bar left of the picture";
  }
  expectSameColour(windowPixel(fit.x + fit.w / 2, fit.y + fit.h / 2), 0xFF0000, "middle");
  expectSameColour(windowPixel(fit.x + 3, fit.y + 3), 0x00FF00, "top-left corner");
  expectSameColour(windowPixel(fit.x + fit.w - 3, fit.y + fit.h - 3), 0x0000FF, "bottom right");
}

TEST_F(SdlHostPicture, PalettisedFrameShowsItsGreyRamp) {
  std::vector<uint8_t> bits(16 * 4);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = uint8_t(i * 4);
  PresentedFrame frame;
  frame.screen = PixelBuffer{bits.data(), 16, 4, 16, PixelFormat::Palette8};
  frame.visible = IntRect{0, 0, 16, 4};
  host.framePresented(frame);
  EXPECT_EQ(windowPixel(5, 2), readRgb(frame.screen, 5, 2));
  EXPECT_EQ(windowPixel(15, 3), readRgb(frame.screen, 15, 3));
}

TEST_F(SdlHostPicture, EmptyOrOutsideFramesLeaveNoPicture) {
  Picture565 desktop(16, 16);
  PresentedFrame frame;
  frame.screen = desktop.buffer;
  frame.visible = IntRect{20, 20, 40, 40};  // entirely off the screen
  host.framePresented(frame);
  frame.visible = IntRect{5, 5, 5, 9};  // no width
  host.framePresented(frame);
  EXPECT_FALSE(host.state().havePicture);
}

}  // namespace
}  // namespace kestrova::sdl
