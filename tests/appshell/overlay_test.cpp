// The frame-rate overlay: its exact text and colour at the top-left corner, the once-a-second
// recomputation of the rate, the counter wrapping, and the magenta copy on a left-eye buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "platform/ddraw/surface_bridge.h"
#include "test_app.h"

namespace appshell_test {
namespace {

using kestrova::Profile;

constexpr uint32_t kBackground = 0x000040;  // dark blue, so an opaque text background would show

std::vector<uint8_t> copyPixels(IDirectDrawSurface7* surface) {
  kestrova::ddraw::SurfaceInfo info;
  EXPECT_TRUE(kestrova::ddraw::describeSurface(surface, &info));
  const kestrova::PixelBuffer& p = info.pixels;
  std::vector<uint8_t> out;
  size_t rowBytes = size_t(p.width) * kestrova::bytesPerPixel(p.format);
  for (int32_t y = 0; y < p.height; ++y) out.insert(out.end(), p.row(y), p.row(y) + rowBytes);
  return out;
}

void fill(IDirectDrawSurface7* surface, uint32_t rgb) {
  kestrova::ddraw::SurfaceInfo info;
  ASSERT_TRUE(kestrova::ddraw::describeSurface(surface, &info));
  const kestrova::PixelBuffer& p = info.pixels;
  ASSERT_EQ(p.format, kestrova::PixelFormat::Xrgb8888);
  for (int32_t y = 0; y < p.height; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(p.row(y));
    for (int32_t x = 0; x < p.width; ++x) row[x] = rgb;
  }
}

// The pixels (as 0xRRGGBB) that differ from the background, by position.
std::vector<std::pair<int, uint32_t>> marks(IDirectDrawSurface7* surface) {
  kestrova::ddraw::SurfaceInfo info;
  EXPECT_TRUE(kestrova::ddraw::describeSurface(surface, &info));
  std::vector<std::pair<int, uint32_t>> out;
  for (int32_t y = 0; y < info.pixels.height; ++y)
    for (int32_t x = 0; x < info.pixels.width; ++x) {
      uint32_t rgb = kestrova::readRgb(info.pixels, x, y);
      if (rgb != kBackground) out.push_back({y * info.pixels.width + x, rgb});
    }
  return out;
}

void drawReference(IDirectDrawSurface7* surface, const std::string& text) {
  HDC dc = NULL;
  ASSERT_GE(surface->GetDC(&dc), 0);
  SetTextColor(dc, RGB(255, 255, 0));
  SetBkMode(dc, TRANSPARENT);
  ExtTextOutA(dc, 0, 0, 0, NULL, text.c_str(), int(text.size()), NULL);
  surface->ReleaseDC(dc);
}

std::string sizeText(const DDSURFACEDESC2& desc) {
  return "(" + std::to_string(desc.dwWidth) + "x" + std::to_string(desc.dwHeight) + "x" +
         std::to_string(desc.ddpfPixelFormat.dwRGBBitCount) + ")";
}

// Each frame's overlay is compared, pixel for pixel, with the expected line drawn in yellow with a
// transparent background at (0, 0).
TEST(Overlay, DrawsTheRateAndSizeInYellowAtTheTopLeft) {
  TestApp app;
  app.setStatsVisible(TRUE);
  std::vector<std::string> shown;
  app.probe = [&](TestApp& a, size_t frame) {
    IDirectDrawSurface7* back = a.backBufferSurface();
    if (frame > 0) {
      // The previous frame's line, from the rate its showStats left.
      char figure[32];
      std::snprintf(figure, sizeof figure, "%.2f", double(TestApp::shownFramesPerSecond()));
      std::string text = std::string(figure);
      text = std::string(text.size() < 7 ? 7 - text.size() : 0, ' ') + text + " fps " +
             sizeText(a.backBufferDescription());
      std::vector<uint8_t> drawn = copyPixels(back);
      fill(back, kBackground);
      drawReference(back, text);
      EXPECT_EQ(drawn, copyPixels(back)) << "frame " << frame << ": " << text;
      shown.push_back(text);
    }
    fill(back, kBackground);
  };
  kestrova::headless::Options options;
  // Frames at 0, 0.25, ... 3.5 s: the rate is computed at 1.25 s (six frames, the first counted
  // too) and again at 2.5 s (five frames).
  options.frames = 15;
  options.stepMs = 250;
  EXPECT_EQ(runApp(app, {}, Profile::builtinDefault(), options), 0);
  ASSERT_EQ(shown.size(), 14u);
  EXPECT_EQ(shown[4], "   0.00 fps " + sizeText(app.backBufferDescription()));
  EXPECT_EQ(shown[5], "   4.80 fps " + sizeText(app.backBufferDescription()));
  std::string size = sizeText(app.backBufferDescription());
  EXPECT_EQ(shown.front(), "   0.00 fps " + size);
  // In the steady state five frames 250 ms apart span each recomputation's 1.25 s.
  EXPECT_EQ(shown.back(), "   4.00 fps " + size);
  EXPECT_EQ(app.backBufferDescription().ddpfPixelFormat.dwRGBBitCount, 32u);
}

// The state the overlay keeps, as each frame left it.
struct StatsAfterFrame {
  DWORD now;
  float fps;
  DWORD count;
  float last;
};

// Records, for each drawn frame, the clock and the overlay's statics after its showStats (read at
// the start of the next frame).
std::vector<StatsAfterFrame> runAndRecordStats(TestApp& app, kestrova::headless::Options options) {
  std::vector<StatsAfterFrame> after;
  app.setStatsVisible(TRUE);
  app.probe = [&](TestApp& a, size_t frame) {
    if (frame > 0) {
      after.back().fps = TestApp::shownFramesPerSecond();
      after.back().count = TestApp::countedFrames();
      after.back().last = TestApp::statsTime();
    }
    after.push_back({a.frames.back().now, 0, 0, 0});
  };
  EXPECT_EQ(runApp(app, {}, Profile::builtinDefault(), options), 0);
  after.pop_back();  // the last frame's statics were never read
  return after;
}

float secondsOf(DWORD ms) {
  return static_cast<float>(ms * static_cast<double>(0.001f));
}

TEST(Overlay, RateIsRecomputedOnlyWhenMoreThanASecondHasPassed) {
  TestApp app;
  kestrova::headless::Options options;
  options.frames = 16;
  options.stepMs = 250;
  auto stats = runAndRecordStats(app, options);
  ASSERT_GE(stats.size(), 12u);

  float fps = 0, last = 0;
  DWORD count = 0;
  bool sawExactlyOneSecond = false, sawRecompute = false;
  for (const auto& s : stats) {
    float time = secondsOf(s.now);
    if (time - last > 1.0f) {
      // Recomputed, with this frame counted.
      EXPECT_FLOAT_EQ(s.fps, float(count + 1) / (time - last)) << s.now;
      EXPECT_EQ(s.count, 0u) << s.now;
      EXPECT_FLOAT_EQ(s.last, time);
      sawRecompute = true;
      fps = s.fps;
      last = time;
      count = 0;
    } else {
      if (time - last == 1.0f) sawExactlyOneSecond = true;
      EXPECT_EQ(s.fps, fps) << s.now;  // unchanged, shown again
      EXPECT_EQ(s.count, count + 1) << s.now;
      EXPECT_EQ(s.last, last);
      ++count;
    }
  }
  EXPECT_TRUE(sawRecompute);
  EXPECT_TRUE(sawExactlyOneSecond);
  EXPECT_EQ(stats.front().fps, 0.0f);  // the first frames show 0.00
}

TEST(Overlay, AfterTheTimerWrapsTheRateStandsStill) {
  TestApp app;
  kestrova::headless::Options options;
  options.frames = 24;
  options.stepMs = 250;
  options.clockStart = 0xFFFFFFFFu - 2000u;
  auto stats = runAndRecordStats(app, options);
  size_t wrap = 0;
  while (wrap < stats.size() && stats[wrap].now > 0x80000000u) ++wrap;
  ASSERT_GT(wrap, 0u);
  ASSERT_LT(wrap + 8, stats.size());
  float before = stats[wrap - 1].fps;
  EXPECT_GT(before, 0.0f);  // a rate was computed before the wrap
  for (size_t i = wrap; i < stats.size(); ++i) {
    EXPECT_EQ(stats[i].fps, before) << "frame " << i;
    EXPECT_EQ(stats[i].count, stats[i - 1].count + 1) << "frame " << i;
  }
}

TEST(Overlay, LeftEyeBufferGetsTheSameTextInMagenta) {
  TestApp app;
  std::vector<std::pair<int, uint32_t>> onBack, onLeft;
  app.probe = [&](TestApp& a, size_t frame) {
    if (frame != 2) return;
    IDirectDrawSurface7* back = a.backBufferSurface();
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    desc.dwWidth = a.backBufferDescription().dwWidth;
    desc.dwHeight = a.backBufferDescription().dwHeight;
    IDirectDrawSurface7* left = nullptr;
    ASSERT_GE(a.directDrawObject()->CreateSurface(&desc, &left, NULL), 0);
    fill(back, kBackground);
    fill(left, kBackground);
    a.setLeftBackBuffer(left);
    a.drawText(3, 4, "Left 12.5");
    a.setLeftBackBuffer(nullptr);
    onBack = marks(back);
    onLeft = marks(left);
    left->Release();
  };
  kestrova::headless::Options options;
  options.frames = 4;
  EXPECT_EQ(runApp(app, {}, Profile::builtinDefault(), options), 0);
  ASSERT_FALSE(onBack.empty());
  ASSERT_EQ(onBack.size(), onLeft.size());
  for (size_t i = 0; i < onBack.size(); ++i) {
    EXPECT_EQ(onBack[i].first, onLeft[i].first);  // same shape at the same place
    EXPECT_EQ(onBack[i].second, 0xFFFF00u);
    EXPECT_EQ(onLeft[i].second, 0xFF00FFu);
  }
  // Nothing above or left of (3, 4).
  int width = int(app.backBufferDescription().dwWidth);
  for (const auto& m : onBack) {
    EXPECT_GE(m.first / width, 4);
    EXPECT_GE(m.first % width, 3);
  }
}

TEST(Overlay, NothingIsDrawnWhenStatsAreOff) {
  TestApp app;
  std::vector<std::pair<int, uint32_t>> left;
  app.probe = [&](TestApp& a, size_t frame) {
    if (frame == 2) left = marks(a.backBufferSurface());
    fill(a.backBufferSurface(), kBackground);
  };
  kestrova::headless::Options options;
  options.frames = 4;
  EXPECT_EQ(runApp(app, {}, Profile::builtinDefault(), options), 0);
  EXPECT_TRUE(left.empty());
  EXPECT_EQ(TestApp::countedFrames(), 0u);
}

}  // namespace
}  // namespace appshell_test
