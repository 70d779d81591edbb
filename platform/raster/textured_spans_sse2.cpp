// The SSE2 textured kernels: four pixels a step, for the setups textured_vector_setup.h lists.
// The browser build compiles them to WebAssembly SIMD (wasm/wasm_sse2.h).
//
// They store exactly what the scalar kernels store: every plane is evaluated per pixel in double
// as base + ddx * fx + ddy * fy, divided by w in double under perspective and rounded to float;
// the samples, the stage and specular are the scalar kernels' float operations in the same order.
#include "textured_spans_vector.h"

#include <emmintrin.h>

#include <cstring>

#include "span_sse2_depth.h"
#include "textured_vector_setup.h"
#include "textured_vector_table.h"

namespace kestrova::raster {

namespace {

using sse2::blend;
using sse2::DepthTest4;
using sse2::pack16;
using sse2::testDepth4;

// One plane's per-pixel evaluation for the current row: base + ddx * fx, then + ddy * fy (the
// same two additions, in the same order, as the scalar kernels make).
struct PlaneRow {
  __m128d base, ddx, fromY;

  void start(const double* b, const double* dx, const double* dy, int k, double fy) {
    base = _mm_set1_pd(b[k]);
    ddx = _mm_set1_pd(dx[k]);
    fromY = _mm_set1_pd(dy[k] * fy);
  }
  __m128d at(__m128d fx) const { return _mm_add_pd(_mm_add_pd(base, _mm_mul_pd(ddx, fx)), fromY); }
};

// Four pixels' values of a plane, pixels (0, 1) in fx0 and (2, 3) in fx1, times invW when given,
// rounded to float.
template <bool Persp>
inline __m128 evaluate(const PlaneRow& r, __m128d fx0, __m128d fx1, __m128d inv0, __m128d inv1) {
  __m128d lo = r.at(fx0), hi = r.at(fx1);
  if constexpr (Persp) {
    lo = _mm_mul_pd(lo, inv0);
    hi = _mm_mul_pd(hi, inv1);
  }
  return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
}

inline __m128 clamp255x4(__m128 v) {
  // max() first: it turns NaN into 0, as the scalar clamp does.
  return _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
}

// floor(v) as an integer, 0 where v is not inside +-1e9 (NaN too): the scalar floorToTexel.
inline __m128i floorToTexel4(__m128 v) {
  const __m128 valid =
      _mm_and_ps(_mm_cmpgt_ps(v, _mm_set1_ps(-1e9f)), _mm_cmplt_ps(v, _mm_set1_ps(1e9f)));
  __m128i i = _mm_cvttps_epi32(v);
  i = _mm_add_epi32(i, _mm_castps_si128(_mm_cmplt_ps(v, _mm_cvtepi32_ps(i))));
  return _mm_and_si128(i, _mm_castps_si128(valid));
}

// The colour channels of four texels, 0..255 as floats.
struct Texels4 {
  __m128 r, g, b;
};

template <bool Tex565>
inline Texels4 unpackTexels(__m128i v) {
  const __m128i m8 = _mm_set1_epi32(0xFF);
  if constexpr (Tex565) {
    // Each channel widened to 8 bits by repeating its top bits.
    const __m128i r5 = _mm_and_si128(_mm_srli_epi32(v, 11), _mm_set1_epi32(31));
    const __m128i g6 = _mm_and_si128(_mm_srli_epi32(v, 5), _mm_set1_epi32(63));
    const __m128i b5 = _mm_and_si128(v, _mm_set1_epi32(31));
    const __m128i r = _mm_or_si128(_mm_slli_epi32(r5, 3), _mm_srli_epi32(r5, 2));
    const __m128i g = _mm_or_si128(_mm_slli_epi32(g6, 2), _mm_srli_epi32(g6, 4));
    const __m128i b = _mm_or_si128(_mm_slli_epi32(b5, 3), _mm_srli_epi32(b5, 2));
    return {_mm_cvtepi32_ps(r), _mm_cvtepi32_ps(g), _mm_cvtepi32_ps(b)};
  } else {
    return {_mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(v, 16), m8)),
            _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(v, 8), m8)),
            _mm_cvtepi32_ps(_mm_and_si128(v, m8))};
  }
}

