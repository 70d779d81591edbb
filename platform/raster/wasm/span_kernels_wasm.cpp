#include "span_kernels_wasm.h"

#include <emmintrin.h>
#include <wasm_simd128.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "../config.h"
#include "../span_kernel_table.h"

namespace kestrova::raster {

namespace {

constexpr int depthBytes(DepthFormat d) {
  return d == DepthFormat::D16 ? 2 : 4;
}

// Adding 1.5 * 2^23 to a float in 0 .. 2^22 rounds it to an integer, to nearest with ties to
// even as the conversion does under the default rounding mode, and leaves that integer in the low
// bits of the sum (the bits above hold the bias): exact for every channel and 16-bit depth, which
// are clamped into that range first.
constexpr float kRoundingBias = 12582912.0f;

inline v128_t rounded(v128_t v) {
  return wasm_f32x4_add(v, wasm_f32x4_splat(kRoundingBias));
}

// a > b ? a : b and a < b ? a : b lane by lane, as MAXPS and MINPS give them (the second operand
// when either is NaN): the SSE2 kernels' clamps, NaN to the lower bound.
inline v128_t maxOf(v128_t a, v128_t b) {
  return wasm_f32x4_pmax(b, a);
}
inline v128_t minOf(v128_t a, v128_t b) {
  return wasm_f32x4_pmin(b, a);
}

// The planes a kernel reads (colour, specular with Specular, w with Persp, z with Depth).
template <bool Persp, bool Specular, bool Depth>
constexpr bool reads(int k) {
  return k <= kPlaneB || (Specular && k <= kPlaneSB) || (Persp && k == kPlaneW) ||
         (Depth && k == kPlaneZ);
}

// Four consecutive pixels of each plane read.
struct Group {
  v128_t v[kPlaneCount];
};

// What each plane adds along x, worked out once per call exactly as the SSE2 kernels work it
// out for each row: to each of four lanes (ddx * lane, in float) and from four pixels to the
// next (4 * ddx).
struct Steps {
  v128_t lane[kPlaneCount];
  v128_t step[kPlaneCount];
};

template <bool Persp, bool Specular, bool Depth>
[[gnu::always_inline]] inline void prepareSteps(const SpanPlanes& p, Steps& s) {
  for (int k = 0; k < kPlaneCount; ++k) {
    if (!reads<Persp, Specular, Depth>(k)) continue;
    const float d = static_cast<float>(p.ddx[k]);
    s.lane[k] = wasm_f32x4_mul(wasm_f32x4_splat(d), wasm_f32x4_make(0, 1, 2, 3));
    s.step[k] = wasm_f32x4_splat(4 * d);
  }
}

// The first four pixels of a row from x0 on: the plane's value there in double, then in float.
template <bool Persp, bool Specular, bool Depth>
[[gnu::always_inline]] inline Group startGroup(const SpanPlanes& p, const Steps& s, int32_t x0,
                                               int32_t y) {
  const double fx = x0 - p.ox, fy = y - p.oy;
  Group g;
  for (int k = 0; k < kPlaneCount; ++k) {
    if (!reads<Persp, Specular, Depth>(k)) continue;
    const float base = static_cast<float>(p.base[k] + p.ddx[k] * fx + p.ddy[k] * fy);
    g.v[k] = wasm_f32x4_add(wasm_f32x4_splat(base), s.lane[k]);
  }
  return g;
}

template <bool Persp, bool Specular, bool Depth>
[[gnu::always_inline]] inline void advance(Group& g, const Steps& s) {
  for (int k = 0; k < kPlaneCount; ++k)
    if (reads<Persp, Specular, Depth>(k)) g.v[k] = wasm_f32x4_add(g.v[k], s.step[k]);
}

// Four pixels' channels rounded and clamped to 0..255, each in the low bits of its lane above
// the rounding bias.
struct Channels {
  v128_t r, g, b;
};

template <bool Persp, bool Specular, bool Clamp>
[[gnu::always_inline]] inline Channels shadeChannels(const Group& l) {
  const v128_t zero = wasm_f32x4_splat(0.0f);
  const v128_t c255 = wasm_f32x4_splat(255.0f);
  v128_t rr = l.v[kPlaneR], gg = l.v[kPlaneG], bb = l.v[kPlaneB];
  v128_t inv = wasm_f32x4_splat(1.0f);
  if constexpr (Persp) {
    // The SSE2 kernels' reciprocal and its Newton-Raphson step, with the reciprocal as this
    // build's SSE2 kernels have it (a division).
    const v128_t w = l.v[kPlaneW];
    const v128_t estimate = wasm_f32x4_div(wasm_f32x4_splat(1.0f), w);
    inv = wasm_f32x4_mul(estimate,
                         wasm_f32x4_sub(wasm_f32x4_splat(2.0f), wasm_f32x4_mul(w, estimate)));
    rr = wasm_f32x4_mul(rr, inv);
    gg = wasm_f32x4_mul(gg, inv);
    bb = wasm_f32x4_mul(bb, inv);
  }
  if constexpr (Specular) {
    rr = wasm_f32x4_add(rr, Persp ? wasm_f32x4_mul(l.v[kPlaneSR], inv) : l.v[kPlaneSR]);
    gg = wasm_f32x4_add(gg, Persp ? wasm_f32x4_mul(l.v[kPlaneSG], inv) : l.v[kPlaneSG]);
    bb = wasm_f32x4_add(bb, Persp ? wasm_f32x4_mul(l.v[kPlaneSB], inv) : l.v[kPlaneSB]);
  }
  // Without Clamp every value is known to round into 0..255 as it is (see ClampTest).
  if constexpr (!Clamp) return {rounded(rr), rounded(gg), rounded(bb)};
  // max() first: it turns NaN into 0.
  return {rounded(minOf(maxOf(rr, zero), c255)), rounded(minOf(maxOf(gg, zero), c255)),
          rounded(minOf(maxOf(bb, zero), c255))};
}

// Four pixels of the target format in 32-bit lanes (a 565 pixel in the low half of its lane).
template <PixelFormat F, bool Persp, bool Specular, bool Clamp>
[[gnu::always_inline]] inline v128_t shadePixels(const Group& l) {
  const Channels c = shadeChannels<Persp, Specular, Clamp>(l);
  if constexpr (F == PixelFormat::Rgb565) {
    // 8-bit channels keep their top 5, 6 and 5 bits.
    return wasm_v128_or(wasm_v128_or(wasm_i32x4_shl(wasm_v128_and(c.r, wasm_i32x4_splat(0xF8)), 8),
                                     wasm_i32x4_shl(wasm_v128_and(c.g, wasm_i32x4_splat(0xFC)), 3)),
                        wasm_u32x4_shr(wasm_v128_and(c.b, wasm_i32x4_splat(0xF8)), 3));
  } else {
    // Red's shift takes the bias's bits out past bit 31.
    const v128_t low = wasm_i32x4_splat(0xFF);
    return wasm_v128_or(
        wasm_v128_or(wasm_i32x4_shl(c.r, 16), wasm_i32x4_shl(wasm_v128_and(c.g, low), 8)),
        wasm_v128_and(c.b, low));
  }
}

// The targets' depth compare and write masks, one per lane.
struct DepthTest {
  v128_t less, equal, greater, write;

