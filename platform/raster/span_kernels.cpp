/*
 * Interpolates colour, and where the format needs them w and depth, as linear planes along a run
 * of pixels and writes the shaded result four pixels at a time. Picking a kernel turns the draw's
 * formats and flags into template arguments, so the pixel loop carries no run-time choice about
 * them. A picked kernel walks its rows, restarts the planes at each run's first pixel, then
 * shades, tests depth and stores until fewer than four pixels remain. Those go through a small
 * scratch buffer with the same code. Wider kernels are tried first, and the ones here take
 * whatever those decline.
 */
#include "span_kernels.h"

#include "span_kernels_avx2.h"
#ifdef __wasm_simd128__
#include "wasm/span_kernels_wasm.h"
#endif

#include <emmintrin.h>

#include <cmath>
#include <cstring>

#include "config.h"
#include "span_kernel_table.h"
#include "span_sse2_depth.h"

namespace kestrova::raster {

namespace {

using sse2::blend;
using sse2::DepthTest4;
using sse2::pack16;
using sse2::testDepth4;

// Four consecutive pixels of one plane, and the step to the next four.
struct Lanes {
  __m128 v;
  __m128 step;
  void advance() { v = _mm_add_ps(v, step); }
};

// The start value is worked out in double and narrowed once, so rounding from stepping in float
// builds up only along one run and never from row to row. With a start of 10 and a ddx of 2 the
// lanes hold 10, 12, 14, 16 and the step is 8.
inline Lanes startLanes(const SpanPlanes& p, int k, double fx, double fy) {
  const float base = static_cast<float>(p.base[k] + p.ddx[k] * fx + p.ddy[k] * fy);
  const float d = static_cast<float>(p.ddx[k]);
  const __m128 lane = _mm_set_ps(3, 2, 1, 0);
  return {_mm_add_ps(_mm_set1_ps(base), _mm_mul_ps(_mm_set1_ps(d), lane)), _mm_set1_ps(4 * d)};
}

// Read only while a kernel is being picked; a kernel pointer handed out earlier stays as it was
// when this changes.
bool wideKernels = true;

// The planes a kernel reads as four lanes each, started at one row's first pixel.
template <bool Persp, bool Specular, bool Depth>
struct Planes4 {
  // Planes that the template arguments switch off stay zero and are neither started nor advanced.
  Lanes r, g, b, sr{}, sg{}, sb{}, w{}, z{};

  [[gnu::always_inline]] inline Planes4(const SpanPlanes& p, double fx, double fy)
      : r(startLanes(p, kPlaneR, fx, fy)),
        g(startLanes(p, kPlaneG, fx, fy)),
        b(startLanes(p, kPlaneB, fx, fy)) {
    if constexpr (Specular) {
      sr = startLanes(p, kPlaneSR, fx, fy);
      sg = startLanes(p, kPlaneSG, fx, fy);
      sb = startLanes(p, kPlaneSB, fx, fy);
    }
    if constexpr (Persp) w = startLanes(p, kPlaneW, fx, fy);
    if constexpr (Depth) z = startLanes(p, kPlaneZ, fx, fy);
  }

  // On to the next four pixels.
  [[gnu::always_inline]] inline void advance() {
    r.advance(), g.advance(), b.advance();
    if constexpr (Specular) sr.advance(), sg.advance(), sb.advance();
    if constexpr (Persp) w.advance();
    if constexpr (Depth) z.advance();
  }
};

// Four pixels' channels, rounded and clamped to 0..255.
struct Colour4 {
  __m128i r, g, b;
};

// Works in float up to the final conversion, which rounds to nearest with halves going to the even
// value by default: 126.5 becomes 126 and 127.5 becomes 128.
template <bool Persp, bool Specular, bool Depth>
[[gnu::always_inline]] inline Colour4 shadeColour4(const Planes4<Persp, Specular, Depth>& l) {
  const __m128 zero = _mm_setzero_ps();
  const __m128 c255 = _mm_set1_ps(255.0f);
  __m128 rr = l.r.v, gg = l.g.v, bb = l.b.v;
  __m128 inv = _mm_set1_ps(1.0f);
  if constexpr (Persp) {
    // A reciprocal estimate refined by one Newton-Raphson step: about 22 good bits, far more
    // than 8-bit colours need, at a fraction of the cost of a division.
    const __m128 estimate = _mm_rcp_ps(l.w.v);
    // For w = 0.5 and an estimate of 1.999 this gives 1.999 * (2 - 0.9995) = 1.9999995. A w of
    // zero makes the estimate infinite and this product NaN, which the clamp below turns into
    // black.
    inv = _mm_mul_ps(estimate, _mm_sub_ps(_mm_set1_ps(2.0f), _mm_mul_ps(l.w.v, estimate)));
    rr = _mm_mul_ps(rr, inv);
    gg = _mm_mul_ps(gg, inv);
    bb = _mm_mul_ps(bb, inv);
  }
  // Specular is added before the clamp, so 200 + 100 saturates at 255 instead of spilling into the
  // neighbouring channel when the pixel is packed.
  if constexpr (Specular) {
    rr = _mm_add_ps(rr, Persp ? _mm_mul_ps(l.sr.v, inv) : l.sr.v);
    gg = _mm_add_ps(gg, Persp ? _mm_mul_ps(l.sg.v, inv) : l.sg.v);
    bb = _mm_add_ps(bb, Persp ? _mm_mul_ps(l.sb.v, inv) : l.sb.v);
  }
  // max() first: it turns NaN into 0.
  return {_mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(rr, zero), c255)),
          _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(gg, zero), c255)),
          _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(bb, zero), c255))};
}

