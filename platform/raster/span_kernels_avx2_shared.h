// The pieces the AVX2 span kernels share: a plane's lanes, the start values of a batch of rows,
// the steps of the planes along x, the colour of eight pixels, and the eight-pixel groups the
// kernels with a depth buffer or a 32-bit target are made of. The kernel families are in
// span_kernels_avx2_565.cpp (565 without depth, sixteen pixels a store),
// span_kernels_avx2_565_depth16.cpp (565 with 16-bit depth, sixteen pixels and their depths a
// store) and span_kernels_avx2_eight.cpp (XRGB8888, and 565 with 24- or 32-bit depth, eight pixels
// a vector); span_kernels_avx2.cpp picks among them.
//
// For those files only, and the AVX2 textured kernels (textured_spans_avx2.cpp), which take its
// depth test and packing: everything here is compiled for AVX2 with fused multiply-add, and every
// file that includes it is built without the compiler's own contraction of a multiply and an add
// (see raster/CMakeLists.txt).
#pragma once

#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "config.h"
#include "span_kernels.h"

// Helpers inlined into the kernels, and the kernels' entry points: AVX2 with fused multiply-add.
// Each file of the family undefines them at its end.
#define KESTROVA_AVX2_FMA_INLINE __attribute__((target("avx2,fma"), always_inline)) inline
#define KESTROVA_AVX2_FMA_ENTRY __attribute__((target("avx2,fma")))

