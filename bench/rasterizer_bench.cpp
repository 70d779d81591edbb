// Rasterizer throughput at 800 x 600, single thread, in pixels per second:
//   GouraudFill: two pre-transformed triangles that cover the screen, a colour at each corner
//                (no perspective: every rhw is 1), 16 and 32 bits, with and without a 16-bit
//                depth test;
//   LitStrip:    a strip of eight lit quads on a plane that recedes to the right, seen through
//                the demo's projection: transform, directional lighting, clipping to the
//                screen and perspective-correct colours, 16 and 32 bits.
//   NarrowSpans: the screen cut into columns `width` pixels wide, each row of a column one span
//                of the 16-bit perspective-correct kernel the demo's triangles run on: what a
//                span costs beyond its pixels (its set-up and its last, partly used group). With
//                `jitter` the columns' borders move by up to that many pixels from row to row, at
//                random, so spans of the same mean width vary in length as a triangle's do, and
//                the span loop's exit stops being predictable.
//   SmallTriangles: 1,200 triangles of about 50 pixels, in triangles per second: what a
//                triangle costs beyond its pixels.
// All but SmallTriangles cover every pixel of the screen once per iteration (checked before
// timing). avx2:0 forces the four-pixel SSE2 kernels, avx2:1 lets the eight-pixel ones run where
// the processor has AVX2 for every case (NarrowSpans and SmallTriangles always let them).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/raster/pipeline.h"
#include "platform/raster/rasterizer.h"
#include "platform/raster/span_kernels.h"
#include "platform/raster/target_fill.h"
#include "platform/raster/vertex_processor.h"

namespace {

using namespace kestrova;
using namespace kestrova::raster;

constexpr int kWidth = 800, kHeight = 600;
constexpr int64_t kPixels = int64_t{kWidth} * kHeight;

struct Target {
  explicit Target(PixelFormat f) {
    pitch = kWidth * bytesPerPixel(f);
    memory.assign(static_cast<size_t>(pitch) * kHeight, 0);
    buffer = PixelBuffer{memory.data(), kWidth, kHeight, pitch, f};
  }
  std::vector<uint8_t> memory;
  int32_t pitch;
  PixelBuffer buffer;
};

ScreenVertex corner(float x, float y, float r, float g, float b) {
  ScreenVertex v;
  v.x = x, v.y = y, v.z = 0.5f, v.rhw = 1;
  v.r = r, v.g = g, v.b = b, v.a = 255;
  return v;
}

int64_t covered(const PixelBuffer& b) {
  int64_t n = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) n += readRgb(b, x, y) != 0;
  return n;
}

void requireFullCover(const PixelBuffer& b, const char* what) {
  if (covered(b) != kPixels) {
    std::fprintf(stderr, "%s does not cover the screen\n", what);
    std::abort();
  }
}

// The timed loop: `draw` once per iteration, the target's pixels kept observable.
template <typename Draw>
void timeDraws(benchmark::State& state, Target& target, Draw draw) {
  for (auto _ : state) {
    draw();
    benchmark::DoNotOptimize(target.memory.data());
    benchmark::ClobberMemory();
  }
}

// A rate of `perIteration` things done per iteration.
benchmark::Counter perSecond(double perIteration) {
  return benchmark::Counter(perIteration, benchmark::Counter::kIsIterationInvariantRate);
}

// Drawing anywhere on the whole of `target`, no depth test.
RasterConfig wholeScreen(const Target& target, CullWinding cull) {
  RasterConfig config;
  config.target = target.buffer;
  config.scissor = {0, 0, kWidth, kHeight};
  config.cull = cull;
  return config;
}

