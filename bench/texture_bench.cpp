// Textured fill at 800 x 600 into a 32-bit target, single thread, in texels per second: two
// pre-transformed triangles cover the screen with a 256 x 256 texture repeated 4 times each way,
// modulated by the diffuse colour; the texture in 565 or A8R8G8B8, point or bilinear samples,
// with and without perspective (the right side four times as far as the left); for each kernel
// family: the scalar kernels, SSE2 (four pixels a step) and AVX2 (eight, where the processor has
// it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/raster/rasterizer.h"
#include "platform/raster/span_kernels_avx2.h"

namespace {

using namespace kestrova;
using namespace kestrova::raster;

constexpr int kWidth = 800, kHeight = 600, kSide = 256;
constexpr int64_t kPixels = int64_t{kWidth} * kHeight;

ScreenVertex corner(float x, float y, float u, float v, float rhw) {
  ScreenVertex s;
  s.x = x, s.y = y, s.z = 0.5f, s.rhw = rhw;
  s.r = s.g = s.b = s.a = 255;
  s.tu[0] = u, s.tv[0] = v;
  return s;
}

void TexturedFill(benchmark::State& state) {
  const bool texture565 = state.range(0) == 16;
  const bool linear = state.range(1) != 0;
  const bool perspective = state.range(2) != 0;
  const auto family = static_cast<TexturedKernels>(state.range(3));
  if (family == TexturedKernels::Avx2 && !haveAvx2()) {
    state.SkipWithError("no AVX2 on this processor");
    return;
  }
  std::vector<uint8_t> target(size_t{kWidth} * kHeight * 4, 0);
  const int texelBytes = texture565 ? 2 : 4;
  std::vector<uint8_t> texels(size_t{kSide} * kSide * texelBytes);
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<uint8_t>(i * 37 + 11);

  TexturingSetup setup;
  setup.stageCount = 1;
  TextureSampler& s = setup.stages[0].sampler;
  s.format = texture565 ? PixelFormat::Rgb565 : PixelFormat::Argb8888;
  s.levels[0] = {texels.data(), kSide, kSide, kSide * texelBytes};
  s.levelCount = 1;
  s.mag = s.min = linear ? TextureFilter::Linear : TextureFilter::Point;

  RasterConfig config;
  config.target = PixelBuffer{target.data(), kWidth, kHeight, kWidth * 4, PixelFormat::Xrgb8888};
  config.scissor = {0, 0, kWidth, kHeight};
  config.cull = CullWinding::None;
  config.texturing = &setup;
  Rasterizer r;
  limitTexturedKernels(family);
  const bool configured = r.configure(config);
  limitTexturedKernels(TexturedKernels::Avx2);
  if (!configured) std::abort();
  const float far = perspective ? 0.25f : 1.0f;
  const ScreenVertex a = corner(-0.5f, -0.5f, 0, 0, 1), b = corner(kWidth - 0.5f, -0.5f, 4, 0, far),
                     c = corner(-0.5f, kHeight - 0.5f, 0, 4, 1),
                     d = corner(kWidth - 0.5f, kHeight - 0.5f, 4, 4, far);
  for (auto _ : state) {
    r.drawTriangle(a, b, c);
    r.drawTriangle(b, d, c);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.counters["texels/s"] = benchmark::Counter(static_cast<double>(kPixels),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(TexturedFill)
    ->ArgsProduct({{16, 32}, {0, 1}, {0, 1}, {0, 1, 2}})
    ->ArgNames({"texture_bpp", "linear", "perspective", "family"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