// Writes four pixels at `cp`; with a depth test, only the lanes set in `pass`.
template <PixelFormat F, bool Depth>
[[gnu::always_inline]] inline void storePixels4(const Colour4& c, __m128i pass, uint8_t* cp) {
  if constexpr (F == PixelFormat::Xrgb8888) {
    // The channels must already lie in 0..255, since nothing masks them here. The top byte is
    // written as zero.
    __m128i px = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(c.r, 16), _mm_slli_epi32(c.g, 8)), c.b);
    if constexpr (Depth)
      px = blend(px, _mm_loadu_si128(reinterpret_cast<const __m128i*>(cp)), pass);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cp), px);
  } else if constexpr (F == PixelFormat::Rgb565) {
    // 8-bit channels (already rounded) keep their top 5, 6 and 5 bits.
    const __m128i v =
        _mm_or_si128(_mm_or_si128(_mm_slli_epi32(_mm_and_si128(c.r, _mm_set1_epi32(0xF8)), 8),
                                  _mm_slli_epi32(_mm_and_si128(c.g, _mm_set1_epi32(0xFC)), 3)),
                     _mm_srli_epi32(c.b, 3));
    __m128i px = pack16(v);
    // The mask has 32-bit lanes but the pixels are 16 bits wide; the signed saturating pack keeps
    // 0 as 0 and -1 as -1, so each pixel gets a whole mask of its own.
    if constexpr (Depth)
      px = blend(px, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cp)),
                 _mm_packs_epi32(pass, pass));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(cp), px);
  } else {
    alignas(16) int32_t vr[4], vg[4], vb[4], vp[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(vr), c.r);
    _mm_store_si128(reinterpret_cast<__m128i*>(vg), c.g);
    _mm_store_si128(reinterpret_cast<__m128i*>(vb), c.b);
    _mm_store_si128(reinterpret_cast<__m128i*>(vp), pass);
    for (int i = 0; i < 4; ++i) {
      // Three-byte pixels don't line up with vector lanes, so they are stored byte by byte.
      // Without a depth test the caller passes a mask of all ones, and every pixel is written.
      if (!vp[i]) continue;
      cp[i * 3 + 0] = static_cast<uint8_t>(vb[i]);
      cp[i * 3 + 1] = static_cast<uint8_t>(vg[i]);
      cp[i * 3 + 2] = static_cast<uint8_t>(vr[i]);
    }
  }
}