void GouraudFill(benchmark::State& state) {
  const auto format = state.range(0) == 16 ? PixelFormat::Rgb565 : PixelFormat::Xrgb8888;
  const bool depth = state.range(1) != 0;
  allowWideKernels(state.range(2) != 0);
  Target target(format);
  Target zbuffer(PixelFormat::Depth16);
  RasterConfig config = wholeScreen(target, CullWinding::None);
  if (depth) {
    config.depth = zbuffer.buffer;
    config.depthTest = true;
    config.depthCompare = DepthCompare::Always;
  }
  Rasterizer r;
  r.configure(config);
  const ScreenVertex a = corner(0, 0, 255, 16, 16), b = corner(kWidth, 0, 16, 255, 16),
                     c = corner(0, kHeight, 16, 16, 255), d = corner(kWidth, kHeight, 200, 200, 40);
  r.drawTriangle(a, b, c);
  r.drawTriangle(b, d, c);
  requireFullCover(target.buffer, "GouraudFill");
  timeDraws(state, target, [&] {
    r.drawTriangle(a, b, c);
    r.drawTriangle(b, d, c);
  });
  state.counters["pixels/s"] = perSecond(static_cast<double>(kPixels));
}
BENCHMARK(GouraudFill)
    ->ArgsProduct({{16, 32}, {0, 1}, {0, 1}})
    ->ArgNames({"bpp", "depth", "avx2"})
    ->Unit(benchmark::kMicrosecond);

// The demo's projection: X = 2x, Y = 2y, Z = z - 1, W = z.
Mat4 demoProjection() {
  Mat4 m;
  m.m[0][0] = 2, m.m[1][1] = 2, m.m[2][2] = 1, m.m[2][3] = 1, m.m[3][2] = -1, m.m[3][3] = 0;
  return m;
}

void LitStrip(benchmark::State& state) {
  const auto format = state.range(0) == 16 ? PixelFormat::Rgb565 : PixelFormat::Xrgb8888;
  allowWideKernels(state.range(1) != 0);
  Target target(format);
  Rasterizer r;
  r.configure(wholeScreen(target, CullWinding::Negative));

  VertexConfig vc;
  vc.worldView = Mat4::identity();
  vc.worldViewProjection = demoProjection();
  vc.normalTransform = Mat4::identity();
  vc.viewport = {0, 0, kWidth, kHeight, 0, 1};
  vc.lighting = true;
  vc.ambient = {0.1f, 0.1f, 0.1f, 0};
  vc.materialDiffuse = {1, 0.8f, 0.6f, 1};
  vc.materialAmbient = {1, 1, 1, 1};
  vc.lightCount = 1;
  vc.lights[0].kind = LightKind::Directional;
  vc.lights[0].diffuse = {1, 1, 1, 1};
  vc.lights[0].toLight = normalize(Vec3{-1, 1, -1});

  // A plane from (-2, z 2) on the left to (6, z 6) on the right, 8 units high: it covers the
  // screen, and its depth (so its rhw) changes across it. Normals face the viewer and the light.
  struct V {
    float x, y, z, nx, ny, nz;
  };
  std::vector<V> strip;
  const Vec3 n = normalize(Vec3{1, 0, -2});  // across the plane, towards the viewer
  for (int i = 0; i <= 8; ++i) {
    const float t = i / 8.0f;
    const float x = -2 + 8 * t, z = 2 + 4 * t;
    strip.push_back({x, -4, z, n.x, n.y, n.z});  // bottom first: clockwise on the screen
    strip.push_back({x, 4, z, n.x, n.y, n.z});
  }
  DrawCall call;
  call.kind = PrimitiveKind::TriangleStrip;
  call.vertices = reinterpret_cast<const uint8_t*>(strip.data());
  call.vertexCount = static_cast<uint32_t>(strip.size());
  call.layout.stride = 24;  // position, then the normal
  call.layout.normal = 12;
  Pipeline pipeline;
  pipeline.draw(call, vc, r);
  requireFullCover(target.buffer, "LitStrip");
  timeDraws(state, target, [&] { pipeline.draw(call, vc, r); });
  state.counters["pixels/s"] = perSecond(static_cast<double>(kPixels));
}
BENCHMARK(LitStrip)
    ->ArgsProduct({{16, 32}, {0, 1}})
    ->ArgNames({"bpp", "avx2"})
    ->Unit(benchmark::kMicrosecond);

// The rows of each column: borders every `width` pixels, each inner one moved on every row by a
// random amount within -jitter .. jitter (below width / 2, so no span is empty).
std::vector<std::vector<SpanRow>> columnsOf(int width, int jitter) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> shift(-jitter, jitter);
  std::vector<std::vector<int>> borders;
  for (int x = 0; x < kWidth; x += width) {
    std::vector<int> at(kHeight, x);
    if (x > 0)
      for (int& b : at) b += shift(random);
    borders.push_back(std::move(at));
  }
  borders.emplace_back(kHeight, kWidth);
  std::vector<std::vector<SpanRow>> columns(borders.size() - 1, std::vector<SpanRow>(kHeight));
  for (size_t c = 0; c < columns.size(); ++c)
    for (int y = 0; y < kHeight; ++y) columns[c][y] = SpanRow{borders[c][y], borders[c + 1][y]};
  return columns;
}

