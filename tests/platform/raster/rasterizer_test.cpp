// The rasterizer on pixel memory of its own: coverage and the top-left fill rule, shared edges,
// culling, colour interpolation with and without perspective, output formats, depth tests, the
// scissor, short runs and broken input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <tuple>

#include "platform/raster/span_kernels.h"
#include "platform/raster/target_fill.h"
#include "raster_test_support.h"

namespace kestrova::rastertest {
namespace {

using raster::CullWinding;
using raster::DepthCompare;
using raster::Rasterizer;
using raster::ScreenVertex;

struct CoverageCase {
  const char* name;
  float x0, y0, x1, y1, x2, y2;
  int pixels;
};

// Pixel centres sit at integer coordinates; a centre on a left or top edge is inside, one on a
// right or bottom edge is not.
const CoverageCase kCoverage[] = {
    // x >= 0, y >= 0, x + y < 10: 10 + 9 + ... + 1
    {"right triangle on centres", 0, 0, 10, 0, 0, 10, 55},
    // the same moved by half a pixel: x >= 1, y >= 1, x + y <= 10
    {"right triangle between centres", 0.5f, 0.5f, 10.5f, 0.5f, 0.5f, 10.5f, 45},
    // mirrored: the hypotenuse is now a left edge, the vertical edge a right edge
    {"mirrored right triangle", 10, 0, 10, 10, 0, 10, 45},
    {"thin sliver between rows", 0, 0.2f, 20, 0.3f, 0, 0.8f, 0},
    {"one pixel centre", 2.5f, 2.5f, 3.5f, 2.5f, 3, 3.5f, 1},
    {"vertex order does not matter", 0, 0, 0, 10, 10, 0, 55},
};

class Coverage : public ::testing::TestWithParam<CoverageCase> {};

TEST_P(Coverage, CountsThePixelCentresInside) {
  const CoverageCase& c = GetParam();
  Canvas canvas(32, 32, PixelFormat::Xrgb8888);
  Rasterizer r;
  ASSERT_TRUE(r.configure(configFor(canvas)));
  r.drawTriangle(sv(c.x0, c.y0), sv(c.x1, c.y1), sv(c.x2, c.y2));
  EXPECT_EQ(canvas.count(), c.pixels);
  EXPECT_TRUE(canvas.paddingUntouched());
}

INSTANTIATE_TEST_SUITE_P(Rasterizer, Coverage, ::testing::ValuesIn(kCoverage),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// Triangles around a shared inner point (a fan, as a mesh would have) cover a square exactly
// once: no pixel twice, none left out.
TEST(Rasterizer, TrianglesSharingEdgesNeitherOverlapNorLeaveGaps) {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> inner(1.0f, 15.0f);
  for (int round = 0; round < 50; ++round) {
    const ScreenVertex c = sv(inner(rng), inner(rng));
    const ScreenVertex corners[4] = {sv(0, 0), sv(16, 0), sv(16, 16), sv(0, 16)};
    std::vector<int> hits(16 * 16, 0);
    for (int i = 0; i < 4; ++i) {
      Canvas canvas(16, 16, PixelFormat::Xrgb8888);
      Rasterizer r;
      ASSERT_TRUE(r.configure(configFor(canvas)));
      r.drawTriangle(c, corners[i], corners[(i + 1) % 4]);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) hits[y * 16 + x] += canvas.value(x, y) != 0;
    }
    for (int i = 0; i < 256; ++i)
      ASSERT_EQ(hits[i], 1) << "pixel " << i % 16 << "," << i / 16 << " in round " << round;
  }
}

struct CullCase {
  CullWinding cull;
  bool clockwise;  // as seen on a screen whose y axis points down
  bool drawn;
};

TEST(Rasterizer, CullsByScreenWinding) {
  const CullCase cases[] = {
      {CullWinding::None, true, true},      {CullWinding::None, false, true},
      {CullWinding::Negative, true, true},  {CullWinding::Negative, false, false},
      {CullWinding::Positive, true, false}, {CullWinding::Positive, false, true},
  };
  for (const CullCase& c : cases) {
    Canvas canvas(16, 16, PixelFormat::Xrgb8888);
    Rasterizer r;
    ASSERT_TRUE(r.configure(configFor(canvas, c.cull)));
    // (0,0) -> (10,0) -> (0,10) turns clockwise on the screen.
    if (c.clockwise)
      r.drawTriangle(sv(0, 0), sv(10, 0), sv(0, 10));
    else
      r.drawTriangle(sv(0, 0), sv(0, 10), sv(10, 0));
    EXPECT_EQ(canvas.count() > 0, c.drawn) << int(c.cull) << " " << c.clockwise;
  }
}

TEST(Rasterizer, GouraudColoursMatchTheVerticesAndInterpolateBetween) {
  Canvas canvas(64, 64, PixelFormat::Xrgb8888);
  Rasterizer r;
  ASSERT_TRUE(r.configure(configFor(canvas)));
  r.drawTriangle(sv(0, 0, 0xFF0000), sv(60, 0, 0x00FF00), sv(0, 60, 0x0000FF));
  EXPECT_EQ(canvas.rgb(0, 0), 0xFF0000u);  // on the vertex itself
  // Half way along the top edge: red and green halved (127.5 rounds to even, 128).
  EXPECT_EQ(canvas.rgb(30, 0), 0x808000u);
  // At (20, 20) the weights are 1/3 each: 85 per channel.
  EXPECT_EQ(canvas.rgb(20, 20), 0x555555u);
}

TEST(Rasterizer, ColoursArePerspectiveCorrect) {
  Canvas canvas(128, 128, PixelFormat::Xrgb8888);
  Rasterizer r;
  ASSERT_TRUE(r.configure(configFor(canvas)));
  // The far vertex (rhw 0.25) is red; at screen half way the red weight is
  // 0.5 * 0.25 / (0.5 * 1 + 0.5 * 0.25) = 0.2, so red is 51, not the affine 128.
  r.drawTriangle(sv(0, 0, 0x000000, 0.5f, 1.0f), sv(100, 0, 0xFF0000, 0.5f, 0.25f),
                 sv(0, 100, 0x000000, 0.5f, 1.0f));
  EXPECT_EQ(canvas.rgb(50, 0), 0x330000u);
  // Where rhw does not vary, the result is the affine one.
  Canvas flat(128, 128, PixelFormat::Xrgb8888);
  ASSERT_TRUE(r.configure(configFor(flat)));
  r.drawTriangle(sv(0, 0, 0, 0.5f, 0.5f), sv(100, 0, 0xFF0000, 0.5f, 0.5f),
                 sv(0, 100, 0, 0.5f, 0.5f));
  EXPECT_EQ(flat.rgb(40, 0), 0x660000u);  // 255 * 0.4
}

struct FormatCase {
  PixelFormat format;
  float r, g, b;
  uint32_t stored;
};

// Channels are rounded to 8 bits, then only their top bits are kept.
TEST(Rasterizer, WritesEachTargetFormat) {
  const FormatCase cases[] = {
      {PixelFormat::Rgb565, 255, 255, 255, 0xFFFF},
      {PixelFormat::Rgb565, 127.6f, 0, 0, 16u << 11},  // rounds to 128: top five bits 10000
      {PixelFormat::Rgb565, 127.4f, 0, 0, 15u << 11},  // rounds to 127: 01111
      {PixelFormat::Rgb565, 0, 3.6f, 0, 1u << 5},      // 4 keeps one step of six bits
      {PixelFormat::Rgb565, 0, 0, 300.0f, 0x1F},       // clamped
      {PixelFormat::Xrgb8888, 12.4f, 200.5f, 99.6f, 0x0CC864},
      {PixelFormat::Rgb888, 1, 2, 3, 0x010203},
  };
  for (const FormatCase& c : cases) {
    Canvas canvas(8, 8, c.format);
    Rasterizer r;
    ASSERT_TRUE(r.configure(configFor(canvas)));
    ScreenVertex a = sv(0, 0), b = sv(8, 0), d = sv(0, 8), e = sv(8, 8);
    for (ScreenVertex* v : {&a, &b, &d, &e}) v->r = c.r, v->g = c.g, v->b = c.b;
    r.drawTriangle(a, b, d);
    r.drawTriangle(b, e, d);
    EXPECT_EQ(canvas.value(3, 3), c.stored)
        << int(c.format) << " " << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(canvas.count(), 64);
    EXPECT_TRUE(canvas.paddingUntouched());
  }
}

// Runs of every length from 1 to 13 pixels: the four-pixel groups and the leftover pixels fill
// exactly the run, and nothing beyond it.
TEST(Rasterizer, RunsOfAnyLengthFillExactlyTheirPixels) {
  for (PixelFormat f : {PixelFormat::Rgb565, PixelFormat::Rgb888, PixelFormat::Xrgb8888}) {
    for (int w = 1; w <= 13; ++w) {
      Canvas canvas(w, 3, f);
      Rasterizer r;
      ASSERT_TRUE(r.configure(configFor(canvas)));
      const float fw = static_cast<float>(w);
      r.drawTriangle(sv(0, 0), sv(fw, 0), sv(0, 3));
      r.drawTriangle(sv(fw, 0), sv(fw, 3), sv(0, 3));
      EXPECT_EQ(canvas.count(), w * 3) << w;
      EXPECT_TRUE(canvas.paddingUntouched()) << w;
    }
  }
}

TEST(Rasterizer, StaysInsideTheScissor) {
  Canvas canvas(32, 32, PixelFormat::Rgb565);
  Rasterizer r;
  raster::RasterConfig c = configFor(canvas);
  c.scissor = {4, 5, 20, 9};
  ASSERT_TRUE(r.configure(c));
  r.drawTriangle(sv(-100, -100), sv(200, -100), sv(-100, 200));
  EXPECT_EQ(canvas.count(), 16 * 4);
  EXPECT_NE(canvas.value(4, 5), 0u);
  EXPECT_NE(canvas.value(19, 8), 0u);
  EXPECT_EQ(canvas.value(20, 8), 0u);
  EXPECT_EQ(canvas.value(19, 9), 0u);
}

// A scissor cuts a triangle pixel for pixel: drawn through a narrow scissor, triangles reaching
// far past its sides (thin ones, steep ones, ones with a vertex just beside it) fill exactly the
// pixels inside it that the same triangle fills without one.
TEST(Rasterizer, AScissorKeepsExactlyThePixelsInsideIt) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> wide(-200.0f, 264.0f), near(10.0f, 54.0f);
  const IntRect scissor{20, 2, 44, 62};
  for (int round = 0; round < 300; ++round) {
    ScreenVertex v[3];
    for (ScreenVertex& p : v) p = sv(round % 3 == 0 ? near(rng) : wide(rng), near(rng));
    v[round % 3] = sv(wide(rng), wide(rng));
    Canvas whole(64, 64, PixelFormat::Rgb565), cut(64, 64, PixelFormat::Rgb565);
    Rasterizer r;
    ASSERT_TRUE(r.configure(configFor(whole)));
    r.drawTriangle(v[0], v[1], v[2]);
    raster::RasterConfig c = configFor(cut);
    c.scissor = scissor;
    ASSERT_TRUE(r.configure(c));
    r.drawTriangle(v[0], v[1], v[2]);
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 64; ++x) {
        const bool inside =
            x >= scissor.left && x < scissor.right && y >= scissor.top && y < scissor.bottom;
        ASSERT_EQ(cut.value(x, y), inside ? whole.value(x, y) : 0u)
            << x << "," << y << " round " << round;
      }
  }
}

