// The kernels for 16- and 32-bit targets (with or without a depth test) for processors with AVX2
// and FMA: eight pixels to a vector, sixteen to a store for 565. They compute what the SSE2
// kernels compute to within one step of the format (a value that sits on a half may round either
// way); selectSpanKernel uses them only when the processor says it has both.
#include "span_kernels_avx2.h"

#include <immintrin.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "config.h"

namespace kestrova::d3d {

namespace {

// Helpers inlined into the kernels, and the kernels themselves: AVX2 with fused multiply-add.
#define KESTROVA_AVX2_FMA_INLINE __attribute__((target("avx2,fma"), always_inline)) inline
#define KESTROVA_AVX2_FMA_ENTRY __attribute__((target("avx2,fma")))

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

// Shades eight pixels at `cp` and tests (and writes) their depth at `dp`. Masked: only the lanes
// set in `lanes` change; the others are read and written back unchanged, so all eight must lie
// inside the buffer (a blend and a whole store cost far less than a masked store).
template <PixelFormat F, DepthFormat D, bool Persp, ColourMode Colour, bool Masked = false>
KESTROVA_AVX2_FMA_INLINE void shade8(const Planes8& l, const SpanTargets& t, uint8_t* cp,
                                     uint8_t* dp, __m256i lanes = _mm256_set1_epi32(-1)) {
  __m256i pass = lanes;
  if constexpr (D != DepthFormat::None) {
    const __m256 zc =
        _mm256_min_ps(_mm256_max_ps(l.z.v, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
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
    pass = _mm256_blendv_epi8(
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
  }

  if constexpr (F == PixelFormat::Xrgb8888) {
    __m256i px = shade8888<Persp, Colour>(l);
    __m256i* const at = reinterpret_cast<__m256i*>(cp);
    if constexpr (D != DepthFormat::None || Masked)
      px = _mm256_blendv_epi8(_mm256_loadu_si256(at), px, pass);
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
    if constexpr (D != DepthFormat::None || Masked)
      px = _mm_blendv_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cp)), px, mask16(pass));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cp), px);
  }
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

// Sixteen 565 pixels in order from two groups of eight from shadeColor8<..., true>: channels
// narrowed to 16-bit lanes with unsigned saturation (which does their clamp below 0), composed
// there, and put back in pixel order.
KESTROVA_AVX2_FMA_INLINE __m256i compose565(const Color8& a, const Color8& b) {
  const __m256i r = _mm256_packus_epi32(a.r, b.r), g = _mm256_packus_epi32(a.g, b.g),
                bl = _mm256_packus_epi32(a.b, b.b);
  const __m256i v = _mm256_or_si256(
      _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(r, _mm256_set1_epi16(0xF8)), 8),
                      _mm256_slli_epi16(_mm256_and_si256(g, _mm256_set1_epi16(0xFC)), 3)),
      _mm256_srli_epi16(bl, 3));
  return _mm256_permute4x64_epi64(v, 0xD8);
}

template <bool Persp, ColourMode Colour, bool Depth>
KESTROVA_AVX2_FMA_INLINE void advanceAll(Planes8& l) {
  advance(l.r), advance(l.g), advance(l.b);
  if constexpr (Colour == ColourMode::Specular) advance(l.sr), advance(l.sg), advance(l.sb);
  if constexpr (Persp) advance(l.w);
  if constexpr (Depth) advance(l.z);
}

// The depth test of sixteen 16-bit values at once, its answers read from the targets once per
// span (stores through the pixel pointers could otherwise make the compiler read them again).
struct DepthTest16 {
  __m256i less, equal, greater, write;

  KESTROVA_AVX2_FMA_INLINE explicit DepthTest16(const SpanTargets& t)
      : less(_mm256_set1_epi16(static_cast<int16_t>(t.passLess))),
        equal(_mm256_set1_epi16(static_cast<int16_t>(t.passEqual))),
        greater(_mm256_set1_epi16(static_cast<int16_t>(t.passGreater))),
        write(_mm256_set1_epi16(static_cast<int16_t>(t.depthWriteMask))) {}

  // All ones where `incoming` passes against `stored` (both unsigned).
  KESTROVA_AVX2_FMA_INLINE __m256i pass(__m256i incoming, __m256i stored) const {
    const __m256i eq = _mm256_cmpeq_epi16(incoming, stored);
    const __m256i le = _mm256_cmpeq_epi16(_mm256_min_epu16(incoming, stored), incoming);
    return _mm256_blendv_epi8(greater, _mm256_blendv_epi8(less, equal, eq), le);
  }
};