namespace kestrova::raster::avx2 {

struct PlaneLanes8 {
  __m256 v;
  __m256 step;
};

// Where the rows of a batch start, worked out for all of them before any is drawn: plane k of
// row i at value[k][i]. Eight rows per vector keep this off each row's critical path.
//
// The colour and w planes are evaluated in float with fused multiply-adds: x - ox and y - oy are
// exact there for any position on a screen (ox is split into its whole pixels, subtracted as
// integers, and its fraction, a multiple of 1/256), which leaves a few units in the last place
// of a start value, far below one step of any format. Depth keeps the SSE2 kernels' exact
// static_cast<float>(base + ddx * fx + ddy * fy) in double (the file is built without fused
// multiply-add contraction), so that wide and narrow kernels store the same depths.
constexpr int32_t kStartBatch = 64;

struct RowStarts {
  alignas(32) float value[kPlaneCount][kStartBatch];
};

KESTROVA_AVX2_FMA_INLINE void storeStarts(const SpanPlanes& p, int k, __m256 fx, __m256 fy,
                                          float* out) {
  const __m256 fromY = _mm256_fmadd_ps(_mm256_set1_ps(static_cast<float>(p.ddy[k])), fy,
                                       _mm256_set1_ps(static_cast<float>(p.base[k])));
  _mm256_store_ps(out, _mm256_fmadd_ps(_mm256_set1_ps(static_cast<float>(p.ddx[k])), fx, fromY));
}

KESTROVA_AVX2_FMA_INLINE void storeExactStarts(const SpanPlanes& p, int k, __m128i x0, __m128i y,
                                               float* out) {
  const __m256d fx = _mm256_sub_pd(_mm256_cvtepi32_pd(x0), _mm256_set1_pd(p.ox));
  const __m256d fy = _mm256_sub_pd(_mm256_cvtepi32_pd(y), _mm256_set1_pd(p.oy));
  const __m256d v = _mm256_add_pd(
      _mm256_add_pd(_mm256_set1_pd(p.base[k]), _mm256_mul_pd(_mm256_set1_pd(p.ddx[k]), fx)),
      _mm256_mul_pd(_mm256_set1_pd(p.ddy[k]), fy));
  _mm_store_ps(out, _mm256_cvtpd_ps(v));
}

// n - base (n an integer) in float, exact while it is below 2^16 in size: the whole part of
// base is taken away as an integer first.
KESTROVA_AVX2_FMA_INLINE __m256 offsetFrom(__m256i n, double base) {
  const double whole = std::floor(base);
  const float fraction = static_cast<float>(base - whole);
  const __m256i d = _mm256_sub_epi32(n, _mm256_set1_epi32(static_cast<int32_t>(whole)));
  return _mm256_sub_ps(_mm256_cvtepi32_ps(d), _mm256_set1_ps(fraction));
}

// Rows y .. y+n-1 (n <= kStartBatch), each at its first pixel rows[i].x0; the planes the kernel
// reads only.
template <bool Specular, bool Persp, bool Depth>
KESTROVA_AVX2_FMA_INLINE void computeStarts(const SpanPlanes& p, int32_t y, const SpanRow* rows,
                                            int32_t n, RowStarts& s) {
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (int32_t i = 0; i < n; i += 8) {
    // The x0 of up to eight rows, the last ones read under a mask so that nothing past the last
    // row is touched.
    __m256i low, high;
    if (n - i >= 8) {
      low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows + i));
      high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows + i + 4));
    } else {
      const __m256i left = _mm256_set1_epi32(2 * (n - i));
      low = _mm256_maskload_epi32(reinterpret_cast<const int*>(rows + i),
                                  _mm256_cmpgt_epi32(left, lane));
      high = _mm256_maskload_epi32(
          reinterpret_cast<const int*>(rows + i + 4),
          _mm256_cmpgt_epi32(left, _mm256_add_epi32(lane, _mm256_set1_epi32(8))));
    }
    const __m256i pick = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    const __m256i x0 = _mm256_permute2x128_si256(_mm256_permutevar8x32_epi32(low, pick),
                                                 _mm256_permutevar8x32_epi32(high, pick), 0x20);
    const __m256i py = _mm256_add_epi32(_mm256_set1_epi32(y + i), lane);
    const __m256 fx = offsetFrom(x0, p.ox), fy = offsetFrom(py, p.oy);
    storeStarts(p, kPlaneR, fx, fy, s.value[kPlaneR] + i);
    storeStarts(p, kPlaneG, fx, fy, s.value[kPlaneG] + i);
    storeStarts(p, kPlaneB, fx, fy, s.value[kPlaneB] + i);
    if constexpr (Specular) {
      storeStarts(p, kPlaneSR, fx, fy, s.value[kPlaneSR] + i);
      storeStarts(p, kPlaneSG, fx, fy, s.value[kPlaneSG] + i);
      storeStarts(p, kPlaneSB, fx, fy, s.value[kPlaneSB] + i);
    }
    if constexpr (Persp) storeStarts(p, kPlaneW, fx, fy, s.value[kPlaneW] + i);
    if constexpr (Depth) {
      storeExactStarts(p, kPlaneZ, _mm256_castsi256_si128(x0), _mm256_castsi256_si128(py),
                       s.value[kPlaneZ] + i);
      storeExactStarts(p, kPlaneZ, _mm256_extracti128_si256(x0, 1), _mm256_extracti128_si256(py, 1),
                       s.value[kPlaneZ] + i + 4);
    }
  }
}

// What a plane adds along x, worked out once per call: to each of eight lanes (ddx * lane, in
// float) and from one group of eight to the next (ddx * 8); for sixteen pixels taken as their
// even and odd ones, to each lane of the even group, from an even pixel to the odd one after it
// and from one sixteen to the next.
struct PlaneSteps {
  __m256 lane[kPlaneCount];
  __m256 step[kPlaneCount];
  __m256 even[kPlaneCount], one[kPlaneCount], step16[kPlaneCount];
};

KESTROVA_AVX2_FMA_INLINE void prepareStepsOf(const SpanPlanes& p, int k, PlaneSteps& s) {
  const __m256 d = _mm256_set1_ps(static_cast<float>(p.ddx[k]));
  s.lane[k] = _mm256_mul_ps(d, _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7));
  s.step[k] = _mm256_mul_ps(d, _mm256_set1_ps(8.0f));
  s.even[k] = _mm256_mul_ps(d, _mm256_setr_ps(0, 2, 4, 6, 8, 10, 12, 14));
  s.step16[k] = _mm256_mul_ps(d, _mm256_set1_ps(16.0f));
  s.one[k] = d;
}