TEST(Rasterizer, BrokenVerticesDrawNothingAndDoNotCrash) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Canvas canvas(16, 16, PixelFormat::Xrgb8888);
  Rasterizer r;
  ASSERT_TRUE(r.configure(configFor(canvas)));
  r.drawTriangle(sv(nan, 0), sv(10, 0), sv(0, 10));
  r.drawTriangle(sv(0, 0), sv(inf, 0), sv(0, 10));
  r.drawTriangle(sv(0, 0), sv(1e30f, 0), sv(0, 10));
  r.drawTriangle(sv(0, 0), sv(0, 0), sv(0, 0));
  r.drawLine(sv(nan, 1), sv(5, 5));
  r.drawPoint(sv(inf, 1));
  EXPECT_EQ(canvas.count(), 0);
  // Colours that are not numbers come out as black rather than garbage.
  ScreenVertex a = sv(0, 0), b = sv(16, 0), c = sv(0, 16);
  a.r = nan;
  r.drawTriangle(a, b, c);
  EXPECT_EQ(canvas.rgb(0, 0) >> 16, 0u);
}

TEST(Rasterizer, UnknownTargetFormatIsRefused) {
  Canvas canvas(4, 4, PixelFormat::Palette8);
  Rasterizer r;
  EXPECT_FALSE(r.configure(configFor(canvas)));
  r.drawTriangle(sv(0, 0), sv(4, 0), sv(0, 4));
  EXPECT_EQ(canvas.count(), 0);
}