// Sixteen 16-bit depth values in pixel order from two groups of eight. Narrowing with unsigned
// saturation does the clamp below 0 (NaN converts to INT32_MIN and so ends at 0 too), so only the
// clamp above 1 is left: min() with 1 first keeps NaN and sends +inf to 1, as clamping would.
KESTROVA_AVX2_FMA_INLINE __m256i depth16x16(__m256 a, __m256 b) {
  const __m256 one = _mm256_set1_ps(1.0f), scale = _mm256_set1_ps(kDepth16Scale);
  const __m256i ia = _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_min_ps(one, a), scale));
  const __m256i ib = _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_min_ps(one, b), scale));
  return _mm256_permute4x64_epi64(_mm256_packus_epi32(ia, ib), 0xD8);
}

// Sixteen 565 pixels with 16-bit depth: shaded, tested and written in one store each. Masked:
// only the lanes set in `lanes` may change; all sixteen must lie inside the buffers.
template <bool Persp, ColourMode Colour, bool Masked>
KESTROVA_AVX2_FMA_INLINE void shade16Depth16(Planes8& l, const DepthTest16& test, uint8_t* cp,
                                             uint8_t* dp, __m256i lanes) {
  const Color8 a = shadeColor8<Persp, Colour, true>(l);
  const __m256 za = l.z.v;
  advanceAll<Persp, Colour, true>(l);
  const Color8 b = shadeColor8<Persp, Colour, true>(l);
  const __m256 zb = l.z.v;
  advanceAll<Persp, Colour, true>(l);
  const __m256i incoming = depth16x16(za, zb);
  __m256i* const depthAt = reinterpret_cast<__m256i*>(dp);
  __m256i* const colorAt = reinterpret_cast<__m256i*>(cp);
  const __m256i stored = _mm256_loadu_si256(depthAt);
  __m256i pass = test.pass(incoming, stored);
  if constexpr (Masked) pass = _mm256_and_si256(pass, lanes);
  _mm256_storeu_si256(depthAt,
                      _mm256_blendv_epi8(stored, incoming, _mm256_and_si256(pass, test.write)));
  _mm256_storeu_si256(colorAt,
                      _mm256_blendv_epi8(_mm256_loadu_si256(colorAt), compose565(a, b), pass));
}