// Only the planes the kernel reads: a triangle is often only a few rows long.
template <bool Specular, bool Persp, bool Depth>
KESTROVA_AVX2_FMA_INLINE void prepareSteps(const SpanPlanes& p, PlaneSteps& s) {
  prepareStepsOf(p, kPlaneR, s);
  prepareStepsOf(p, kPlaneG, s);
  prepareStepsOf(p, kPlaneB, s);
  if constexpr (Specular) {
    prepareStepsOf(p, kPlaneSR, s);
    prepareStepsOf(p, kPlaneSG, s);
    prepareStepsOf(p, kPlaneSB, s);
  }
  if constexpr (Persp) prepareStepsOf(p, kPlaneW, s);
  if constexpr (Depth) prepareStepsOf(p, kPlaneZ, s);
}

// Plane k as eight lanes along x from the row's start value.
KESTROVA_AVX2_FMA_INLINE PlaneLanes8 lanes8(const float* start, const PlaneSteps& s, int k) {
  return {_mm256_add_ps(_mm256_broadcast_ss(start), s.lane[k]), s.step[k]};
}

// As channel() where the lanes are narrowed with unsigned saturation afterwards, which does the
// clamp below 0: min() with 255 first keeps NaN (which then converts to INT32_MIN) and sends
// +inf to 255, so every value ends up as channel() would have it.
KESTROVA_AVX2_FMA_INLINE __m256i channelBeforeNarrowing(__m256 v) {
  return _mm256_cvtps_epi32(_mm256_min_ps(_mm256_set1_ps(255.0f), v));
}

KESTROVA_AVX2_FMA_INLINE __m256i channel(__m256 v) {
  // max() first: it turns NaN into 0.
  return _mm256_cvtps_epi32(
      _mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(255.0f)));
}

// Eight 32-bit lanes holding values 0..65535 as eight 16-bit values.
KESTROVA_AVX2_FMA_INLINE __m128i pack16(__m256i v) {
  return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi32(v, v), 0x08));
}

// Eight 32-bit masks (all ones or zero) as eight 16-bit masks.
KESTROVA_AVX2_FMA_INLINE __m128i mask16(__m256i m) {
  return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packs_epi32(m, m), 0x08));
}

struct Planes8 {
  PlaneLanes8 r, g, b, sr, sg, sb, w, z;
};

struct Color8 {
  __m256i r, g, b;  // 0..255 per lane
};

// How a kernel's colours come about: the diffuse colour alone, either known to stay inside
// 0..255 (every vertex of the triangle is, and a pixel's colour is a weighted mean of theirs) or
// clamped; or diffuse plus specular, clamped.
enum class ColourMode : uint8_t { InRange, Clamped, Specular };

// The colour of eight pixels, as channels rounded and clamped to 0..255 (InRange: only rounded).
// Narrowed: as channelBeforeNarrowing(), for a caller that narrows with unsigned saturation.
template <bool Persp, ColourMode Colour, bool Narrowed = false>
KESTROVA_AVX2_FMA_INLINE Color8 shadeColor8(const Planes8& l) {
  __m256 rr = l.r.v, gg = l.g.v, bb = l.b.v;
  __m256 inv = _mm256_set1_ps(1.0f);
  if constexpr (Persp) {
    inv = _mm256_div_ps(_mm256_set1_ps(1.0f), l.w.v);
    rr = _mm256_mul_ps(rr, inv);
    gg = _mm256_mul_ps(gg, inv);
    bb = _mm256_mul_ps(bb, inv);
  }
  if constexpr (Colour == ColourMode::Specular) {
    rr = _mm256_add_ps(rr, Persp ? _mm256_mul_ps(l.sr.v, inv) : l.sr.v);
    gg = _mm256_add_ps(gg, Persp ? _mm256_mul_ps(l.sg.v, inv) : l.sg.v);
    bb = _mm256_add_ps(bb, Persp ? _mm256_mul_ps(l.sb.v, inv) : l.sb.v);
  }
  if constexpr (Colour == ColourMode::InRange)
    return {_mm256_cvtps_epi32(rr), _mm256_cvtps_epi32(gg), _mm256_cvtps_epi32(bb)};
  if constexpr (Narrowed)
    return {channelBeforeNarrowing(rr), channelBeforeNarrowing(gg), channelBeforeNarrowing(bb)};
  return {channel(rr), channel(gg), channel(bb)};
}