struct DepthCase {
  DepthCompare compare;
  float first, second;
  bool secondWins;
};

TEST(Rasterizer, DepthTestAndWriteInEveryDepthFormat) {
  const DepthCase cases[] = {
      {DepthCompare::LessEqual, 0.2f, 0.8f, false}, {DepthCompare::LessEqual, 0.8f, 0.2f, true},
      {DepthCompare::LessEqual, 0.5f, 0.5f, true},  {DepthCompare::Less, 0.5f, 0.5f, false},
      {DepthCompare::Greater, 0.2f, 0.8f, true},    {DepthCompare::GreaterEqual, 0.8f, 0.2f, false},
      {DepthCompare::Equal, 0.4f, 0.4f, true},      {DepthCompare::NotEqual, 0.4f, 0.4f, false},
      {DepthCompare::Never, 0.8f, 0.2f, false},     {DepthCompare::Always, 0.2f, 0.8f, true},
  };
  for (PixelFormat df : {PixelFormat::Depth16, PixelFormat::Depth24, PixelFormat::Depth32}) {
    for (const DepthCase& c : cases) {
      Canvas canvas(16, 16, PixelFormat::Rgb565);
      Canvas depth(16, 16, df);
      raster::fillDepth(depth.buffer, {0, 0, 16, 16}, 1.0f);
      raster::RasterConfig config = configFor(canvas);
      config.depth = depth.buffer;
      config.depthTest = true;
      config.depthCompare = DepthCompare::Always;
      Rasterizer r;
      ASSERT_TRUE(r.configure(config));
      r.drawTriangle(sv(0, 0, 0xFF0000, c.first), sv(16, 0, 0xFF0000, c.first),
                     sv(0, 16, 0xFF0000, c.first));
      config.depthCompare = c.compare;
      ASSERT_TRUE(r.configure(config));
      r.drawTriangle(sv(0, 0, 0x00FF00, c.second), sv(16, 0, 0x00FF00, c.second),
                     sv(0, 16, 0x00FF00, c.second));
      const uint32_t expected = c.secondWins ? 0x00FF00u : 0xFF0000u;
      EXPECT_EQ(canvas.rgb(2, 2), expected)
          << int(df) << " compare " << int(c.compare) << " " << c.first << " then " << c.second;
      EXPECT_EQ(depth.value(2, 2),
                raster::encodeDepth(df == PixelFormat::Depth16   ? raster::DepthFormat::D16
                                    : df == PixelFormat::Depth24 ? raster::DepthFormat::D24
                                                                 : raster::DepthFormat::D32,
                                    c.secondWins ? c.second : c.first));
      EXPECT_TRUE(depth.paddingUntouched());
    }
  }
}