  explicit DepthTest(const SpanTargets& t)
      : less(wasm_i32x4_splat(t.passLess)),
        equal(wasm_i32x4_splat(t.passEqual)),
        greater(wasm_i32x4_splat(t.passGreater)),
        write(wasm_i32x4_splat(t.depthWriteMask)) {}
};

// Four depths z as stored (for D32 with the top bit flipped, so that they order as signed).
template <DepthFormat D>
[[gnu::always_inline]] inline v128_t depthOf(v128_t z) {
  const v128_t zc = minOf(maxOf(z, wasm_f32x4_splat(0.0f)), wasm_f32x4_splat(1.0f));
  if constexpr (D == DepthFormat::D16) {
    return wasm_v128_and(rounded(wasm_f32x4_mul(zc, wasm_f32x4_splat(kDepth16Scale))),
                         wasm_i32x4_splat(0xFFFF));
  } else if constexpr (D == DepthFormat::D24) {
    // Beyond the bias's range: the conversion (this build's exact stand-in for CVTPS2DQ).
    return (v128_t)_mm_cvtps_epi32((__m128)wasm_f32x4_mul(zc, wasm_f32x4_splat(kDepth24Scale)));
  } else {
    return (v128_t)_mm_cvtps_epi32((__m128)wasm_f32x4_sub(
        wasm_f32x4_mul(zc, wasm_f32x4_splat(kDepth32Scale)), wasm_f32x4_splat(kDepth32Bias)));
  }
}

// The lanes whose depth `iz` passes against `old` (both ordered as signed numbers).
inline v128_t passes(v128_t iz, v128_t old, const DepthTest& test) {
  return wasm_v128_or(wasm_v128_or(wasm_v128_and(wasm_i32x4_lt(iz, old), test.less),
                                   wasm_v128_and(wasm_i32x4_eq(iz, old), test.equal)),
                      wasm_v128_and(wasm_i32x4_gt(iz, old), test.greater));
}

// Eight pixels from `cp` (and their depths from `dp`): groups a and b are the first and last
// four. Masked: only the lanes set in `laneMask` (a 32-bit mask per pixel, for each group) may
// change; the others are read and written back as they were.
template <PixelFormat F, DepthFormat D, bool Persp, bool Specular, bool Clamp, bool Masked>
[[gnu::always_inline]] inline void shade8(const Group& a, const Group& b, const DepthTest& test,
                                          uint8_t* cp, uint8_t* dp, v128_t maskA, v128_t maskB) {
  constexpr bool kDepth = D != DepthFormat::None;
  v128_t passA = maskA, passB = maskB;
  if constexpr (kDepth) {
    const v128_t za = depthOf<D>(a.v[kPlaneZ]), zb = depthOf<D>(b.v[kPlaneZ]);
    if constexpr (D == DepthFormat::D16) {
      const v128_t raw = wasm_v128_load(dp);
      passA = passes(za, wasm_u32x4_extend_low_u16x8(raw), test);
      passB = passes(zb, wasm_u32x4_extend_high_u16x8(raw), test);
      if constexpr (Masked)
        passA = wasm_v128_and(passA, maskA), passB = wasm_v128_and(passB, maskB);
      const v128_t write = wasm_i16x8_narrow_i32x4(wasm_v128_and(passA, test.write),
                                                   wasm_v128_and(passB, test.write));
      wasm_v128_store(dp, wasm_v128_bitselect(wasm_u16x8_narrow_i32x4(za, zb), raw, write));
    } else {
      const v128_t rawA = wasm_v128_load(dp), rawB = wasm_v128_load(dp + 16);
      const v128_t flip =
          wasm_i32x4_splat(D == DepthFormat::D24 ? 0 : static_cast<int32_t>(0x80000000u));
      v128_t oldA, oldB;
      if constexpr (D == DepthFormat::D24) {
        oldA = wasm_v128_and(rawA, wasm_i32x4_splat(0x00FFFFFF));
        oldB = wasm_v128_and(rawB, wasm_i32x4_splat(0x00FFFFFF));
      } else {
        oldA = wasm_v128_xor(rawA, flip);
        oldB = wasm_v128_xor(rawB, flip);
      }
      passA = passes(za, oldA, test);
      passB = passes(zb, oldB, test);
      if constexpr (Masked)
        passA = wasm_v128_and(passA, maskA), passB = wasm_v128_and(passB, maskB);
      wasm_v128_store(
          dp, wasm_v128_bitselect(wasm_v128_xor(za, flip), rawA, wasm_v128_and(passA, test.write)));
      wasm_v128_store(dp + 16, wasm_v128_bitselect(wasm_v128_xor(zb, flip), rawB,
                                                   wasm_v128_and(passB, test.write)));
    }
  }
  constexpr bool kBlend = kDepth || Masked;
  const v128_t pa = shadePixels<F, Persp, Specular, Clamp>(a),
               pb = shadePixels<F, Persp, Specular, Clamp>(b);
  if constexpr (F == PixelFormat::Rgb565) {
    // A 565 value fits 16 bits: the unsigned narrowing keeps it as it is.
    v128_t px = wasm_u16x8_narrow_i32x4(pa, pb);
    if constexpr (kBlend)
      px = wasm_v128_bitselect(px, wasm_v128_load(cp), wasm_i16x8_narrow_i32x4(passA, passB));
    wasm_v128_store(cp, px);
  } else {
    if constexpr (kBlend) {
      wasm_v128_store(cp, wasm_v128_bitselect(pa, wasm_v128_load(cp), passA));
      wasm_v128_store(cp + 16, wasm_v128_bitselect(pb, wasm_v128_load(cp + 16), passB));
    } else {
      wasm_v128_store(cp, pa);
      wasm_v128_store(cp + 16, pb);
    }
  }
}

// Four pixels from `cp` (and their depths from `dp`), of which only the lanes set in `mask`
// change: a run's last one to four, the shading of a second group spared.
template <PixelFormat F, DepthFormat D, bool Persp, bool Specular, bool Clamp>
[[gnu::always_inline]] inline void shade4Masked(const Group& a, const DepthTest& test, uint8_t* cp,
                                                uint8_t* dp, v128_t mask) {
  v128_t pass = mask;
  if constexpr (D != DepthFormat::None) {
    const v128_t z = depthOf<D>(a.v[kPlaneZ]);
    if constexpr (D == DepthFormat::D16) {
      const v128_t raw = wasm_v128_load64_zero(dp);
      pass = wasm_v128_and(passes(z, wasm_u32x4_extend_low_u16x8(raw), test), mask);
      const v128_t write = wasm_v128_and(pass, test.write);
      wasm_v128_store64_lane(dp,
                             wasm_v128_bitselect(wasm_u16x8_narrow_i32x4(z, z), raw,
                                                 wasm_i16x8_narrow_i32x4(write, write)),
                             0);
    } else {
      const v128_t raw = wasm_v128_load(dp);
      const v128_t flip =
          wasm_i32x4_splat(D == DepthFormat::D24 ? 0 : static_cast<int32_t>(0x80000000u));
      const v128_t old = D == DepthFormat::D24 ? wasm_v128_and(raw, wasm_i32x4_splat(0x00FFFFFF))
                                               : wasm_v128_xor(raw, flip);
      pass = wasm_v128_and(passes(z, old, test), mask);
      wasm_v128_store(
          dp, wasm_v128_bitselect(wasm_v128_xor(z, flip), raw, wasm_v128_and(pass, test.write)));
    }
  }
  const v128_t px = shadePixels<F, Persp, Specular, Clamp>(a);
  if constexpr (F == PixelFormat::Rgb565) {
    const v128_t old = wasm_v128_load64_zero(cp);
    wasm_v128_store64_lane(cp,
                           wasm_v128_bitselect(wasm_u16x8_narrow_i32x4(px, px), old,
                                               wasm_i16x8_narrow_i32x4(pass, pass)),
                           0);
  } else {
    wasm_v128_store(cp, wasm_v128_bitselect(px, wasm_v128_load(cp), pass));
  }
}

template <PixelFormat F, DepthFormat D, bool Persp, bool Specular, bool Clamp>
[[gnu::always_inline]] inline void fillSpan(const SpanPlanes& p, const Steps& s,
                                            const SpanTargets& t, const DepthTest& test, int32_t y,
                                            int32_t x0, int32_t x1) {
  constexpr int kBpp = bytesPerPixel(F);
  constexpr bool kDepth = D != DepthFormat::None;
  constexpr int kDepthBytes = depthBytes(D);
  const v128_t all = wasm_i32x4_splat(-1);

  Group a = startGroup<Persp, Specular, kDepth>(p, s, x0, y);
  uint8_t* cp =
      t.color + static_cast<intptr_t>(y) * t.colorPitch + static_cast<intptr_t>(x0) * kBpp;
  uint8_t* dp = kDepth ? t.depth + static_cast<intptr_t>(y) * t.depthPitch +
                             static_cast<intptr_t>(x0) * kDepthBytes
                       : nullptr;
  int32_t x = x0;
  for (; x + 8 <= x1; x += 8) {
    Group b = a;
    advance<Persp, Specular, kDepth>(b, s);
    shade8<F, D, Persp, Specular, Clamp, false>(a, b, test, cp, dp, all, all);
    a = b;
    advance<Persp, Specular, kDepth>(a, s);
    cp += 8 * kBpp;
    if constexpr (kDepth) dp += 8 * kDepthBytes;
  }
  if (x >= x1) return;
  // One to seven pixels left: under a lane mask where four or eight fit inside the buffers,
  // else (at the very end of one) through a scratch copy, so nothing past the buffers is
  // touched.
  const int32_t n = x1 - x;
  if (n <= 4 && cp + 4 * kBpp <= t.colorEnd && (!kDepth || dp + 4 * kDepthBytes <= t.depthEnd)) {
    shade4Masked<F, D, Persp, Specular, Clamp>(
        a, test, cp, dp, wasm_i32x4_gt(wasm_i32x4_splat(n), wasm_i32x4_make(0, 1, 2, 3)));
    return;
  }
  Group b = a;
  advance<Persp, Specular, kDepth>(b, s);
  if (cp + 8 * kBpp <= t.colorEnd && (!kDepth || dp + 8 * kDepthBytes <= t.depthEnd)) {
    const v128_t count = wasm_i32x4_splat(n);
    shade8<F, D, Persp, Specular, Clamp, true>(a, b, test, cp, dp,
                                               wasm_i32x4_gt(count, wasm_i32x4_make(0, 1, 2, 3)),
                                               wasm_i32x4_gt(count, wasm_i32x4_make(4, 5, 6, 7)));
  } else {
    alignas(16) uint8_t color[32] = {};
    alignas(16) uint8_t depth[32] = {};
    std::memcpy(color, cp, static_cast<size_t>(n) * kBpp);
    if constexpr (kDepth) std::memcpy(depth, dp, static_cast<size_t>(n) * kDepthBytes);
    shade8<F, D, Persp, Specular, Clamp, false>(a, b, test, color, depth, all, all);
    std::memcpy(cp, color, static_cast<size_t>(n) * kBpp);
    if constexpr (kDepth) std::memcpy(dp, depth, static_cast<size_t>(n) * kDepthBytes);
  }
}

// Which of a call's rows the kernel may shade without the clamp to 0..255: those where every
// colour it computes rounds as it would after the clamp, so that it stores the same pixels.
//
// The kernel's float values differ from the exact planes only by their roundings, each step of a
// run adding its share: bounded here generously from the planes' sizes over the box the rows'
// runs cover (their largest magnitudes are at its corners), the bound must stay below a quarter
// of a colour step, which with perspective asks for w to stay above a threshold. Then a colour
// whose exact value is inside 0..255 all along a run needs no clamp. Along a row w is linear,
// so above the threshold at both ends means above it all along; and the colour, linear or a ratio
// of linear functions there, has its extremes at the ends. So does it over the whole box, at its
// corners, where w is positive at all of them: when the corners pass, every row does.
template <bool Persp>
class ClampTest {
 public:
  ClampTest(const SpanPlanes& p, int32_t y, const SpanRow* rows, int32_t count) : p_(p) {
    // The box of the runs, found without a branch (which the rows' lengths would defeat); it
    // takes in the rows of the call from the first to the last, empty or not, and may then be
    // a little larger than needed, which only makes the test stricter.
    int32_t left = INT32_MAX, right = INT32_MIN, longest = 0;
    for (int32_t i = 0; i < count; ++i) {
      const SpanRow r = rows[i];
      const bool empty = r.x0 >= r.x1;
      left = std::min(left, empty ? INT32_MAX : r.x0);
      right = std::max(right, empty ? INT32_MIN : r.x1 - 1);
      longest = std::max(longest, empty ? 0 : r.x1 - r.x0);
    }
    if (left > right) return;
    const int32_t first = 0, last = count - 1;
    // The steps along a run: its groups of four and the eight lanes of its last group, plus
    // the start value's own roundings.
    const double unit = std::ldexp(1.0, -22) * (longest / 4.0 + 8);
    const double xs[2] = {left - p.ox, right - p.ox};
    const double ys[2] = {y + first - p.oy, y + last - p.oy};
    // A plane's largest magnitude over the box, and what it adds along a run, whose steps carry
    // errors of their own. (A NaN plane fails every point's test below.)
    auto size = [&](int k) {
      double m = 0;
      for (double fx : xs)
        for (double fy : ys) m = std::max(m, std::fabs(at(k, fx, fy)));
      return m + std::fabs(p.ddx[k]) * (right - left + 8);
    };
    double colourSize = 0;
    for (int k = kPlaneR; k <= kPlaneB; ++k) colourSize = std::max(colourSize, size(k));
    const double wError = Persp ? unit * size(kPlaneW) : 0;
    // The colour's error: its plane's over the smallest w, w's own error times the largest
    // colour over it, and a few roundings of the division and the products.
    constexpr double kRoundings = 255 * 1e-6, kAllowed = 0.25 - kRoundings;
    wThreshold_ = wError + (unit * colourSize + 255 * wError) / kAllowed;
    if (!(wThreshold_ < (Persp ? INFINITY : 1.0))) return;
    usable_ = true;
    everyRow_ = true;
    for (double fx : xs)
      for (double fy : ys)
        everyRow_ = everyRow_ && inRange(fx, fy, Persp ? at(kPlaneW, fx, fy) : 1);
  }