// Adding 1.5 * 2^23 to a float in 0 .. 2^22 rounds it to an integer (to nearest, as the
// conversion instructions do) and leaves that integer in the low bits of the sum's mantissa.
constexpr float kRoundingBias = 12582912.0f;

// One channel of eight pixels rounded to an integer in the low bits of each lane (the bits above
// hold the bias), held to low .. high first unless it is known to be in range. InRange fuses the
// product with the rounding; the clamp also turns NaN into low, as channel() turns it into 0.
template <bool Persp, ColourMode Colour>
KESTROVA_AVX2_FMA_INLINE __m256i roundedChannel(__m256 c, __m256 specular, __m256 inv, float low,
                                                float high) {
  const __m256 bias = _mm256_set1_ps(kRoundingBias);
  if constexpr (Colour == ColourMode::InRange)
    return _mm256_castps_si256(Persp ? _mm256_fmadd_ps(c, inv, bias) : _mm256_add_ps(c, bias));
  if constexpr (Colour == ColourMode::Specular) c = _mm256_add_ps(c, specular);
  if constexpr (Persp) c = _mm256_mul_ps(c, inv);
  c = _mm256_min_ps(_mm256_max_ps(c, _mm256_set1_ps(low)), _mm256_set1_ps(high));
  return _mm256_castps_si256(_mm256_add_ps(c, bias));
}

// Eight XRGB8888 pixels from rounded 8-bit channels: red shifted past the bias's bits, blue's
// low half, green's second byte.
template <bool Persp, ColourMode Colour>
KESTROVA_AVX2_FMA_INLINE __m256i shade8888(const Planes8& l) {
  const __m256 inv = Persp ? _mm256_div_ps(_mm256_set1_ps(1.0f), l.w.v) : _mm256_set1_ps(1.0f);
  const __m256i r = roundedChannel<Persp, Colour>(l.r.v, l.sr.v, inv, 0.0f, 255.0f);
  const __m256i g = roundedChannel<Persp, Colour>(l.g.v, l.sg.v, inv, 0.0f, 255.0f);
  const __m256i b = roundedChannel<Persp, Colour>(l.b.v, l.sb.v, inv, 0.0f, 255.0f);
  const __m256i redBlue = _mm256_blend_epi16(_mm256_slli_epi32(r, 16), b, 0x55);
  return _mm256_blendv_epi8(redBlue, _mm256_slli_epi32(g, 8), _mm256_set1_epi32(0x0000FF00));
}

// Tests eight depths `z` against those stored at `dp` and writes the passing ones where depth is
// written; returns the lanes that passed. Masked: only lanes set in `lanes` may pass.
template <DepthFormat D, bool Masked>
KESTROVA_AVX2_FMA_INLINE __m256i testDepth8(__m256 z, const SpanTargets& t, uint8_t* dp,
                                            __m256i lanes) {
  const __m256 zc = _mm256_min_ps(_mm256_max_ps(z, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
  __m256i iz, old;
  __m128i raw16 = _mm_setzero_si128();
  __m256i raw32 = _mm256_setzero_si256();
  if constexpr (D == DepthFormat::D16) {
    iz = _mm256_cvtps_epi32(_mm256_mul_ps(zc, _mm256_set1_ps(kDepth16Scale)));
    raw16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp));
    old = _mm256_cvtepu16_epi32(raw16);
  } else if constexpr (D == DepthFormat::D24) {
    iz = _mm256_cvtps_epi32(_mm256_mul_ps(zc, _mm256_set1_ps(kDepth24Scale)));
    raw32 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp));
    old = _mm256_and_si256(raw32, _mm256_set1_epi32(0x00FFFFFF));
  } else {
    // Compared as signed numbers with the top bit flipped, which orders them as unsigned.
    iz = _mm256_cvtps_epi32(_mm256_sub_ps(_mm256_mul_ps(zc, _mm256_set1_ps(kDepth32Scale)),
                                          _mm256_set1_ps(kDepth32Bias)));
    raw32 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp));
    old = _mm256_xor_si256(raw32, _mm256_set1_epi32(INT32_MIN));
  }
  // The compare function as a choice between its three answers: greater, else equal, else less.
  const __m256i gt = _mm256_cmpgt_epi32(iz, old), eq = _mm256_cmpeq_epi32(iz, old);
  __m256i pass = _mm256_blendv_epi8(
      _mm256_blendv_epi8(_mm256_set1_epi32(t.passLess), _mm256_set1_epi32(t.passEqual), eq),
      _mm256_set1_epi32(t.passGreater), gt);
  if constexpr (Masked) pass = _mm256_and_si256(pass, lanes);
  const __m256i wmask = _mm256_and_si256(pass, _mm256_set1_epi32(t.depthWriteMask));
  if constexpr (D == DepthFormat::D16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dp),
                     _mm_blendv_epi8(raw16, pack16(iz), mask16(wmask)));
  } else if constexpr (D == DepthFormat::D24) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp), _mm256_blendv_epi8(raw32, iz, wmask));
  } else {
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(dp),
        _mm256_blendv_epi8(raw32, _mm256_xor_si256(iz, _mm256_set1_epi32(INT32_MIN)), wmask));
  }
  return pass;
}