// Sixteen ones then sixteen zeros: the 32 bytes from (16 - n) 16-bit lanes in are the mask of
// the first n of sixteen lanes, one load instead of building it.
alignas(64) constexpr int16_t kFirstLanes[32] = {-1, -1, -1, -1, -1, -1, -1, -1,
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

// Sixteen 565 pixels as two groups of eight lanes, the even pixels and the odd ones: rounded
// channels of an even and an odd group then sit in the low and high halves of the 32-bit lanes
// of one register already in pixel order, with no permute across lanes.
struct Planes16 {
  __m256 r[2], g[2], b[2], sr[2], sg[2], sb[2], w[2];
};

// Plane k's even group from the row's start value; the odd group follows from it (withOdd) only
// where it is shaded, which keeps a span's set-up and the registers it holds to half.
KESTROVA_AVX2_FMA_INLINE void lanes16(__m256* v, const float* start, const PlaneSteps& s, int k) {
  v[0] = _mm256_add_ps(_mm256_broadcast_ss(start + k * kStartBatch), s.even[k]);
}

template <bool Persp, ColourMode Colour>
KESTROVA_AVX2_FMA_INLINE void startPlanes16(Planes16& q, const float* start, const PlaneSteps& s) {
  lanes16(q.r, start, s, kPlaneR);
  lanes16(q.g, start, s, kPlaneG);
  lanes16(q.b, start, s, kPlaneB);
  if constexpr (Colour == ColourMode::Specular) {
    lanes16(q.sr, start, s, kPlaneSR);
    lanes16(q.sg, start, s, kPlaneSG);
    lanes16(q.sb, start, s, kPlaneSB);
  }
  if constexpr (Persp) lanes16(q.w, start, s, kPlaneW);
}

// Group `to` of each plane shaded here: its even group (group 0) plus `step`. Stepping the even
// groups on by sixteen pixels and deriving the odd groups from the even ones are both this.
template <bool Persp, ColourMode Colour>
KESTROVA_AVX2_FMA_INLINE void addToEven(Planes16& q, int to, const __m256* step) {
  q.r[to] = _mm256_add_ps(q.r[0], step[kPlaneR]);
  q.g[to] = _mm256_add_ps(q.g[0], step[kPlaneG]);
  q.b[to] = _mm256_add_ps(q.b[0], step[kPlaneB]);
  if constexpr (Colour == ColourMode::Specular) {
    q.sr[to] = _mm256_add_ps(q.sr[0], step[kPlaneSR]);
    q.sg[to] = _mm256_add_ps(q.sg[0], step[kPlaneSG]);
    q.sb[to] = _mm256_add_ps(q.sb[0], step[kPlaneSB]);
  }
  if constexpr (Persp) q.w[to] = _mm256_add_ps(q.w[0], step[kPlaneW]);
}

template <bool Persp, ColourMode Colour>
KESTROVA_AVX2_FMA_INLINE void advance16(Planes16& q, const PlaneSteps& s) {
  addToEven<Persp, Colour>(q, 0, s.step16);
}

// The even groups of `q` with the odd ones beside them.
template <bool Persp, ColourMode Colour>
KESTROVA_AVX2_FMA_INLINE Planes16 withOdd(const Planes16& q, const PlaneSteps& s) {
  Planes16 full = q;
  addToEven<Persp, Colour>(full, 1, s.one);
  return full;
}

// The 565 kernels take each colour channel straight to its 5 or 6 bits. Rounding a channel c to
// 8 bits and keeping its top n bits is floor((c + 0.5) / 2^(8-n)), which is c / 2^(8-n) - (1/2 -
// 1/2^(9-n)) rounded to nearest (apart from values exactly on a half, which may round to the
// neighbour, as the wide and narrow kernels may anyway). That is a scale and an offset per
// channel, and with perspective the offset is taken times the w plane, since the colour planes
// hold colour * rhw: the planes themselves are rescaled once per call.
struct Channel565 {
  double scale, offset;
  float low, high;  // the range a clamped channel is held to, in the scaled units
};
constexpr Channel565 kRed565{1.0 / 8, 7.0 / 16, -7.0f / 16, 255.0f / 8 - 7.0f / 16};
constexpr Channel565 kGreen565{1.0 / 4, 3.0 / 8, -3.0f / 8, 255.0f / 4 - 3.0f / 8};
constexpr Channel565 kBlue565 = kRed565;

KESTROVA_AVX2_FMA_INLINE void rescalePlane(SpanPlanes& p, int k, const Channel565& c, bool persp,
                                           bool offset) {
  const double o = offset ? c.offset : 0.0;
  p.base[k] = p.base[k] * c.scale - o * (persp ? p.base[kPlaneW] : 1.0);
  p.ddx[k] = p.ddx[k] * c.scale - o * (persp ? p.ddx[kPlaneW] : 0.0);
  p.ddy[k] = p.ddy[k] * c.scale - o * (persp ? p.ddy[kPlaneW] : 0.0);
}

KESTROVA_AVX2_FMA_INLINE void rescaleFor565(SpanPlanes& p, bool persp, bool specular) {
  rescalePlane(p, kPlaneR, kRed565, persp, true);
  rescalePlane(p, kPlaneG, kGreen565, persp, true);
  rescalePlane(p, kPlaneB, kBlue565, persp, true);
  if (specular) {
    // Added to the diffuse channel before rounding: scaled, without a second offset.
    rescalePlane(p, kPlaneSR, kRed565, persp, false);
    rescalePlane(p, kPlaneSG, kGreen565, persp, false);
    rescalePlane(p, kPlaneSB, kBlue565, persp, false);
  }
}

// Sixteen 565 pixels. Shifted left, the 5- and 6-bit channels leave the bias's bits behind past
// bit 31: an even pixel is composed in the low half of its lane, an odd one in the high half.
template <bool Persp, ColourMode Colour>
KESTROVA_AVX2_FMA_INLINE __m256i shade565x16(const Planes16& q) {
  __m256 inv[2] = {_mm256_set1_ps(1.0f), _mm256_set1_ps(1.0f)};
  if constexpr (Persp) {
    inv[0] = _mm256_div_ps(_mm256_set1_ps(1.0f), q.w[0]);
    inv[1] = _mm256_div_ps(_mm256_set1_ps(1.0f), q.w[1]);
  }
  __m256i c[3][2];
  for (int i = 0; i < 2; ++i) {
    c[0][i] = roundedChannel<Persp, Colour>(q.r[i], q.sr[i], inv[i], kRed565.low, kRed565.high);
    c[1][i] = roundedChannel<Persp, Colour>(q.g[i], q.sg[i], inv[i], kGreen565.low, kGreen565.high);
    c[2][i] = roundedChannel<Persp, Colour>(q.b[i], q.sb[i], inv[i], kBlue565.low, kBlue565.high);
  }
  const __m256i even = _mm256_or_si256(
      _mm256_or_si256(_mm256_slli_epi32(c[0][0], 11), _mm256_slli_epi32(c[1][0], 5)), c[2][0]);
  const __m256i odd = _mm256_or_si256(
      _mm256_or_si256(_mm256_slli_epi32(c[0][1], 27), _mm256_slli_epi32(c[1][1], 21)),
      _mm256_slli_epi32(c[2][1], 16));
  return _mm256_blend_epi16(even, odd, 0xAA);
}

// A 565 span without depth on the row starting at `row` (at least one pixel): sixteen pixels per
// store, the last one to sixteen blended into the row under a lane mask (through a scratch copy at
// the very end of the buffer, `bufferEnd`). Ending every span on the masked group, full or not,
// spares a span the test of whether anything is left after its whole groups, and most spans are
// a single group.
template <bool Persp, ColourMode Colour>
KESTROVA_AVX2_FMA_INLINE void fillSpan565(const PlaneSteps& steps, uint8_t* row,
                                          const uint8_t* bufferEnd, const float* start, int32_t x0,
                                          int32_t x1) {
  Planes16 q{};
  startPlanes16<Persp, Colour>(q, start, steps);
  uint8_t* cp = row + static_cast<intptr_t>(x0) * 2;
  uint8_t* const end = row + static_cast<intptr_t>(x1) * 2;
  // The whole groups' loop is entered behind one test for the span and tested at its end, so a
  // span of a single group takes one branch and runs straight on to its masked group.
  if (end - cp > 32) {
    do {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(cp),
                          shade565x16<Persp, Colour>(withOdd<Persp, Colour>(q, steps)));
      advance16<Persp, Colour>(q, steps);
      cp += 32;
    } while (end - cp > 32);
  }
  const __m256i px = shade565x16<Persp, Colour>(withOdd<Persp, Colour>(q, steps));
  if (cp + 32 <= bufferEnd) [[likely]] {
    __m256i* at = reinterpret_cast<__m256i*>(cp);
    _mm256_storeu_si256(at, _mm256_blendv_epi8(_mm256_loadu_si256(at), px, firstBytes(end - cp)));
  } else {
    // Fewer than 32 bytes: a whole group ending here would have fitted.
    alignas(32) uint8_t copy[32];
    _mm256_store_si256(reinterpret_cast<__m256i*>(copy), px);
    copySmall(cp, copy, static_cast<int32_t>(end - cp));
  }
}