template <PixelFormat F, DepthFormat D, bool Persp, bool Specular>
void fillSpan(const SpanPlanes& p, const SpanTargets& t, int32_t y, int32_t x0, int32_t x1) {
  constexpr int kBpp = F == PixelFormat::Rgb565 ? 2 : F == PixelFormat::Rgb888 ? 3 : 4;
  constexpr int kDepthBytes = D == DepthFormat::D16 ? 2 : 4;
  constexpr bool kDepth = D != DepthFormat::None;

  Planes4<Persp, Specular, kDepth> l(p, x0 - p.ox, y - p.oy);
  const DepthTest4 test(t);
  // Shades four pixels at `cp` (and tests their depth at `dp`).
  auto shade = [&](uint8_t* cp, uint8_t* dp) {
    const Colour4 c = shadeColour4(l);
    __m128i pass = _mm_set1_epi32(-1);
    if constexpr (kDepth) pass = testDepth4<D>(l.z.v, test, dp);
    storePixels4<F, kDepth>(c, pass, cp);
  };

  // Widened before multiplying, so the byte offset of a far row cannot overflow 32 bits.
  uint8_t* cp =
      t.color + static_cast<intptr_t>(y) * t.colorPitch + static_cast<intptr_t>(x0) * kBpp;
  uint8_t* dp = kDepth ? t.depth + static_cast<intptr_t>(y) * t.depthPitch +
                             static_cast<intptr_t>(x0) * kDepthBytes
                       : nullptr;
  int32_t x = x0;
  // For x0 = 3 and x1 = 13 this shades the groups at 3 and 7 and stops at 11, leaving two pixels
  // for the tail.
  for (; x + 4 <= x1; x += 4) {
    shade(cp, dp);
    cp += 4 * kBpp;
    if constexpr (kDepth) dp += 4 * kDepthBytes;
    l.advance();
  }
  if (x < x1) {
    // The last one to three pixels go through a scratch copy so nothing past the run is touched.
    const int n = x1 - x;
    // Sixteen bytes hold four pixels of the widest format. The real pixels and depths are copied
    // in first because rejected lanes must keep their old values; what the lanes past n produce is
    // dropped, as only n pixels are copied back.
    alignas(16) uint8_t color[16] = {};
    alignas(16) uint8_t depth[16] = {};
    std::memcpy(color, cp, static_cast<size_t>(n) * kBpp);
    if constexpr (kDepth) std::memcpy(depth, dp, static_cast<size_t>(n) * kDepthBytes);
    shade(color, depth);
    std::memcpy(cp, color, static_cast<size_t>(n) * kBpp);
    if constexpr (kDepth) std::memcpy(dp, depth, static_cast<size_t>(n) * kDepthBytes);
  }
}

// The SSE2 kernels: four pixels a step.
template <PixelFormat F, DepthFormat D, bool Persp, bool Specular>
struct Sse2Kernels {
  // An empty run is skipped before any plane is set up, but it still counts as a row: rows[i]
  // belongs to y + i.
  static void fillRows(const SpanPlanes& p, const SpanTargets& t, int32_t y, const SpanRow* rows,
                       int32_t count) {
    for (int32_t i = 0; i < count; ++i)
      if (rows[i].x0 < rows[i].x1)
        fillSpan<F, D, Persp, Specular>(p, t, y + i, rows[i].x0, rows[i].x1);
  }
};

}  // namespace

void allowWideKernels(bool allow) {
  wideKernels = allow;
}

SpanKernel selectSpanKernel(PixelFormat color, DepthFormat depth, bool perspective, bool specular,
                            bool coloursInRange) {
  // A null from a wider family means it has no kernel for this combination, and the search goes
  // on. Only this family is told about coloursInRange; the SSE2 kernels clamp regardless.
  if (wideKernels && haveAvx2())
    if (SpanKernel k = selectAvx2SpanKernel(color, depth, perspective, specular, coloursInRange))
      return k;
#ifdef __wasm_simd128__
  if (wideKernels)
    if (SpanKernel k = selectWasmSpanKernel(color, depth, perspective, specular)) return k;
#endif
  switch (color) {
    case PixelFormat::Rgb565:
      return pickSpanKernel<Sse2Kernels, PixelFormat::Rgb565>(depth, perspective, specular);
    case PixelFormat::Rgb888:
      return pickSpanKernel<Sse2Kernels, PixelFormat::Rgb888>(depth, perspective, specular);
    case PixelFormat::Xrgb8888:
      return pickSpanKernel<Sse2Kernels, PixelFormat::Xrgb8888>(depth, perspective, specular);
    // The caller has to check for null before calling through the pointer.
    default:
      return nullptr;
  }
}

uint32_t encodeDepth(DepthFormat format, float z) {
  // NaN compares false both ways and ends up as 0, as in the kernels.
  const float zc = std::fmin(std::fmax(z, 0.0f), 1.0f);
  switch (format) {
    case DepthFormat::D16:
      return static_cast<uint32_t>(std::nearbyint(zc * kDepth16Scale));
    case DepthFormat::D24:
      return static_cast<uint32_t>(std::nearbyint(zc * kDepth24Scale));
    case DepthFormat::D32: {
      // Flipping the top bit maps the signed result to unsigned with its order kept: the lowest
      // int32 becomes 0 and -1 becomes 0x7FFFFFFF.
      const auto biased = static_cast<int32_t>(std::nearbyint(zc * kDepth32Scale - kDepth32Bias));
      return static_cast<uint32_t>(biased) ^ 0x80000000u;
    }
    case DepthFormat::None:
      break;
  }
  return 0;
}

}  // namespace kestrova::raster