// Shades eight pixels and writes them at `cp`; Blended: only the lanes set in `pass`.
template <PixelFormat F, bool Persp, ColourMode Colour, bool Blended>
KESTROVA_AVX2_FMA_INLINE void storePixels8(const Planes8& l, uint8_t* cp, __m256i pass) {
  if constexpr (F == PixelFormat::Xrgb8888) {
    __m256i px = shade8888<Persp, Colour>(l);
    __m256i* const at = reinterpret_cast<__m256i*>(cp);
    if constexpr (Blended) px = _mm256_blendv_epi8(_mm256_loadu_si256(at), px, pass);
    _mm256_storeu_si256(at, px);
  } else {
    const Color8 c = shadeColor8<Persp, Colour>(l);
    const __m256i ir = c.r, ig = c.g, ib = c.b;
    // 8-bit channels (already rounded) keep their top 5, 6 and 5 bits.
    const __m256i v = _mm256_or_si256(
        _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(ir, _mm256_set1_epi32(0xF8)), 8),
                        _mm256_slli_epi32(_mm256_and_si256(ig, _mm256_set1_epi32(0xFC)), 3)),
        _mm256_srli_epi32(ib, 3));
    __m128i px = pack16(v);
    if constexpr (Blended)
      px = _mm_blendv_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cp)), px, mask16(pass));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cp), px);
  }
}

// Shades eight pixels at `cp` and tests (and writes) their depth at `dp`. Masked: only the lanes
// set in `lanes` change; the others are read and written back unchanged, so all eight must lie
// inside the buffer (a blend and a whole store cost far less than a masked store).
template <PixelFormat F, DepthFormat D, bool Persp, ColourMode Colour, bool Masked = false>
KESTROVA_AVX2_FMA_INLINE void shade8(const Planes8& l, const SpanTargets& t, uint8_t* cp,
                                     uint8_t* dp, __m256i lanes = _mm256_set1_epi32(-1)) {
  __m256i pass = lanes;
  if constexpr (D != DepthFormat::None) pass = testDepth8<D, Masked>(l.z.v, t, dp, lanes);
  storePixels8<F, Persp, Colour, D != DepthFormat::None || Masked>(l, cp, pass);
}

// Fewer than 32 bytes (an even number) in fixed-size pieces, which compile to plain moves.
KESTROVA_AVX2_FMA_INLINE void copySmall(uint8_t* dst, const uint8_t* src, int32_t bytes) {
  int32_t at = 0;
  if (bytes & 16) std::memcpy(dst + at, src + at, 16), at += 16;
  if (bytes & 8) std::memcpy(dst + at, src + at, 8), at += 8;
  if (bytes & 4) std::memcpy(dst + at, src + at, 4), at += 4;
  if (bytes & 2) std::memcpy(dst + at, src + at, 2);
}

KESTROVA_AVX2_FMA_INLINE void advance(PlaneLanes8& l) {
  l.v = _mm256_add_ps(l.v, l.step);
}