  // Whether run r of row y may be shaded without the clamp.
  bool row(int32_t y, SpanRow r) const {
    if (everyRow_) return true;
    if (!usable_) return false;
    // The planes at the run's first pixel (as the kernel starts them) and from there to its
    // last; every test taken, which costs less than the branches between them would.
    const double fx = r.x0 - p_.ox, fy = y - p_.oy, length = r.x1 - 1 - r.x0;
    const double w0 = Persp ? at(kPlaneW, fx, fy) : 1;
    const double w1 = Persp ? w0 + p_.ddx[kPlaneW] * length : 1;
    bool pass = (w0 > wThreshold_) & (w1 > wThreshold_);
    for (int k = kPlaneR; k <= kPlaneB; ++k) {
      const double c0 = at(k, fx, fy), c1 = c0 + p_.ddx[k] * length;
      pass &= (c0 >= 0) & (c0 <= 255 * w0) & (c1 >= 0) & (c1 <= 255 * w1);
    }
    return pass;
  }

 private:
  double at(int k, double fx, double fy) const {
    return p_.base[k] + p_.ddx[k] * fx + p_.ddy[k] * fy;
  }
  // Whether w is above the threshold and every colour inside 0..255 at one point.
  bool inRange(double fx, double fy, double w) const {
    if (!(w > wThreshold_)) return false;
    for (int k = kPlaneR; k <= kPlaneB; ++k) {
      const double c = at(k, fx, fy);
      if (!(c >= 0 && c <= 255 * w)) return false;
    }
    return true;
  }