template <bool Tex565>
inline uint32_t loadTexel(const uint8_t* row, int32_t x) {
  if constexpr (Tex565) {
    uint16_t h;
    std::memcpy(&h, row + static_cast<intptr_t>(x) * 2, 2);
    return h;
  } else {
    uint32_t v;
    std::memcpy(&v, row + static_cast<intptr_t>(x) * 4, 4);
    return v;
  }
}

// The level a draw samples, as the loop reads it.
struct Level4 {
  const uint8_t* bits;
  intptr_t pitch;
  __m128 width, height;
  __m128i lastU, lastV;  // the last column and row; with wrapping, the masks of the low bits
  bool clampU, clampV;

  Level4(const TextureLevel& l, const VectorTexturing& vt)
      : bits(l.bits),
        pitch(l.pitch),
        width(_mm_set1_ps(static_cast<float>(l.width))),
        height(_mm_set1_ps(static_cast<float>(l.height))),
        lastU(_mm_set1_epi32(l.width - 1)),
        lastV(_mm_set1_epi32(l.height - 1)),
        clampU(vt.clampU),
        clampV(vt.clampV) {}
};

// Texel i of a row or column whose last is `last`, wrapped or clamped: the scalar addressTexel.
inline __m128i address4(__m128i i, __m128i last, bool clamp) {
  if (!clamp) return _mm_and_si128(i, last);
  const __m128i atLeast0 = _mm_andnot_si128(_mm_srai_epi32(i, 31), i);
  const __m128i beyond = _mm_cmpgt_epi32(atLeast0, last);
  return _mm_or_si128(_mm_and_si128(beyond, last), _mm_andnot_si128(beyond, atLeast0));
}

// The texels at columns x and rows y (already addressed) of four pixels.
template <bool Tex565>
inline __m128i fetch4(const Level4& l, __m128i x, __m128i y) {
  alignas(16) int32_t xs[4], ys[4];
  alignas(16) uint32_t out[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(xs), x);
  _mm_store_si128(reinterpret_cast<__m128i*>(ys), y);
  for (int i = 0; i < 4; ++i) out[i] = loadTexel<Tex565>(l.bits + ys[i] * l.pitch, xs[i]);
  return _mm_load_si128(reinterpret_cast<const __m128i*>(out));
}

// The four texels a bilinear sample of a 565 level weighs, for four pixels: each row's pair in
// one 32-bit lane, the left texel (column x0) in the low half, the right one (x1) in the high
// half. Side by side in memory unless x1 wrapped to column 0 or was clamped.
inline void fetchPairs4(const Level4& l, __m128i x0, __m128i x1, __m128i y0, __m128i y1,
                        __m128i& top, __m128i& bottom) {
  alignas(16) int32_t left[4], right[4], upper[4], lower[4];
  alignas(16) uint32_t pairs[2][4];
  _mm_store_si128(reinterpret_cast<__m128i*>(left), x0);
  _mm_store_si128(reinterpret_cast<__m128i*>(right), x1);
  _mm_store_si128(reinterpret_cast<__m128i*>(upper), y0);
  _mm_store_si128(reinterpret_cast<__m128i*>(lower), y1);
  for (int i = 0; i < 4; ++i) {
    const uint8_t* rows[2] = {l.bits + upper[i] * l.pitch, l.bits + lower[i] * l.pitch};
    for (int r = 0; r < 2; ++r) {
      if (right[i] == left[i] + 1) {
        std::memcpy(&pairs[r][i], rows[r] + static_cast<intptr_t>(left[i]) * 2, 4);
      } else {
        pairs[r][i] = loadTexel<true>(rows[r], left[i]) | loadTexel<true>(rows[r], right[i]) << 16;
      }
    }
  }
  top = _mm_load_si128(reinterpret_cast<const __m128i*>(pairs[0]));
  bottom = _mm_load_si128(reinterpret_cast<const __m128i*>(pairs[1]));
}