template <bool Persp, ColourMode Colour, bool Depth>
KESTROVA_AVX2_FMA_INLINE void advanceAll(Planes8& l) {
  advance(l.r), advance(l.g), advance(l.b);
  if constexpr (Colour == ColourMode::Specular) advance(l.sr), advance(l.sg), advance(l.sb);
  if constexpr (Persp) advance(l.w);
  if constexpr (Depth) advance(l.z);
}

// Sixteen ones then sixteen zeros: the 32 bytes from (16 - n) 16-bit lanes in are the mask of
// the first n of sixteen lanes, one load instead of building it.
alignas(64) inline constexpr int16_t kFirstLanes[32] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                                        -1, -1, -1, -1, -1, -1, -1, -1};

// Bytes 0 .. n-1 of 32 (0 <= n <= 32, n even): for a span's tail, whose length in bytes is at
// hand, without a shift.
KESTROVA_AVX2_FMA_INLINE __m256i firstBytes(intptr_t n) {
  return _mm256_loadu_si256(
      reinterpret_cast<const __m256i*>(reinterpret_cast<const uint8_t*>(kFirstLanes) + 32 - n));
}

// Lanes 0 .. n-1 of sixteen 16-bit lanes (0 <= n <= 16).
KESTROVA_AVX2_FMA_INLINE __m256i firstLanes16(intptr_t n) {
  return firstBytes(2 * n);
}

// Each plane's lanes for a row's first eight pixels, from the row's start values.
template <bool Persp, ColourMode Colour, bool Depth>
KESTROVA_AVX2_FMA_INLINE Planes8 startPlanes8(const PlaneSteps& steps, const float* start) {
  Planes8 l{};
  l.r = lanes8(start + kPlaneR * kStartBatch, steps, kPlaneR);
  l.g = lanes8(start + kPlaneG * kStartBatch, steps, kPlaneG);
  l.b = lanes8(start + kPlaneB * kStartBatch, steps, kPlaneB);
  if constexpr (Colour == ColourMode::Specular) {
    l.sr = lanes8(start + kPlaneSR * kStartBatch, steps, kPlaneSR);
    l.sg = lanes8(start + kPlaneSG * kStartBatch, steps, kPlaneSG);
    l.sb = lanes8(start + kPlaneSB * kStartBatch, steps, kPlaneSB);
  }
  if constexpr (Persp) l.w = lanes8(start + kPlaneW * kStartBatch, steps, kPlaneW);
  if constexpr (Depth) l.z = lanes8(start + kPlaneZ * kStartBatch, steps, kPlaneZ);
  return l;
}

constexpr int depthBytes(DepthFormat d) {
  return d == DepthFormat::D16 ? 2 : 4;
}

// Where pixel x of row y starts in the colour buffer, and in the depth buffer (null without one).
template <PixelFormat F>
KESTROVA_AVX2_FMA_INLINE uint8_t* colorAt(const SpanTargets& t, int32_t y, int32_t x) {
  return t.color + static_cast<intptr_t>(y) * t.colorPitch +
         static_cast<intptr_t>(x) * bytesPerPixel(F);
}

template <DepthFormat D>
KESTROVA_AVX2_FMA_INLINE uint8_t* depthAt(const SpanTargets& t, int32_t y, int32_t x) {
  return D != DepthFormat::None ? t.depth + static_cast<intptr_t>(y) * t.depthPitch +
                                      static_cast<intptr_t>(x) * depthBytes(D)
                                : nullptr;
}