TEST(Rasterizer, DepthWriteOffKeepsTheBuffer) {
  Canvas canvas(8, 8, PixelFormat::Xrgb8888);
  Canvas depth(8, 8, PixelFormat::Depth16);
  raster::fillDepth(depth.buffer, {0, 0, 8, 8}, 1.0f);
  raster::RasterConfig config = configFor(canvas);
  config.depth = depth.buffer;
  config.depthTest = true;
  config.depthWrite = false;
  Rasterizer r;
  ASSERT_TRUE(r.configure(config));
  r.drawTriangle(sv(0, 0, 0xFFFFFF, 0.3f), sv(8, 0, 0xFFFFFF, 0.3f), sv(0, 8, 0xFFFFFF, 0.3f));
  EXPECT_EQ(canvas.rgb(1, 1), 0xFFFFFFu);
  EXPECT_EQ(depth.value(1, 1), 0xFFFFu);
}

TEST(Rasterizer, DepthIsInterpolatedLinearlyOnTheScreen) {
  Canvas canvas(64, 4, PixelFormat::Xrgb8888);
  Canvas depth(64, 4, PixelFormat::Depth32);
  raster::fillDepth(depth.buffer, {0, 0, 64, 4}, 1.0f);
  raster::RasterConfig config = configFor(canvas);
  config.depth = depth.buffer;
  config.depthTest = true;
  Rasterizer r;
  ASSERT_TRUE(r.configure(config));
  // A slope from z 0 at x 0 to z 1 at x 64, then a wall at z 0.5: it shows only where the slope
  // lies behind it (x > 32).
  r.drawTriangle(sv(0, 0, 0xFF0000, 0), sv(64, 0, 0xFF0000, 1), sv(0, 4, 0xFF0000, 0));
  r.drawTriangle(sv(64, 0, 0xFF0000, 1), sv(64, 4, 0xFF0000, 1), sv(0, 4, 0xFF0000, 0));
  r.drawTriangle(sv(0, 0, 0x0000FF, 0.5f), sv(64, 0, 0x0000FF, 0.5f), sv(0, 4, 0x0000FF, 0.5f));
  r.drawTriangle(sv(64, 0, 0x0000FF, 0.5f), sv(64, 4, 0x0000FF, 0.5f), sv(0, 4, 0x0000FF, 0.5f));
  EXPECT_EQ(canvas.rgb(30, 1), 0xFF0000u);
  EXPECT_EQ(canvas.rgb(34, 1), 0x0000FFu);
}

