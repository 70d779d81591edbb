// The browser build's span kernels alone, in the browser: the 565 kernel without depth, with
// perspective, that draws most of the demo's pixels, as the browser build's SSE2 kernels and as
// its own WebAssembly ones, over 600 rows of runs of one length, for several lengths. Prints one
// line per kernel and length: nanoseconds a pixel and a run, the best of 20 repetitions.
// Built by the web preset (platform/host/web/CMakeLists.txt); bench/web_bench.mjs runs it in a
// page and prints its lines beside the whole-frame figures.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/raster/span_kernels.h"

using namespace kestrova;
using namespace kestrova::raster;

int main() {
  constexpr int kWidth = 800, kHeight = 600;
  std::vector<uint8_t> color(kWidth * kHeight * 2);
  SpanTargets t;
  t.color = color.data();
  t.colorPitch = kWidth * 2;
  t.colorEnd = color.data() + color.size();
  // A lit, perspective-correct gradient whose colours stay inside 0..255 over the screen.
  SpanPlanes p{};
  p.ox = 100.25;
  p.oy = 50.5;
  p.base[kPlaneW] = 0.5;
  p.ddx[kPlaneW] = 0.0003;
  p.ddy[kPlaneW] = 0.0002;
  for (int k = kPlaneR; k <= kPlaneB; ++k) {
    p.base[k] = 50;
    p.ddx[k] = 0.02 * (k + 1);
    p.ddy[k] = 0.015;
  }
  for (bool own : {false, true}) {
    allowWideKernels(own);
    const SpanKernel kernel = selectSpanKernel(PixelFormat::Rgb565, DepthFormat::None, true, false);
    for (int length : {1, 4, 8, 16, 50, 200, 800}) {
      std::vector<SpanRow> rows(kHeight);
      for (int i = 0; i < kHeight; ++i) {
        rows[i].x0 = (i * 37) % (kWidth - length + 1);
        rows[i].x1 = rows[i].x0 + length;
      }
      double best = 1e300;
      for (int repetition = 0; repetition < 20; ++repetition) {
        const double start = emscripten_get_now();
        int64_t pixels = 0;
        // Calls of 256 rows at most, as the rasterizer makes them.
        while (pixels < 2000000) {
          for (int y = 0; y < kHeight; y += 256)
            kernel(p, t, y, rows.data() + y, kHeight - y < 256 ? kHeight - y : 256);
          pixels += int64_t(kHeight) * length;
        }
        best = std::min(best, (emscripten_get_now() - start) * 1e6 / double(pixels));
      }
      std::printf("kernel %-11s runs of %3d pixels: %6.3f ns a pixel, %7.1f ns a run\n",
                  own ? "WebAssembly" : "SSE2", length, best, best * length);
    }
  }
  std::printf("kernel done\n");
  return 0;
}