template <PixelFormat F, DepthFormat D, bool Persp, ColourMode Colour>
KESTROVA_AVX2_FMA_INLINE void fillSpan8(const PlaneSteps& steps, const SpanTargets& t,
                                        const float* start, int32_t y, int32_t x0, int32_t x1) {
  constexpr int kBpp = F == PixelFormat::Rgb565 ? 2 : 4;
  constexpr bool kDepth = D != DepthFormat::None;
  constexpr int kDepthBytes = D == DepthFormat::D16 ? 2 : 4;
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
  if constexpr (kDepth) l.z = lanes8(start + kPlaneZ * kStartBatch, steps, kPlaneZ);

  uint8_t* cp =
      t.color + static_cast<intptr_t>(y) * t.colorPitch + static_cast<intptr_t>(x0) * kBpp;
  uint8_t* dp = kDepth ? t.depth + static_cast<intptr_t>(y) * t.depthPitch +
                             static_cast<intptr_t>(x0) * kDepthBytes
                       : nullptr;
  int32_t x = x0;
  if constexpr (F == PixelFormat::Rgb565 && D == DepthFormat::D16) {
    const DepthTest16 test(t);
    const __m256i all = _mm256_set1_epi16(-1);
    for (; x + 16 <= x1; x += 16) {
      shade16Depth16<Persp, Colour, false>(l, test, cp, dp, all);
      cp += 32;
      dp += 32;
    }
    if (x < x1 && cp + 32 <= t.colorEnd && dp + 32 <= t.depthEnd) {
      shade16Depth16<Persp, Colour, true>(l, test, cp, dp, firstLanes16(x1 - x));
      return;
    }
  }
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

template <PixelFormat F, DepthFormat D, bool Persp, ColourMode Colour>
KESTROVA_AVX2_FMA_INLINE void fillRowsWith(const SpanPlanes& p, const SpanTargets& t, int32_t y,
                                           const SpanRow* rows, int32_t count) {
  PlaneSteps steps;
  prepareSteps<Colour == ColourMode::Specular, Persp, D != DepthFormat::None>(p, steps);
  RowStarts starts;
  for (int32_t first = 0; first < count; first += kStartBatch) {
    const int32_t n = count - first < kStartBatch ? count - first : kStartBatch;
    computeStarts<Colour == ColourMode::Specular, Persp, D != DepthFormat::None>(
        p, y + first, rows + first, n, starts);
    if constexpr (F == PixelFormat::Rgb565 && D == DepthFormat::None) {
      // The targets read once: stores through the pixel pointers could otherwise make the
      // compiler read them again for every row.
      const intptr_t pitch = t.colorPitch;
      const uint8_t* const bufferEnd = t.colorEnd;
      uint8_t* row = t.color + static_cast<intptr_t>(y + first) * pitch;
      for (int32_t i = 0; i < n; ++i, row += pitch) {
        const SpanRow span = rows[first + i];
        if (span.x0 >= span.x1) continue;
        fillSpan565<Persp, Colour>(steps, row, bufferEnd, &starts.value[0][i], span.x0, span.x1);
      }
    } else {
      for (int32_t i = 0; i < n; ++i) {
        const SpanRow row = rows[first + i];
        if (row.x0 >= row.x1) continue;
        fillSpan8<F, D, Persp, Colour>(steps, t, &starts.value[0][i], y + first + i, row.x0,
                                       row.x1);
      }
    }
  }
}

template <PixelFormat F, DepthFormat D, bool Persp, ColourMode Colour>
KESTROVA_AVX2_FMA_ENTRY void fillRows8(const SpanPlanes& given, const SpanTargets& t, int32_t y,
                                       const SpanRow* rows, int32_t count) {
  if constexpr (F == PixelFormat::Rgb565 && D == DepthFormat::None) {
    SpanPlanes rescaled = given;
    rescaleFor565(rescaled, Persp, Colour == ColourMode::Specular);
    fillRowsWith<F, D, Persp, Colour>(rescaled, t, y, rows, count);
  } else {
    fillRowsWith<F, D, Persp, Colour>(given, t, y, rows, count);
  }
}

template <PixelFormat F, DepthFormat D, bool Persp>
SpanKernel pick8(bool specular, bool coloursInRange) {
  if (specular) return &fillRows8<F, D, Persp, ColourMode::Specular>;
  return coloursInRange ? &fillRows8<F, D, Persp, ColourMode::InRange>
                        : &fillRows8<F, D, Persp, ColourMode::Clamped>;
}

template <PixelFormat F, DepthFormat D>
SpanKernel pick8(bool perspective, bool specular, bool coloursInRange) {
  return perspective ? pick8<F, D, true>(specular, coloursInRange)
                     : pick8<F, D, false>(specular, coloursInRange);
}

template <PixelFormat F>
SpanKernel pickDepth8(DepthFormat depth, bool perspective, bool specular, bool coloursInRange) {
  switch (depth) {
    case DepthFormat::None:
      return pick8<F, DepthFormat::None>(perspective, specular, coloursInRange);
    case DepthFormat::D16:
      return pick8<F, DepthFormat::D16>(perspective, specular, coloursInRange);
    case DepthFormat::D24:
      return pick8<F, DepthFormat::D24>(perspective, specular, coloursInRange);
    case DepthFormat::D32:
      return pick8<F, DepthFormat::D32>(perspective, specular, coloursInRange);
  }
  return nullptr;
}

#undef KESTROVA_AVX2_FMA_INLINE
#undef KESTROVA_AVX2_FMA_ENTRY

}  // namespace

bool haveAvx2() {
  // The kernels use fused multiply-add too, which every processor with AVX2 has but which has
  // its own feature bit. KESTROVA_NO_AVX2 in the environment runs everything on the SSE2
  // kernels, as a processor without AVX2 would.
  static const bool have = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
                           !std::getenv("KESTROVA_NO_AVX2");
  return have;
}

SpanKernel selectAvx2SpanKernel(PixelFormat color, DepthFormat depth, bool perspective,
                                bool specular, bool coloursInRange) {
  switch (color) {
    case PixelFormat::Rgb565:
      return pickDepth8<PixelFormat::Rgb565>(depth, perspective, specular, coloursInRange);
    case PixelFormat::Xrgb8888:
      return pickDepth8<PixelFormat::Xrgb8888>(depth, perspective, specular, coloursInRange);
    default:
      return nullptr;
  }
}

}  // namespace kestrova::d3d