TEST(Rasterizer, LinesAndPoints) {
  Canvas canvas(16, 16, PixelFormat::Xrgb8888);
  Rasterizer r;
  ASSERT_TRUE(r.configure(configFor(canvas)));
  r.drawLine(sv(1, 1), sv(11, 1));  // the last pixel is left out
  EXPECT_EQ(canvas.count(), 10);
  EXPECT_NE(canvas.value(1, 1), 0u);
  EXPECT_EQ(canvas.value(11, 1), 0u);
  r.drawLine(sv(3, 3), sv(3, 9));
  EXPECT_EQ(canvas.count(), 16);
  r.drawPoint(sv(7.4f, 12.6f));
  EXPECT_NE(canvas.value(7, 13), 0u);
  EXPECT_EQ(canvas.count(), 17);
  raster::RasterConfig withLast = configFor(canvas);
  withLast.lastPixel = true;
  ASSERT_TRUE(r.configure(withLast));
  r.drawLine(sv(1, 14), sv(5, 14));
  EXPECT_NE(canvas.value(5, 14), 0u);
  EXPECT_EQ(canvas.count(), 22);
}

// The eight-pixel kernels (used where the processor has AVX2) and the four-pixel ones cover the
// same pixels, pass the same depth tests and agree on every colour to within one step of the
// format (they may round a value that sits on a half differently) and every depth to within what
// float steps along a row can differ by, in each depth format.
TEST(Rasterizer, WideAndNarrowKernelsAgree) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<float> pos(-10.0f, 74.0f), col(0.0f, 255.0f), rhw(0.2f, 1.0f);
  for (PixelFormat f : {PixelFormat::Rgb565, PixelFormat::Xrgb8888}) {
    for (bool specular : {false, true}) {
      for (int round = 0; round < 40; ++round) {
        ScreenVertex v[3];
        for (ScreenVertex& x : v) {
          x = sv(pos(rng), pos(rng), 0, 0.5f, round % 2 ? rhw(rng) : 1.0f);
          x.r = col(rng), x.g = col(rng), x.b = col(rng);
          x.sr = col(rng) / 4, x.sg = col(rng) / 4, x.sb = col(rng) / 4;
        }
        const PixelFormat depthFormats[] = {PixelFormat::Depth16, PixelFormat::Depth24,
                                            PixelFormat::Depth32};
        const PixelFormat df = depthFormats[(round / 4) % 3];
        Canvas wide(64, 64, f), narrow(64, 64, f);
        Canvas wideDepth(64, 64, df), narrowDepth(64, 64, df);
        for (auto [canvas, depth, allow] :
             {std::tuple{&wide, &wideDepth, true}, std::tuple{&narrow, &narrowDepth, false}}) {
          raster::allowWideKernels(allow);
          Rasterizer r;
          raster::RasterConfig c = configFor(*canvas);
          c.addSpecular = specular;
          if (round % 4 >= 2) {
            // A slope in depth against a buffer half way: the test cuts the triangle.
            raster::fillDepth(depth->buffer, {0, 0, 64, 64}, 0.5f);
            c.depth = depth->buffer;
            c.depthTest = true;
          }
          ASSERT_TRUE(r.configure(c));
          ScreenVertex u[3] = {v[0], v[1], v[2]};
          u[0].z = 0.1f, u[1].z = 0.9f, u[2].z = 0.4f;
          r.drawTriangle(u[0], u[1], u[2]);
        }
        raster::allowWideKernels(true);
        const int step = f == PixelFormat::Rgb565 ? 8 : 1;
        for (int y = 0; y < 64; ++y)
          for (int x = 0; x < 64; ++x) {
            const uint32_t a = wide.rgb(x, y), b = narrow.rgb(x, y);
            for (int shift : {0, 8, 16})
              ASSERT_LE(std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)), step + 1)
                  << "pixel " << x << "," << y << " round " << round;
          }
        ASSERT_TRUE(wide.paddingUntouched());
        ASSERT_TRUE(wideDepth.paddingUntouched());
        // The two step z along a row in float by different strides, so they may part by a few
        // units in the last place of a float (2^-24 each): one step at 16 bits, a few at 24,
        // a few times 2^8 at 32. A wrong pixel, format or test is off by far more.
        const int64_t depthTolerance = df == PixelFormat::Depth16   ? 1
                                       : df == PixelFormat::Depth24 ? 16
                                                                    : 16 << 8;
        for (int y = 0; y < 64; ++y)
          for (int x = 0; x < 64; ++x)
            ASSERT_LE(std::abs(int64_t(wideDepth.value(x, y)) - int64_t(narrowDepth.value(x, y))),
                      depthTolerance)
                << x << "," << y << " depth format " << int(df);
      }
    }
  }
}

