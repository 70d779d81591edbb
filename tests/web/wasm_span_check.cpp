// Checks the browser build's own span kernels (platform/raster/wasm/) against its SSE2 kernels,
// which the native build runs too: for every 565 and XRGB8888 kernel (each depth format, with
// and without perspective and specular), seeded random planes (colours straying out of range,
// w reaching zero and below, depths past 0..1) over random runs, some of them ending at the very
// end of the buffers, on random buffer contents and depth tests. Both kernels run on copies of
// the same buffers, each framed by guard bytes; every byte of the buffers, their row padding and
// the guards must come out the same, and the guards untouched. Built for node by the web build;
// prints each disagreement (the first few) and exits with 1 if there is any.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/raster/span_kernels.h"

using namespace kestrova;
using namespace kestrova::raster;

namespace {

uint32_t seed = 20261225;

uint32_t next() {
  seed ^= seed << 13;
  seed ^= seed >> 17;
  seed ^= seed << 5;
  return seed;
}

int below(int n) {
  return static_cast<int>(next() % static_cast<uint32_t>(n));
}

double between(double lo, double hi) {
  return lo + (hi - lo) * (next() / 4294967296.0);
}

constexpr int kGuard = 64;
constexpr uint8_t kGuardByte = 0xA5;

// A buffer of `bytes` framed by guard bytes on both sides.
struct Guarded {
  std::vector<uint8_t> all;
  explicit Guarded(size_t bytes) : all(bytes + 2 * kGuard, kGuardByte) {}
  uint8_t* data() { return all.data() + kGuard; }
  size_t size() const { return all.size() - 2 * kGuard; }
  bool guardsIntact() const {
    for (int i = 0; i < kGuard; ++i)
      if (all[i] != kGuardByte || all[all.size() - 1 - i] != kGuardByte) return false;
    return true;
  }
};

int failures = 0, cases = 0;

const char* depthName(DepthFormat d) {
  switch (d) {
    case DepthFormat::None:
      return "no depth";
    case DepthFormat::D16:
      return "D16";
    case DepthFormat::D24:
      return "D24";
    case DepthFormat::D32:
      return "D32";
  }
  return "?";
}

void checkKernel(PixelFormat format, DepthFormat depth, bool perspective, bool specular) {
  allowWideKernels(false);
  const SpanKernel sse2 = selectSpanKernel(format, depth, perspective, specular);
  allowWideKernels(true);
  const SpanKernel wasm = selectSpanKernel(format, depth, perspective, specular);
  const char* name = format == PixelFormat::Rgb565 ? "565" : "XRGB8888";
  if (!sse2 || !wasm || sse2 == wasm) {
    std::printf("%s %s: the browser build's own kernel is not chosen\n", name, depthName(depth));
    ++failures;
    return;
  }
  const int bpp = bytesPerPixel(format);
  const int dbytes = depth == DepthFormat::D16 ? 2 : 4;
  for (int round = 0; round < 300; ++round) {
    ++cases;
    const int width = 1 + below(90), height = 1 + below(12);
    const int colorPitch = (width + below(4)) * bpp, depthPitch = (width + below(4)) * dbytes;
    Guarded color(size_t(colorPitch) * height), zbuf(size_t(depthPitch) * height);
    for (uint8_t& b : color.all) b = static_cast<uint8_t>(next());
    for (uint8_t& b : zbuf.all) b = static_cast<uint8_t>(next());
    std::memset(color.all.data(), kGuardByte, kGuard);
    std::memset(color.data() + color.size(), kGuardByte, kGuard);
    std::memset(zbuf.all.data(), kGuardByte, kGuard);
    std::memset(zbuf.data() + zbuf.size(), kGuardByte, kGuard);

    SpanPlanes planes{};
    planes.ox = between(-5, width + 5);
    planes.oy = between(-5, height + 5);
    for (int k = 0; k < kPlaneCount; ++k) {
      const double scale = k == kPlaneW ? 0.02 : k == kPlaneZ ? 0.05 : 20;
      planes.base[k] = k == kPlaneW ? between(0.0, 1.0)
                       : k == kPlaneZ
                           ? between(-0.2, 1.2)
                           : between(-40, 300) * (perspective ? planes.base[kPlaneW] : 1);
      planes.ddx[k] = between(-scale, scale);
      planes.ddy[k] = between(-scale, scale);
    }
    // Half the time gentle planes, whose colours stay inside 0..255 over the buffer (or just
    // reach its ends), as a lit triangle's do: the kernels may then leave out the clamp.
    if (round % 2) {
      planes.base[kPlaneW] = between(0.3, 1.0);
      planes.ddx[kPlaneW] = between(-0.002, 0.002);
      planes.ddy[kPlaneW] = between(-0.002, 0.002);
      const double w = perspective ? planes.base[kPlaneW] : 1;
      for (int k = kPlaneR; k <= kPlaneB; ++k) {
        planes.base[k] = between(60, 195) * w;
        planes.ddx[k] = between(-0.6, 0.6) * w;
        planes.ddy[k] = between(-0.6, 0.6) * w;
        if (below(6) == 0) planes.base[k] = below(2) * 255 * w, planes.ddx[k] = planes.ddy[k] = 0;
      }
    }
    // Now and then a plane that does not change, or a colour exactly on a half.
    if (below(4) == 0) planes.ddx[below(kPlaneCount)] = 0;
    if (below(8) == 0) planes.base[kPlaneR] = 127.5, planes.ddx[kPlaneR] = planes.ddy[kPlaneR] = 0;
    // And planes that give NaN and infinities: w zero throughout, or a colour or depth going
    // from one infinity towards the other.
    if (below(10) == 0) planes.base[kPlaneW] = planes.ddx[kPlaneW] = planes.ddy[kPlaneW] = 0;
    if (below(10) == 0) {
      const int k = below(kPlaneCount);
      planes.base[k] = INFINITY;
      planes.ddx[k] = -INFINITY;
    }

    SpanTargets targets;
    targets.colorPitch = colorPitch;
    targets.depthPitch = depth == DepthFormat::None ? 0 : depthPitch;
    const int compare = below(8);
    targets.passLess = compare & 1 ? -1 : 0;
    targets.passEqual = compare & 2 ? -1 : 0;
    targets.passGreater = compare & 4 ? -1 : 0;
    targets.depthWriteMask = below(4) ? -1 : 0;

    const int y = below(height);
    const int count = 1 + below(height - y);
    std::vector<SpanRow> rows(count);
    for (SpanRow& r : rows) {
      r.x0 = below(width + 1);
      r.x1 = below(3) == 0 ? width : below(width + 1);  // often to the row's (and buffer's) end
      if (below(6) == 0) r.x0 = r.x1;                   // empty now and then
    }

    Guarded colorB = color, zbufB = zbuf;
    auto run = [&](SpanKernel kernel, Guarded& c, Guarded& z) {
      SpanTargets t = targets;
      t.color = c.data();
      t.colorEnd = c.data() + c.size();
      if (depth != DepthFormat::None) {
        t.depth = z.data();
        t.depthEnd = z.data() + z.size();
      }
      kernel(planes, t, y, rows.data(), count);
    };
    run(sse2, color, zbuf);
    run(wasm, colorB, zbufB);
    const bool same = color.all == colorB.all && zbuf.all == zbufB.all;
    if (!same || !colorB.guardsIntact() || !zbufB.guardsIntact()) {
      if (failures < 10) {
        size_t at = 0;
        while (at < color.all.size() && color.all[at] == colorB.all[at]) ++at;
        std::printf("%s %s%s%s, round %d (%dx%d): %s; first colour byte that differs: %zd of %zu\n",
                    name, depthName(depth), perspective ? ", perspective" : "",
                    specular ? ", specular" : "", round, width, height,
                    same ? "a guard byte changed" : "the buffers differ",
                    at < color.all.size() ? static_cast<ptrdiff_t>(at) - kGuard : -1, color.size());
      }
      ++failures;
    }
  }
}

}  // namespace

int main() {
  for (PixelFormat format : {PixelFormat::Rgb565, PixelFormat::Xrgb8888})
    for (DepthFormat depth :
         {DepthFormat::None, DepthFormat::D16, DepthFormat::D24, DepthFormat::D32})
      for (bool perspective : {false, true})
        for (bool specular : {false, true}) checkKernel(format, depth, perspective, specular);
  std::printf("%s: %d disagreement(s) in %d cases\n", failures ? "FAILED" : "ok", failures, cases);
  return failures ? 1 : 0;
}