void NarrowSpans(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int jitter = static_cast<int>(state.range(1));
  allowWideKernels(true);
  Target target(PixelFormat::Rgb565);
  const SpanKernel kernel = selectSpanKernel(PixelFormat::Rgb565, DepthFormat::None,
                                             /*perspective=*/true, /*specular=*/false,
                                             /*coloursInRange=*/true);
  SpanTargets t;
  t.color = target.buffer.bits;
  t.colorPitch = target.buffer.pitch;
  t.colorEnd = target.buffer.bits + static_cast<intptr_t>(kHeight) * target.buffer.pitch;
  // A surface receding to the right (rhw from 1 down to 0.5), colours within 40..220.
  SpanPlanes planes{};
  planes.base[kPlaneW] = 1;
  planes.ddx[kPlaneW] = -0.5 / kWidth;
  planes.base[kPlaneR] = 220, planes.ddx[kPlaneR] = -0.6 * 220 / kWidth;
  planes.base[kPlaneG] = 40, planes.ddy[kPlaneG] = 0.1;
  planes.base[kPlaneB] = 130, planes.ddx[kPlaneB] = -0.05, planes.ddy[kPlaneB] = -0.05;
  const std::vector<std::vector<SpanRow>> columns = columnsOf(width, jitter);
  auto draw = [&] {
    for (const auto& rows : columns) kernel(planes, t, 0, rows.data(), kHeight);
  };
  draw();
  requireFullCover(target.buffer, "NarrowSpans");
  timeDraws(state, target, draw);
  state.counters["pixels/s"] = perSecond(static_cast<double>(kPixels));
}
BENCHMARK(NarrowSpans)
    ->ArgNames({"width", "jitter"})
    ->Args({4, 0})
    ->Args({8, 0})
    ->Args({16, 0})
    ->Args({16, 7})
    ->Args({32, 0})
    ->Args({32, 15})
    ->Args({kWidth, 0})
    ->Unit(benchmark::kMicrosecond);

// One triangle in each cell of a 20-pixel grid, perspective-correct colours into 16 bits: from
// the vertices to the last span, its set-up, edge walking and the kernel's work per call and per
// row, which small triangles spend on few pixels.
void SmallTriangles(benchmark::State& state) {
  allowWideKernels(true);
  Target target(PixelFormat::Rgb565);
  Rasterizer r;
  r.configure(wholeScreen(target, CullWinding::None));
  constexpr int kCell = 20;
  std::vector<ScreenVertex> vertices;
  for (int y = 0; y < kHeight; y += kCell) {
    for (int x = 0; x < kWidth; x += kCell) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      ScreenVertex a = corner(fx + 1.3f, fy + 2.1f, 200, 60, 90);
      ScreenVertex b = corner(fx + 12.7f, fy + 5.4f, 40, 220, 70);
      ScreenVertex c = corner(fx + 4.2f, fy + 11.8f, 90, 80, 230);
      a.rhw = 1.0f, b.rhw = 0.8f, c.rhw = 0.6f;
      vertices.insert(vertices.end(), {a, b, c});
    }
  }
  const int64_t triangles = static_cast<int64_t>(vertices.size() / 3);
  auto draw = [&] {
    for (size_t i = 0; i < vertices.size(); i += 3)
      r.drawTriangle(vertices[i], vertices[i + 1], vertices[i + 2]);
  };
  draw();
  const int64_t pixels = covered(target.buffer);
  if (pixels < triangles * 30) {
    std::fprintf(stderr, "SmallTriangles draws only %lld pixels\n", static_cast<long long>(pixels));
    std::abort();
  }
  timeDraws(state, target, draw);
  state.counters["triangles/s"] = perSecond(static_cast<double>(triangles));
  state.counters["pixels/s"] = perSecond(static_cast<double>(pixels));
}
BENCHMARK(SmallTriangles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