  const SpanPlanes& p_;
  double wThreshold_ = INFINITY;
  bool usable_ = false, everyRow_ = false;
};

template <PixelFormat F, DepthFormat D, bool Persp, bool Specular>
struct WasmKernels {
  static void fillRows(const SpanPlanes& p, const SpanTargets& t, int32_t y, const SpanRow* rows,
                       int32_t count) {
    Steps s;
    prepareSteps<Persp, Specular, D != DepthFormat::None>(p, s);
    const DepthTest test(t);
    if constexpr (Specular) {
      for (int32_t i = 0; i < count; ++i)
        if (rows[i].x0 < rows[i].x1)
          fillSpan<F, D, Persp, Specular, true>(p, s, t, test, y + i, rows[i].x0, rows[i].x1);
    } else {
      const ClampTest<Persp> clamp(p, y, rows, count);
      for (int32_t i = 0; i < count; ++i) {
        const SpanRow r = rows[i];
        if (r.x0 >= r.x1) continue;
        if (clamp.row(y + i, r))
          fillSpan<F, D, Persp, Specular, false>(p, s, t, test, y + i, r.x0, r.x1);
        else
          fillSpan<F, D, Persp, Specular, true>(p, s, t, test, y + i, r.x0, r.x1);
      }
    }
  }
};

}  // namespace

SpanKernel selectWasmSpanKernel(PixelFormat color, DepthFormat depth, bool perspective,
                                bool specular) {
  switch (color) {
    case PixelFormat::Rgb565:
      return pickSpanKernel<WasmKernels, PixelFormat::Rgb565>(depth, perspective, specular);
    case PixelFormat::Xrgb8888:
      return pickSpanKernel<WasmKernels, PixelFormat::Xrgb8888>(depth, perspective, specular);
    default:
      return nullptr;
  }
}

}  // namespace kestrova::raster
