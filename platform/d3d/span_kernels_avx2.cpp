// Eight-pixel versions of the hottest kernels (no depth test, 16- and 32-bit targets) for
// processors with AVX2. They compute exactly what the SSE2 kernels compute, eight lanes at a
// time; selectSpanKernel uses them only when the processor says it has AVX2.
#include "span_kernels_avx2.h"

#include <immintrin.h>

#include <cstring>

namespace kestrova::d3d {

namespace {

#define KESTROVA_AVX2 __attribute__((target("avx2")))

struct Lanes8 {
  __m256 v;
  __m256 step;
};

KESTROVA_AVX2 inline Lanes8 start8(const SpanPlanes& p, int k, double fx, double fy) {
  const float base = static_cast<float>(p.base[k] + p.ddx[k] * fx + p.ddy[k] * fy);
  const float d = static_cast<float>(p.ddx[k]);
  const __m256 lane = _mm256_set_ps(7, 6, 5, 4, 3, 2, 1, 0);
  return {_mm256_add_ps(_mm256_set1_ps(base), _mm256_mul_ps(_mm256_set1_ps(d), lane)),
          _mm256_set1_ps(8 * d)};
}

KESTROVA_AVX2 inline __m256i channel(__m256 v) {
  // max() first: it turns NaN into 0.
  return _mm256_cvtps_epi32(
      _mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(255.0f)));
}

template <PixelFormat F, bool Persp, bool Spec>
KESTROVA_AVX2 void fillSpan8(const SpanPlanes& p, const SpanTargets& t, int32_t y, int32_t x0,
                             int32_t x1) {
  constexpr int kBpp = F == PixelFormat::Rgb565 ? 2 : 4;
  const double fx = x0 - p.ox, fy = y - p.oy;
  Lanes8 r = start8(p, kPlaneR, fx, fy), g = start8(p, kPlaneG, fx, fy),
         b = start8(p, kPlaneB, fx, fy);
  Lanes8 sr{}, sg{}, sb{}, w{};
  if constexpr (Spec) {
    sr = start8(p, kPlaneSR, fx, fy);
    sg = start8(p, kPlaneSG, fx, fy);
    sb = start8(p, kPlaneSB, fx, fy);
  }
  if constexpr (Persp) w = start8(p, kPlaneW, fx, fy);

  uint8_t* cp =
      t.color + static_cast<intptr_t>(y) * t.colorPitch + static_cast<intptr_t>(x0) * kBpp;
  for (int32_t x = x0; x < x1; x += 8) {
    __m256 rr = r.v, gg = g.v, bb = b.v;
    if constexpr (Persp) {
      const __m256 estimate = _mm256_rcp_ps(w.v);
      const __m256 inv = _mm256_mul_ps(
          estimate, _mm256_sub_ps(_mm256_set1_ps(2.0f), _mm256_mul_ps(w.v, estimate)));
      rr = _mm256_mul_ps(rr, inv);
      gg = _mm256_mul_ps(gg, inv);
      bb = _mm256_mul_ps(bb, inv);
      if constexpr (Spec) {
        rr = _mm256_add_ps(rr, _mm256_mul_ps(sr.v, inv));
        gg = _mm256_add_ps(gg, _mm256_mul_ps(sg.v, inv));
        bb = _mm256_add_ps(bb, _mm256_mul_ps(sb.v, inv));
      }
    } else if constexpr (Spec) {
      rr = _mm256_add_ps(rr, sr.v);
      gg = _mm256_add_ps(gg, sg.v);
      bb = _mm256_add_ps(bb, sb.v);
    }
    const __m256i ir = channel(rr), ig = channel(gg), ib = channel(bb);
    const int32_t n = x1 - x;
    if constexpr (F == PixelFormat::Xrgb8888) {
      const __m256i px =
          _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(ir, 16), _mm256_slli_epi32(ig, 8)), ib);
      if (n >= 8) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cp), px);
      } else {
        alignas(32) uint8_t tmp[32];
        _mm256_store_si256(reinterpret_cast<__m256i*>(tmp), px);
        std::memcpy(cp, tmp, static_cast<size_t>(n) * 4);
      }
    } else {
      // 8-bit channels (already rounded) keep their top 5, 6 and 5 bits.
      const __m256i v = _mm256_or_si256(
          _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(ir, _mm256_set1_epi32(0xF8)), 8),
                          _mm256_slli_epi32(_mm256_and_si256(ig, _mm256_set1_epi32(0xFC)), 3)),
          _mm256_srli_epi32(ib, 3));
      // Values fit 16 bits: pack within each half, then bring the halves together.
      const __m128i px =
          _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi32(v, v), 0x08));
      if (n >= 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cp), px);
      } else {
        alignas(16) uint8_t tmp[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(tmp), px);
        std::memcpy(cp, tmp, static_cast<size_t>(n) * 2);
      }
    }
    cp += 8 * kBpp;
    r.v = _mm256_add_ps(r.v, r.step);
    g.v = _mm256_add_ps(g.v, g.step);
    b.v = _mm256_add_ps(b.v, b.step);
    if constexpr (Spec) {
      sr.v = _mm256_add_ps(sr.v, sr.step);
      sg.v = _mm256_add_ps(sg.v, sg.step);
      sb.v = _mm256_add_ps(sb.v, sb.step);
    }
    if constexpr (Persp) w.v = _mm256_add_ps(w.v, w.step);
  }
}

template <PixelFormat F>
SpanKernel pick8(bool perspective, bool specular) {
  if (perspective) return specular ? &fillSpan8<F, true, true> : &fillSpan8<F, true, false>;
  return specular ? &fillSpan8<F, false, true> : &fillSpan8<F, false, false>;
}

}  // namespace

bool haveAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}

SpanKernel selectAvx2SpanKernel(PixelFormat color, bool perspective, bool specular) {
  switch (color) {
    case PixelFormat::Rgb565:
      return pick8<PixelFormat::Rgb565>(perspective, specular);
    case PixelFormat::Xrgb8888:
      return pick8<PixelFormat::Xrgb8888>(perspective, specular);
    default:
      return nullptr;
  }
}

}  // namespace kestrova::d3d
