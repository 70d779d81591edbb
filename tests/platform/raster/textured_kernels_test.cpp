// The vector textured kernels (four pixels a step, and eight where the processor has AVX2) store
// exactly what the scalar kernels store: seeded random scenes in the setups they draw, into every
// target and depth format they take, drawn once with each family and compared byte for byte,
// colour and depth buffers with their padding.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "platform/raster/span_kernels_avx2.h"
#include "platform/raster/textured_spans.h"
#include "raster_test_support.h"

namespace kestrova {
namespace {

using raster::ArgSource;
using raster::DepthCompare;
using raster::ScreenVertex;
using raster::TexturedKernels;
using raster::TextureFilter;
using raster::TextureOp;
using raster::TexturingSetup;
using rastertest::Canvas;

constexpr int kWidth = 61, kHeight = 37;  // odd sizes: runs end at every offset in a step

struct Scene {
  TexturingSetup setup;
  std::vector<uint8_t> texels;
  bool specular = false;
  DepthCompare compare = DepthCompare::LessEqual;
  bool depthWrite = true;
  std::vector<ScreenVertex> triangles;  // three per triangle
  std::vector<uint8_t> depthStart;      // the depth buffer before drawing
};

// A texture coordinate or colour now and then far out of range, infinite or not a number.
float maybeExtreme(std::mt19937& rng, float value) {
  const float special[] = {std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(),
                           -1e12f,
                           3e9f,
                           -300.0f,
                           1e6f};
  if (rng() % 60 == 0) return special[rng() % 6];
  return value;
}

Scene randomScene(std::mt19937& rng, PixelFormat depthFormat) {
  std::uniform_real_distribution<float> pos(-12.0f, 72.0f), colour(-20.0f, 275.0f),
      coordinate(-3.0f, 3.0f), depth(-0.1f, 1.1f), rhw(0.05f, 1.0f);
  Scene s;
  raster::TextureStage& stage = s.setup.stages[0];
  raster::TextureSampler& t = stage.sampler;
  const PixelFormat formats[] = {PixelFormat::Rgb565, PixelFormat::Xrgb8888, PixelFormat::Argb8888};
  t.format = formats[rng() % 3];
  // Each way wrapped over a power of two, or clamped over any size.
  t.addressU = rng() % 2 ? raster::TextureAddress::Clamp : raster::TextureAddress::Wrap;
  t.addressV = rng() % 2 ? raster::TextureAddress::Clamp : raster::TextureAddress::Wrap;
  auto side = [&](raster::TextureAddress mode) {
    return mode == raster::TextureAddress::Clamp ? 1 + static_cast<int32_t>(rng() % 40)
                                                 : 1 << (rng() % 7);
  };
  const int32_t width = side(t.addressU), height = side(t.addressV);
  const int32_t bpp = bytesPerPixel(t.format);
  const int32_t pitch = width * bpp + 2 * static_cast<int32_t>(rng() % 3);
  s.texels.resize(static_cast<size_t>(pitch) * height);
  for (uint8_t& b : s.texels) b = static_cast<uint8_t>(rng());
  t.levels[0] = {s.texels.data(), width, height, pitch};
  t.levelCount = 1;
  t.mag = t.min = rng() % 2 ? TextureFilter::Linear : TextureFilter::Point;
  s.setup.stageCount = 1;
  // Every colour operation the vector kernels take, with the diffuse colour named as either
  // argument and as DIFFUSE or CURRENT; the alpha operation goes nowhere.
  const raster::StageArg texture{ArgSource::Texture};
  const raster::StageArg diffuse{rng() % 2 ? ArgSource::Diffuse : ArgSource::Current};
  switch (rng() % 4) {
    case 0:
      stage.colorOp = TextureOp::SelectArg1, stage.color1 = texture, stage.color2 = diffuse;
      break;
    case 1:
      stage.colorOp = TextureOp::SelectArg2, stage.color1 = diffuse, stage.color2 = texture;
      break;
    case 2:
      stage.colorOp = TextureOp::Modulate, stage.color1 = texture, stage.color2 = diffuse;
      break;
    default:
      stage.colorOp = TextureOp::Modulate, stage.color1 = diffuse, stage.color2 = texture;
      break;
  }
  stage.alphaOp = static_cast<TextureOp>(rng() % 14);
  s.specular = rng() % 3 == 0;
  const DepthCompare compares[] = {DepthCompare::Less,     DepthCompare::LessEqual,
                                   DepthCompare::Greater,  DepthCompare::Equal,
                                   DepthCompare::NotEqual, DepthCompare::Always};
  s.compare = compares[rng() % 6];
  s.depthWrite = rng() % 4 != 0;
  const bool perspective = rng() % 2;
  const int triangles = 1 + static_cast<int>(rng() % 4);
  for (int i = 0; i < 3 * triangles; ++i) {
    ScreenVertex v = rastertest::sv(pos(rng), pos(rng), 0, depth(rng), perspective ? rhw(rng) : 1);
    v.r = maybeExtreme(rng, colour(rng)), v.g = colour(rng), v.b = colour(rng);
    v.sr = colour(rng) / 3, v.sg = colour(rng) / 3, v.sb = maybeExtreme(rng, colour(rng) / 3);
    v.tu[0] = maybeExtreme(rng, coordinate(rng) * 4);
    v.tv[0] = maybeExtreme(rng, coordinate(rng));
    s.triangles.push_back(v);
  }
  Canvas start(kWidth, kHeight, depthFormat);
  s.depthStart = start.memory;
  for (uint8_t& b : s.depthStart) b = static_cast<uint8_t>(rng());
  return s;
}

struct Drawn {
  Canvas colour, depth;
};

Drawn draw(const Scene& s, PixelFormat target, PixelFormat depthFormat, bool useDepth,
           TexturedKernels family) {
  raster::limitTexturedKernels(family);
  Drawn d{Canvas(kWidth, kHeight, target, 0x5A), Canvas(kWidth, kHeight, depthFormat)};
  d.depth.memory = s.depthStart;
  raster::RasterConfig c = rastertest::configFor(d.colour);
  c.texturing = &s.setup;
  c.addSpecular = s.specular;
  if (useDepth) {
    c.depth = d.depth.buffer;
    c.depthTest = true;
    c.depthCompare = s.compare;
    c.depthWrite = s.depthWrite;
  }
  raster::Rasterizer r;
  EXPECT_TRUE(r.configure(c));
  for (size_t i = 0; i + 2 < s.triangles.size(); i += 3)
    r.drawTriangle(s.triangles[i], s.triangles[i + 1], s.triangles[i + 2]);
  // Lines and points go through the kernels one pixel at a time.
  r.drawLine(s.triangles[0], s.triangles[1]);
  r.drawPoint(s.triangles[2]);
  raster::limitTexturedKernels(TexturedKernels::Avx2);
  return d;
}

raster::DepthFormat depthFormatOf(PixelFormat f) {
  return f == PixelFormat::Depth16   ? raster::DepthFormat::D16
         : f == PixelFormat::Depth24 ? raster::DepthFormat::D24
                                     : raster::DepthFormat::D32;
}

TEST(TexturedKernels, VectorFamiliesStoreTheScalarPixels) {
  std::vector<TexturedKernels> families{TexturedKernels::Sse2};
  if (raster::haveAvx2()) families.push_back(TexturedKernels::Avx2);
  std::mt19937 rng(20270103);
  for (PixelFormat target : {PixelFormat::Rgb565, PixelFormat::Xrgb8888}) {
    for (int depthCase = 0; depthCase < 4; ++depthCase) {
      const bool useDepth = depthCase > 0;
      const PixelFormat depthFormats[] = {PixelFormat::Depth16, PixelFormat::Depth16,
                                          PixelFormat::Depth24, PixelFormat::Depth32};
      const PixelFormat depthFormat = depthFormats[depthCase];
      for (int round = 0; round < 60; ++round) {
        const Scene s = randomScene(rng, depthFormat);
        const Drawn reference = draw(s, target, depthFormat, useDepth, TexturedKernels::Scalar);
        for (TexturedKernels family : families) {
          // The scene really is drawn by another kernel than the scalar one.
          const raster::DepthFormat df =
              useDepth ? depthFormatOf(depthFormat) : raster::DepthFormat::None;
          raster::limitTexturedKernels(TexturedKernels::Scalar);
          const auto scalar = raster::selectTexturedSpanKernel(target, df, true, s.setup);
          raster::limitTexturedKernels(family);
          const auto vector = raster::selectTexturedSpanKernel(target, df, true, s.setup);
          raster::limitTexturedKernels(TexturedKernels::Avx2);
          ASSERT_NE(vector, scalar) << "family " << int(family);

          const Drawn d = draw(s, target, depthFormat, useDepth, family);
          ASSERT_EQ(d.colour.memory, reference.colour.memory)
              << "family " << int(family) << " target " << int(target) << " depth case "
              << depthCase << " round " << round;
          ASSERT_EQ(d.depth.memory, reference.depth.memory)
              << "family " << int(family) << " depth case " << depthCase << " round " << round;
        }
        ASSERT_TRUE(reference.colour.paddingUntouched(0x5A));
      }
    }
  }
}

// A setup outside the vector kernels' (here a mirrored texture, a wrapped one whose size is not a
// power of two, a second stage, or blending) is drawn by the scalar kernels whatever family is
// allowed.
TEST(TexturedKernels, OtherSetupsKeepTheScalarKernels) {
  TexturingSetup base;
  base.stageCount = 1;
  std::vector<uint8_t> texels(16 * 16 * 4, 0x80);
  base.stages[0].sampler.format = PixelFormat::Xrgb8888;
  base.stages[0].sampler.levels[0] = {texels.data(), 16, 16, 64};
  base.stages[0].sampler.levelCount = 1;
  TexturingSetup mirrored = base, twoStages = base, blended = base, notPowerOfTwo = base;
  mirrored.stages[0].sampler.addressU = raster::TextureAddress::Mirror;
  twoStages.stageCount = 2;
  blended.ops.blend = true;
  notPowerOfTwo.stages[0].sampler.levels[0].width = 12;
  for (const TexturingSetup* s : {&mirrored, &twoStages, &blended, &notPowerOfTwo}) {
    raster::limitTexturedKernels(TexturedKernels::Scalar);
    const auto scalar =
        raster::selectTexturedSpanKernel(PixelFormat::Xrgb8888, raster::DepthFormat::None, 0, *s);
    raster::limitTexturedKernels(TexturedKernels::Avx2);
    EXPECT_EQ(
        raster::selectTexturedSpanKernel(PixelFormat::Xrgb8888, raster::DepthFormat::None, 0, *s),
        scalar);
  }
  // And the common setup itself does not.
  raster::limitTexturedKernels(TexturedKernels::Scalar);
  const auto scalar =
      raster::selectTexturedSpanKernel(PixelFormat::Xrgb8888, raster::DepthFormat::None, 0, base);
  raster::limitTexturedKernels(TexturedKernels::Avx2);
  EXPECT_NE(
      raster::selectTexturedSpanKernel(PixelFormat::Xrgb8888, raster::DepthFormat::None, 0, base),
      scalar);
}

}  // namespace
}  // namespace kestrova