// Colours far out of range, infinite or not numbers clamp alike in both kinds of kernel, on runs
// long enough for the widest path (sixteen pixels at a time into 565).
TEST(Rasterizer, WideAndNarrowKernelsClampExtremeColoursAlike) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float values[] = {nan, inf, -inf, 1e30f, -1e30f, 300.0f, -5.0f, -0.4f, 255.4f, 128.0f};
  for (PixelFormat f : {PixelFormat::Rgb565, PixelFormat::Xrgb8888}) {
    for (bool perspective : {false, true}) {
      for (float value : values) {
        Canvas wide(64, 8, f), narrow(64, 8, f);
        for (auto [canvas, allow] : {std::pair{&wide, true}, std::pair{&narrow, false}}) {
          raster::allowWideKernels(allow);
          Rasterizer r;
          ASSERT_TRUE(r.configure(configFor(*canvas)));
          ScreenVertex a = sv(-1, -1, 0, 0.5f, 1.0f), b = sv(70, -1, 0, 0.5f, 0.5f),
                       c = sv(-1, 20, 0, 0.5f, perspective ? 0.25f : 1.0f);
          if (!perspective) b.rhw = 1.0f;
          for (ScreenVertex* v : {&a, &b, &c}) v->r = value, v->g = 64.0f, v->b = value;
          r.drawTriangle(a, b, c);
        }
        raster::allowWideKernels(true);
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 64; ++x)
            ASSERT_EQ(wide.rgb(x, y), narrow.rgb(x, y))
                << "value " << value << " pixel " << x << "," << y << " perspective "
                << perspective;
        ASSERT_TRUE(wide.paddingUntouched());
      }
    }
  }
}

TEST(TargetFill, ClearsRectanglesInTheTargetFormat) {
  Canvas c16(8, 8, PixelFormat::Rgb565);
  raster::fillColor(c16.buffer, {2, 2, 6, 4}, 0xFF0000FF);
  EXPECT_EQ(c16.value(2, 2), 0x001Fu);
  EXPECT_EQ(c16.value(5, 3), 0x001Fu);
  EXPECT_EQ(c16.value(6, 3), 0u);
  EXPECT_EQ(c16.count(), 8);
  Canvas c24(4, 4, PixelFormat::Rgb888);
  raster::fillColor(c24.buffer, {-5, -5, 50, 50}, 0x00123456);
  EXPECT_EQ(c24.rgb(3, 3), 0x123456u);
  EXPECT_TRUE(c24.paddingUntouched());
  Canvas c32(4, 4, PixelFormat::Xrgb8888);
  raster::fillColor(c32.buffer, {0, 0, 4, 4}, 0x80ABCDEF);
  EXPECT_EQ(c32.value(0, 0), 0x00ABCDEFu);  // alpha is not stored
}

}  // namespace
}  // namespace kestrova::rastertest