// Both texels of four pairs, their channels widened in 16-bit lanes at once.
inline void unpackPairs(__m128i p, Texels4& left, Texels4& right) {
  const __m128i r5 = _mm_srli_epi16(p, 11);
  const __m128i g6 = _mm_and_si128(_mm_srli_epi16(p, 5), _mm_set1_epi16(63));
  const __m128i b5 = _mm_and_si128(p, _mm_set1_epi16(31));
  const __m128i r = _mm_or_si128(_mm_slli_epi16(r5, 3), _mm_srli_epi16(r5, 2));
  const __m128i g = _mm_or_si128(_mm_slli_epi16(g6, 2), _mm_srli_epi16(g6, 4));
  const __m128i b = _mm_or_si128(_mm_slli_epi16(b5, 3), _mm_srli_epi16(b5, 2));
  const __m128i low = _mm_set1_epi32(0xFFFF);
  auto lowHalves = [&](__m128i c) { return _mm_cvtepi32_ps(_mm_and_si128(c, low)); };
  auto highHalves = [](__m128i c) { return _mm_cvtepi32_ps(_mm_srli_epi32(c, 16)); };
  left = {lowHalves(r), lowHalves(g), lowHalves(b)};
  right = {highHalves(r), highHalves(g), highHalves(b)};
}

inline __m128 lerp(__m128 a, __m128 b, __m128 w) {
  return _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), w));
}

template <bool Linear, bool Tex565>
inline Texels4 sample4(const Level4& l, __m128 u, __m128 v) {
  if constexpr (!Linear) {
    const __m128i x = address4(floorToTexel4(_mm_mul_ps(u, l.width)), l.lastU, l.clampU);
    const __m128i y = address4(floorToTexel4(_mm_mul_ps(v, l.height)), l.lastV, l.clampV);
    return unpackTexels<Tex565>(fetch4<Tex565>(l, x, y));
  } else {
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 fu = _mm_sub_ps(_mm_mul_ps(u, l.width), half);
    const __m128 fv = _mm_sub_ps(_mm_mul_ps(v, l.height), half);
    const __m128i iu = floorToTexel4(fu), iv = floorToTexel4(fv);
    auto weight = [](__m128 f, __m128i i) {
      const __m128 valid =
          _mm_and_ps(_mm_cmpgt_ps(f, _mm_set1_ps(-1e9f)), _mm_cmplt_ps(f, _mm_set1_ps(1e9f)));
      return _mm_and_ps(_mm_sub_ps(f, _mm_cvtepi32_ps(i)), valid);
    };
    const __m128 wu = weight(fu, iu), wv = weight(fv, iv);
    const __m128i one = _mm_set1_epi32(1);
    const __m128i x0 = address4(iu, l.lastU, l.clampU);
    const __m128i x1 = address4(_mm_add_epi32(iu, one), l.lastU, l.clampU);
    const __m128i y0 = address4(iv, l.lastV, l.clampV);
    const __m128i y1 = address4(_mm_add_epi32(iv, one), l.lastV, l.clampV);
    Texels4 t00, t10, t01, t11;
    if constexpr (Tex565) {
      __m128i top, bottom;
      fetchPairs4(l, x0, x1, y0, y1, top, bottom);
      unpackPairs(top, t00, t10);
      unpackPairs(bottom, t01, t11);
    } else {
      t00 = unpackTexels<false>(fetch4<false>(l, x0, y0));
      t10 = unpackTexels<false>(fetch4<false>(l, x1, y0));
      t01 = unpackTexels<false>(fetch4<false>(l, x0, y1));
      t11 = unpackTexels<false>(fetch4<false>(l, x1, y1));
    }
    auto mix = [&](__m128 a, __m128 b, __m128 c, __m128 d) {
      const __m128 top = lerp(a, b, wu), bottom = lerp(c, d, wu);
      return lerp(top, bottom, wv);
    };
    return {mix(t00.r, t10.r, t01.r, t11.r), mix(t00.g, t10.g, t01.g, t11.g),
            mix(t00.b, t10.b, t01.b, t11.b)};
  }
}