// Pixels x .. x1-1 of a row from `cp` (and `dp`) on, eight at a time: the last one to seven
// under a lane mask where the whole group lies inside the buffers, else, at the very end of a
// buffer, through a scratch copy.
template <PixelFormat F, DepthFormat D, bool Persp, ColourMode Colour>
KESTROVA_AVX2_FMA_INLINE void fillGroups8(Planes8& l, const SpanTargets& t, uint8_t* cp,
                                          uint8_t* dp, int32_t x, int32_t x1) {
  constexpr int kBpp = bytesPerPixel(F);
  constexpr bool kDepth = D != DepthFormat::None;
  constexpr int kDepthBytes = depthBytes(D);
  for (; x + 8 <= x1; x += 8) {
    shade8<F, D, Persp, Colour>(l, t, cp, dp);
    cp += 8 * kBpp;
    if constexpr (kDepth) dp += 8 * kDepthBytes;
    advanceAll<Persp, Colour, kDepth>(l);
  }
  if (x < x1) {
    const int32_t n = x1 - x;
    const __m256i lanes =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0));
    const bool colorFits = cp + 8 * kBpp <= t.colorEnd;
    const bool depthFits = !kDepth || dp + 8 * kDepthBytes <= t.depthEnd;
    if (colorFits && depthFits) {
      shade8<F, D, Persp, Colour, true>(l, t, cp, dp, lanes);
    } else {
      // At the very end of the buffer: through a scratch copy, so nothing past it is touched.
      alignas(32) uint8_t color[32] = {};
      alignas(32) uint8_t depth[32] = {};
      if constexpr (kDepth) {
        copySmall(color, cp, n * kBpp);
        copySmall(depth, dp, n * kDepthBytes);
      }
      shade8<F, D, Persp, Colour>(l, t, color, depth);
      copySmall(cp, color, n * kBpp);
      if constexpr (kDepth) copySmall(dp, depth, n * kDepthBytes);
    }
  }
}

// A call's rows in batches of kStartBatch: the start values of a batch's rows are worked out
// first, then Kernel::fillBatch(steps, targets, starts, y, rows, n) fills the batch's n rows, the
// first of them row y.
template <bool Specular, bool Persp, bool Depth, class Kernel>
KESTROVA_AVX2_FMA_INLINE void fillRowBatches(const SpanPlanes& p, const SpanTargets& t, int32_t y,
                                             const SpanRow* rows, int32_t count) {
  PlaneSteps steps;
  prepareSteps<Specular, Persp, Depth>(p, steps);
  RowStarts starts;
  for (int32_t first = 0; first < count; first += kStartBatch) {
    const int32_t n = count - first < kStartBatch ? count - first : kStartBatch;
    computeStarts<Specular, Persp, Depth>(p, y + first, rows + first, n, starts);
    Kernel::fillBatch(steps, t, starts, y + first, rows + first, n);
  }
}

// Kernel::fillSpan(steps, targets, start, y, x0, x1) for each row of a batch that is not empty.
template <class Kernel>
KESTROVA_AVX2_FMA_INLINE void fillEachRow(const PlaneSteps& steps, const SpanTargets& t,
                                          const RowStarts& starts, int32_t y, const SpanRow* rows,
                                          int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const SpanRow row = rows[i];
    if (row.x0 >= row.x1) continue;
    Kernel::fillSpan(steps, t, &starts.value[0][i], y + i, row.x0, row.x1);
  }
}

// The entry point Kernel<Persp, Colour>::fillRows for a draw's perspective and colour mode.
template <template <bool, ColourMode> class Kernel>
SpanKernel pickKernel(bool perspective, ColourMode colour) {
  switch (colour) {
    case ColourMode::InRange:
      return perspective ? &Kernel<true, ColourMode::InRange>::fillRows
                         : &Kernel<false, ColourMode::InRange>::fillRows;
    case ColourMode::Clamped:
      return perspective ? &Kernel<true, ColourMode::Clamped>::fillRows
                         : &Kernel<false, ColourMode::Clamped>::fillRows;
    case ColourMode::Specular:
      return perspective ? &Kernel<true, ColourMode::Specular>::fillRows
                         : &Kernel<false, ColourMode::Specular>::fillRows;
  }
  return nullptr;
}

// The kernels of each family.
SpanKernel select565Kernel(bool perspective, ColourMode colour);
SpanKernel select565Depth16Kernel(bool perspective, ColourMode colour);
// For XRGB8888 with any depth format, and for 565 with 24- or 32-bit depth.
SpanKernel selectEightPixelKernel(PixelFormat color, DepthFormat depth, bool perspective,
                                  ColourMode colour);

}  // namespace kestrova::raster::avx2
