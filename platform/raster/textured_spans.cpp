/*
 * Picks the kernel that draws a textured span and holds the one that works pixel by pixel. A
 * draw's formats and stages are offered to the AVX2 selector, then the SSE2 one, and what both
 * decline gets a fillTexturedRows instance with its formats fixed at compile time. That kernel
 * evaluates screen-linear planes at each pixel, tests depth, runs the stages, then does alpha
 * test, depth write, specular, fog and blending in that order. The only state kept between calls
 * is widestTextured, which limitTexturedKernels sets and selection reads.
 */
#include "textured_spans.h"

#include <emmintrin.h>

#include <cmath>
#include <cstring>

#include "span_kernels_avx2.h"
#include "texture_combiner.h"
#include "texture_sampler.h"
#include "textured_spans_vector.h"

namespace kestrova::raster {

namespace {

// A plane's value at (fx, fy) from its origin.
inline double at(double base, double ddx, double ddy, double fx, double fy) {
  return base + ddx * fx + ddy * fy;
}

// The level of detail of a stage's texture at this pixel: log2 of the larger of the steps, in
// texels of the first level, that one pixel makes along x and along y. u = U / W with U and W
// linear on the screen, so du/dx = (dU/dx - u dW/dx) / W.
inline float levelOfDetail(const TexturePlanes& t, const SpanPlanes& p, int ku, int kv, float u,
                           float v, double invW, const TextureLevel& l) {
  const double w = l.width, h = l.height;
  const double dudx = (t.ddx[ku] - u * p.ddx[kPlaneW]) * invW * w;
  const double dvdx = (t.ddx[kv] - v * p.ddx[kPlaneW]) * invW * h;
  const double dudy = (t.ddy[ku] - u * p.ddy[kPlaneW]) * invW * w;
  const double dvdy = (t.ddy[kv] - v * p.ddy[kPlaneW]) * invW * h;
  // The steps stay squared, and halving the logarithm stands in for the square root: a step of 4
  // texels gives step2 = 16 and a level of 2. No step at all gives minus infinity, which
  // sampleTexture treats as magnified.
  const double step2 = std::fmax(dudx * dudx + dvdx * dvdx, dudy * dudy + dvdy * dvdy);
  return static_cast<float>(0.5 * std::log2(step2));
}

// Rounded to nearest, ties to even, by the conversion instruction (as the untextured kernels
// round) rather than a call.
inline uint8_t toByte(float v) {
  // Clamping first keeps the narrowing cast in range and turns NaN into 0. With the default
  // rounding mode 2.5 becomes 2 and 3.5 becomes 4.
  return static_cast<uint8_t>(_mm_cvtsi128_si32(_mm_cvtps_epi32(_mm_set_ss(clamp255(v)))));
}

// Whether depth `fresh` (as stored) passes against the one stored at dp.
template <DepthFormat D>
inline bool depthPasses(const SpanTargets& t, const uint8_t* dp, uint32_t fresh) {
  uint32_t old;
  if constexpr (D == DepthFormat::D16) {
    uint16_t h;
    std::memcpy(&h, dp, 2);
    old = h;
  } else {
    std::memcpy(&old, dp, 4);
    // The top byte of a D24 word is not depth, so it must not take part in the comparison.
    if constexpr (D == DepthFormat::D24) old &= 0x00FFFFFFu;
  }
  // The three flags together express any compare function: less-or-equal sets passLess and
  // passEqual, and with all three clear nothing passes.
  return (fresh < old && t.passLess) || (fresh == old && t.passEqual) ||
         (fresh > old && t.passGreater);
}

template <DepthFormat D>
inline void writeDepth(uint8_t* dp, uint32_t fresh) {
  if constexpr (D == DepthFormat::D16) {
    const auto h = static_cast<uint16_t>(fresh);
    std::memcpy(dp, &h, 2);
  } else {
    std::memcpy(dp, &fresh, 4);
  }
}

inline bool alphaPasses(CompareFunction f, uint32_t a, uint32_t ref) {
  switch (f) {
    case CompareFunction::Never:
      return false;
    case CompareFunction::Less:
      return a < ref;
    case CompareFunction::Equal:
      return a == ref;
    case CompareFunction::LessEqual:
      return a <= ref;
    case CompareFunction::Greater:
      return a > ref;
    case CompareFunction::NotEqual:
      return a != ref;
    case CompareFunction::GreaterEqual:
      return a >= ref;
    case CompareFunction::Always:
      return true;
  }
  return true;
}

// The target's pixel at cp on the 0..255 scale (565 widened as a display shows it), opaque.
template <PixelFormat F>
inline Rgba readPixel(const uint8_t* cp) {
  if constexpr (F == PixelFormat::Rgb565) {
    uint16_t v;
    std::memcpy(&v, cp, 2);
    return unpackArgb(0xFF000000u | widen565(v));
  } else if constexpr (F == PixelFormat::Xrgb8888) {
    uint32_t v;
    std::memcpy(&v, cp, 4);
    // The unused top byte may hold anything; OR-ing in 0xFF makes alpha 255 whatever was stored.
    return unpackArgb(0xFF000000u | v);
  } else {
    return {static_cast<float>(cp[2]), static_cast<float>(cp[1]), static_cast<float>(cp[0]), 255};
  }
}

// One channel's blend weight, 0..1, of `f` for a source s and destination d.
inline float blendFactor(BlendFactor f, float s, float sa, float d) {
  constexpr float k = 1.0f / 255.0f;
  switch (f) {
    case BlendFactor::Zero:
    case BlendFactor::InvDestAlpha:  // the target is opaque
    case BlendFactor::SrcAlphaSat:   // min(source alpha, 1 - target alpha)
      return 0.0f;
    case BlendFactor::One:
    case BlendFactor::DestAlpha:
      return 1.0f;
    case BlendFactor::SrcColor:
      return s * k;
    case BlendFactor::InvSrcColor:
      return 1.0f - s * k;
    case BlendFactor::SrcAlpha:
      return sa * k;
    case BlendFactor::InvSrcAlpha:
      return 1.0f - sa * k;
    case BlendFactor::DestColor:
      return d * k;
    case BlendFactor::InvDestColor:
      return 1.0f - d * k;
  }
  return 1.0f;
}

// The sum is not clamped here, so One with One on 200 and 100 gives 300, which toByte later cuts
// to 255. With SrcAlpha and InvSrcAlpha, s = 200, sa = 51 and d = 100 give 200 * 0.2 + 100 * 0.8 =
// 120.
inline float blendChannel(const TexturingSetup& setup, float s, float sa, float d) {
  return s * blendFactor(setup.ops.srcBlend, s, sa, d) +
         d * blendFactor(setup.ops.destBlend, s, sa, d);
}

template <PixelFormat F>
inline void storePixel(uint8_t* cp, uint8_t r, uint8_t g, uint8_t b) {
  if constexpr (F == PixelFormat::Xrgb8888) {
    const uint32_t v = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    std::memcpy(cp, &v, 4);
  } else if constexpr (F == PixelFormat::Rgb565) {
    // The low bits are cut off, not rounded: 200, 100, 50 packs to 0xC800 | 0x0320 | 0x0006 =
    // 0xCB26.
    const auto v = static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
    std::memcpy(cp, &v, 2);
  } else {
    cp[0] = b;
    cp[1] = g;
    cp[2] = r;
  }
}

// rows[i] describes screen line y0 + i and covers x0 up to but not including x1. Nothing is
// clipped here, so the rows must already lie inside the colour and depth buffers.
template <PixelFormat F, DepthFormat D, bool Persp>
void fillTexturedRows(const SpanPlanes& p, const TexturePlanes& t, const SpanTargets& targets,
                      const TexturingSetup& setup, bool specular, int32_t y0, const SpanRow* rows,
                      int32_t count) {
  constexpr int kBpp = F == PixelFormat::Rgb565 ? 2 : F == PixelFormat::Rgb888 ? 3 : 4;
  constexpr int kDepthBytes = D == DepthFormat::D16 ? 2 : 4;
  constexpr bool kDepth = D != DepthFormat::None;
  const int kU[kTextureStages] = {kPlaneU0, kPlaneU1}, kV[kTextureStages] = {kPlaneV0, kPlaneV1};
  // Per stage, resolved before the loop: whether the filter or level depends on the pixel.
  bool lodPerPixel[kTextureStages];
  // With equal filters and no choice of mipmap level, every level of detail leads to the same
  // sample, so the logarithm per pixel can be skipped.
  for (int s = 0; s < setup.stageCount; ++s) {
    const TextureSampler& ts = setup.stages[s].sampler;
    lodPerPixel[s] =
        ts.levelCount > 0 && (ts.mag != ts.min || (ts.mip != MipFilter::None && ts.levelCount > 1));
  }
  // Kept across pixels: factor holds for the whole call, while diffuse, specular and current are
  // set afresh for each pixel and texture for each stage.
  StageInputs in;
  in.factor = unpackArgb(setup.factor);
  const Rgba fog = unpackArgb(setup.ops.fogColor);
  const Rgba white{255, 255, 255, 255};

  for (int32_t i = 0; i < count; ++i) {
    const SpanRow row = rows[i];
    if (row.x0 >= row.x1) continue;
    const int32_t y = y0 + i;
    const double fy = y - p.oy;
    uint8_t* cp = targets.color + static_cast<intptr_t>(y) * targets.colorPitch +
                  static_cast<intptr_t>(row.x0) * kBpp;
    uint8_t* dp = kDepth ? targets.depth + static_cast<intptr_t>(y) * targets.depthPitch +
                               static_cast<intptr_t>(row.x0) * kDepthBytes
                         : nullptr;
    for (int32_t x = row.x0; x < row.x1; ++x, cp += kBpp) {
      const double fx = x - p.ox;
      // dp moves on before any test can skip the pixel, and cp moves in the loop header, so a
      // continue keeps both in step. The later depth write needs this saved address.
      uint8_t* const pixelDepth = dp;
      uint32_t depth = 0;
      if constexpr (kDepth) {
        dp += kDepthBytes;
        // Depth is linear on the screen and takes no division by W. Testing it first spares hidden
        // pixels the texture work.
        depth = encodeDepth(
            D, static_cast<float>(at(p.base[kPlaneZ], p.ddx[kPlaneZ], p.ddy[kPlaneZ], fx, fy)));
        if (!depthPasses<D>(targets, pixelDepth, depth)) continue;
      }
      double invW = 1.0;
      // The planes hold values already divided by w and the W plane holds 1/w, so this reciprocal
      // is w itself; it recovers the other values and serves as the fog distance below. Without
      // perspective it stays 1 and the planes are used as they are.
      if constexpr (Persp) invW = 1.0 / at(p.base[kPlaneW], p.ddx[kPlaneW], p.ddy[kPlaneW], fx, fy);
      auto plane = [&](int k) {
        return static_cast<float>(at(p.base[k], p.ddx[k], p.ddy[k], fx, fy) * invW);
      };
      auto texturePlane = [&](int k) {
        return static_cast<float>(at(t.base[k], t.ddx[k], t.ddy[k], fx, fy) * invW);
      };
      in.diffuse = {clamp255(plane(kPlaneR)), clamp255(plane(kPlaneG)), clamp255(plane(kPlaneB)),
                    clamp255(texturePlane(kPlaneA))};
      in.specular = {0, 0, 0, 255};
      if (specular)
        in.specular = {clamp255(plane(kPlaneSR)), clamp255(plane(kPlaneSG)),
                       clamp255(plane(kPlaneSB)), 255};
      // The first stage's Current argument therefore reads the diffuse colour, and with no stages
      // the diffuse colour passes straight through.
      in.current = in.diffuse;
      bool keyedOut = false;
      for (int s = 0; s < setup.stageCount; ++s) {
        const TextureStage& stage = setup.stages[s];
        const TextureSampler& ts = stage.sampler;
        if (ts.levelCount == 0) {
          in.texture = white;
        } else {
          const float u = texturePlane(kU[s]), v = texturePlane(kV[s]);
          // The key is tested on the nearest texel even under linear filtering. The break leaves
          // only the stage loop, so the flag is needed to drop the pixel, before its depth is
          // written.
          if (ts.colorKey && keyedAt(ts, ts.firstLevel, u, v)) {
            keyedOut = true;
            break;
          }
          // The level is measured in texels of levels[0] even when firstLevel is higher, because
          // sampleTexture counts levels from 0 and applies firstLevel itself. In the other branch
          // min and mag are equal, so either would do.
          if (lodPerPixel[s])
            in.texture = sampleTexture(
                ts, levelOfDetail(t, p, kU[s], kV[s], u, v, invW, ts.levels[0]) + ts.lodBias, u, v);
          else
            in.texture = sampleLevel(ts, ts.min, ts.firstLevel, u, v);
        }
        applyStage(stage, in);
      }
      if (keyedOut) continue;
      const Rgba& c = in.current;
      // Alpha is rounded to a byte before the comparison: 127.6 becomes 128 and passes
      // GreaterEqual against 128.
      if (setup.ops.alphaTest && !alphaPasses(setup.ops.alphaFunc, toByte(c.a), setup.ops.alphaRef))
        continue;
      // Written only now, though tested at the start, so that a pixel dropped by the colour key or
      // the alpha test leaves the stored depth as it was.
      if constexpr (kDepth)
        if (targets.depthWriteMask) writeDepth<D>(pixelDepth, depth);
      // Specular is added after the stages.
      float r = clamp255(c.r + in.specular.r * specular);
      float g = clamp255(c.g + in.specular.g * specular);
      float b = clamp255(c.b + in.specular.b * specular);
      if (setup.ops.fog != FogSource::None) {
        float f;
        if (setup.ops.fog == FogSource::Vertex) {
          f = clamp255(texturePlane(kPlaneFog)) * (1.0f / 255.0f);
        } else {
          // Without perspective there is no w per pixel, so t.w serves for all of them.
          const double distance = setup.ops.fogOnW
                                      ? (Persp ? invW : t.w)
                                      : at(p.base[kPlaneZ], p.ddx[kPlaneZ], p.ddy[kPlaneZ], fx, fy);
          f = fogFactor(setup.ops.fogTable, static_cast<float>(distance), setup.ops.fogStart,
                        setup.ops.fogEnd, setup.ops.fogDensity);
        }
        // f is the share of the pixel's own colour: 200 under fog of 100 with f = 0.25 becomes 50
        // + 75 = 125. Alpha is left alone, so blending below weighs the fogged colour by the
        // stages' alpha.
        r = r * f + fog.r * (1.0f - f);
        g = g * f + fog.g * (1.0f - f);
        b = b * f + fog.b * (1.0f - f);
      }
      // The target is read back only when blending needs it.
      if (setup.ops.blend) {
        const Rgba d = readPixel<F>(cp);
        r = blendChannel(setup, r, c.a, d.r);
        g = blendChannel(setup, g, c.a, d.g);
        b = blendChannel(setup, b, c.a, d.b);
      }
      storePixel<F>(cp, toByte(r), toByte(g), toByte(b));
    }
  }
}

template <PixelFormat F, DepthFormat D>
TexturedSpanKernel pickPerspective(bool perspective) {
  return perspective ? &fillTexturedRows<F, D, true> : &fillTexturedRows<F, D, false>;
}

// Together with pickPerspective this turns run-time choices into template arguments, so the pixel
// loop carries no format tests.
template <PixelFormat F>
TexturedSpanKernel pickDepth(DepthFormat depth, bool perspective) {
  switch (depth) {
    case DepthFormat::None:
      return pickPerspective<F, DepthFormat::None>(perspective);
    case DepthFormat::D16:
      return pickPerspective<F, DepthFormat::D16>(perspective);
    case DepthFormat::D24:
      return pickPerspective<F, DepthFormat::D24>(perspective);
    case DepthFormat::D32:
      return pickPerspective<F, DepthFormat::D32>(perspective);
  }
  return nullptr;
}

// Shared by all selections and read without a lock, so it should be set before other threads
// select kernels.
TexturedKernels widestTextured = TexturedKernels::Avx2;

}  // namespace

// Affects later selections only; a kernel pointer already handed out stays in use. A limit below
// Sse2 leaves just the pixel-by-pixel kernels.
void limitTexturedKernels(TexturedKernels widest) {
  widestTextured = widest;
}

TexturedSpanKernel selectTexturedSpanKernel(PixelFormat color, DepthFormat depth, bool perspective,
                                            const TexturingSetup& setup) {
  // The processor check comes before the AVX2 selector is asked. A selector that returns null
  // declines the setup, and the next narrower choice is tried.
  if (widestTextured >= TexturedKernels::Avx2 && haveAvx2())
    if (TexturedSpanKernel k = selectAvx2TexturedKernel(color, depth, perspective, setup)) return k;
  if (widestTextured >= TexturedKernels::Sse2)
    if (TexturedSpanKernel k = selectSse2TexturedKernel(color, depth, perspective, setup)) return k;
  switch (color) {
    case PixelFormat::Rgb565:
      return pickDepth<PixelFormat::Rgb565>(depth, perspective);
    case PixelFormat::Rgb888:
      return pickDepth<PixelFormat::Rgb888>(depth, perspective);
    case PixelFormat::Xrgb8888:
      return pickDepth<PixelFormat::Xrgb8888>(depth, perspective);
    // A colour format without a kernel here, such as Palette8, yields null, which the caller has
    // to expect.
    default:
      return nullptr;
  }
}

}  // namespace kestrova::raster