template <PixelFormat F>
inline void store4(__m128i r, __m128i g, __m128i b, __m128i pass, uint8_t* cp) {
  if constexpr (F == PixelFormat::Xrgb8888) {
    const __m128i px = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(r, 16), _mm_slli_epi32(g, 8)), b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cp),
                     blend(px, _mm_loadu_si128(reinterpret_cast<const __m128i*>(cp)), pass));
  } else {
    const __m128i v =
        _mm_or_si128(_mm_or_si128(_mm_slli_epi32(_mm_and_si128(r, _mm_set1_epi32(0xF8)), 8),
                                  _mm_slli_epi32(_mm_and_si128(g, _mm_set1_epi32(0xFC)), 3)),
                     _mm_srli_epi32(b, 3));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(cp),
                     blend(pack16(v), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cp)),
                           _mm_packs_epi32(pass, pass)));
  }
}

template <PixelFormat F, DepthFormat D, bool Persp, bool Linear, bool Tex565>
void fillRows4(const SpanPlanes& p, const TexturePlanes& t, const SpanTargets& targets,
               const TexturingSetup& setup, bool specular, int32_t y0, const SpanRow* rows,
               int32_t count) {
  constexpr int kBpp = F == PixelFormat::Rgb565 ? 2 : 4;
  constexpr int kDepthBytes = D == DepthFormat::D16 ? 2 : 4;
  constexpr bool kDepth = D != DepthFormat::None;
  VectorTexturing vt;
  if (!vectorTexturingFor(setup, &vt)) return;  // never chosen for such a setup
  const Level4 level(*vt.level, vt);
  const bool modulate = vt.modulate;
  const __m128 k255 = _mm_set1_ps(255.0f);
  const DepthTest4 depthTest(targets);

  for (int32_t i = 0; i < count; ++i) {
    const SpanRow row = rows[i];
    if (row.x0 >= row.x1) continue;
    const int32_t y = y0 + i;
    const double fy = y - p.oy;
    PlaneRow r, g, b, sr, sg, sb, w, z, u, v;
    r.start(p.base, p.ddx, p.ddy, kPlaneR, fy);
    g.start(p.base, p.ddx, p.ddy, kPlaneG, fy);
    b.start(p.base, p.ddx, p.ddy, kPlaneB, fy);
    if (specular) {
      sr.start(p.base, p.ddx, p.ddy, kPlaneSR, fy);
      sg.start(p.base, p.ddx, p.ddy, kPlaneSG, fy);
      sb.start(p.base, p.ddx, p.ddy, kPlaneSB, fy);
    }
    if constexpr (Persp) w.start(p.base, p.ddx, p.ddy, kPlaneW, fy);
    if constexpr (kDepth) z.start(p.base, p.ddx, p.ddy, kPlaneZ, fy);
    u.start(t.base, t.ddx, t.ddy, kPlaneU0, fy);
    v.start(t.base, t.ddx, t.ddy, kPlaneV0, fy);
    const __m128d ox = _mm_set1_pd(p.ox);

    // Shades four pixels from column x at cp (and tests their depth at dp).
    auto shade = [&](int32_t x, uint8_t* cp, uint8_t* dp) {
      const __m128d fx0 = _mm_sub_pd(_mm_set_pd(x + 1, x), ox);
      const __m128d fx1 = _mm_sub_pd(_mm_set_pd(x + 3, x + 2), ox);
      __m128i pass = _mm_set1_epi32(-1);
      if constexpr (kDepth) {
        pass = testDepth4<D>(evaluate<false>(z, fx0, fx1, fx0, fx1), depthTest, dp);
        if (_mm_movemask_epi8(pass) == 0) return;
      }
      __m128d inv0 = fx0, inv1 = fx1;
      if constexpr (Persp) {
        const __m128d one = _mm_set1_pd(1.0);
        inv0 = _mm_div_pd(one, w.at(fx0));
        inv1 = _mm_div_pd(one, w.at(fx1));
      }
      const Texels4 tex = sample4<Linear, Tex565>(level, evaluate<Persp>(u, fx0, fx1, inv0, inv1),
                                                  evaluate<Persp>(v, fx0, fx1, inv0, inv1));
      __m128 cr = clamp255x4(tex.r), cg = clamp255x4(tex.g), cb = clamp255x4(tex.b);
      if (modulate) {
        const __m128 dr = clamp255x4(evaluate<Persp>(r, fx0, fx1, inv0, inv1));
        const __m128 dg = clamp255x4(evaluate<Persp>(g, fx0, fx1, inv0, inv1));
        const __m128 db = clamp255x4(evaluate<Persp>(b, fx0, fx1, inv0, inv1));
        cr = clamp255x4(_mm_div_ps(_mm_mul_ps(tex.r, dr), k255));
        cg = clamp255x4(_mm_div_ps(_mm_mul_ps(tex.g, dg), k255));
        cb = clamp255x4(_mm_div_ps(_mm_mul_ps(tex.b, db), k255));
      }
      if (specular) {
        cr = clamp255x4(_mm_add_ps(cr, clamp255x4(evaluate<Persp>(sr, fx0, fx1, inv0, inv1))));
        cg = clamp255x4(_mm_add_ps(cg, clamp255x4(evaluate<Persp>(sg, fx0, fx1, inv0, inv1))));
        cb = clamp255x4(_mm_add_ps(cb, clamp255x4(evaluate<Persp>(sb, fx0, fx1, inv0, inv1))));
      }
      store4<F>(_mm_cvtps_epi32(cr), _mm_cvtps_epi32(cg), _mm_cvtps_epi32(cb), pass, cp);
    };

    uint8_t* cp = targets.color + static_cast<intptr_t>(y) * targets.colorPitch +
                  static_cast<intptr_t>(row.x0) * kBpp;
    uint8_t* dp = kDepth ? targets.depth + static_cast<intptr_t>(y) * targets.depthPitch +
                               static_cast<intptr_t>(row.x0) * kDepthBytes
                         : nullptr;
    int32_t x = row.x0;
    for (; x + 4 <= row.x1; x += 4) {
      shade(x, cp, dp);
      cp += 4 * kBpp;
      if constexpr (kDepth) dp += 4 * kDepthBytes;
    }
    if (x < row.x1) {
      // The last one to three pixels go through a scratch copy so nothing past the run is
      // touched.
      const auto n = static_cast<size_t>(row.x1 - x);
      alignas(16) uint8_t color[16] = {};
      alignas(16) uint8_t depth[16] = {};
      std::memcpy(color, cp, n * kBpp);
      if constexpr (kDepth) std::memcpy(depth, dp, n * kDepthBytes);
      shade(x, color, depth);
      std::memcpy(cp, color, n * kBpp);
      if constexpr (kDepth) std::memcpy(dp, depth, n * kDepthBytes);
    }
  }
}

struct Sse2Textured {
  template <PixelFormat F, DepthFormat D, bool Persp, bool Linear, bool Tex565>
  static constexpr TexturedSpanKernel kernel = &fillRows4<F, D, Persp, Linear, Tex565>;
};

}  // namespace

TexturedSpanKernel selectSse2TexturedKernel(PixelFormat color, DepthFormat depth, bool perspective,
                                            const TexturingSetup& setup) {
  VectorTexturing vt;
  if (!vectorTexturingFor(setup, &vt)) return nullptr;
  return pickVectorTexturedKernel<Sse2Textured>(color, depth, perspective, vt);
}

}  // namespace kestrova::raster
