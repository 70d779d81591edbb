// The stage setups the vector textured kernels draw, and what they read of one.
//
// The scalar kernels (textured_spans.cpp) draw every setup. The vector kernels
// (textured_spans_sse2.cpp, textured_spans_avx2.cpp) draw the common one, four or eight pixels at
// a time, and store exactly what the scalar kernels store: one stage whose colour is its texture,
// or its texture times the diffuse colour; one level sampled (the same filter both ways, no
// mipmap filter over several levels), point or bilinear, each way wrapped over a size that is a
// power of two or clamped over any size; a 565, X8R8G8B8 or A8R8G8B8 texture without a colour
// key; no alpha test, fog or blending (the stages' alpha then goes nowhere, and the kernels leave
// it out). Specular may be added.
#pragma once

#include <cstdint>

#include "texture_stages.h"

namespace kestrova::raster {

// What a vector kernel needs of a setup it draws, resolved once per draw.
struct VectorTexturing {
  const TextureLevel* level = nullptr;
  bool linear = false;
  bool texture565 = false;
  bool modulate = false;                // texture times diffuse; else the texture alone
  bool clampU = false, clampV = false;  // else wrapped
};

// Whether the vector kernels draw `setup`, and if so what they read of it.
inline bool vectorTexturingFor(const TexturingSetup& setup, VectorTexturing* out) {
  if (setup.stageCount != 1 || setup.ops.any()) return false;
  const TextureStage& stage = setup.stages[0];
  const TextureSampler& s = stage.sampler;
  if (s.levelCount <= 0 || s.firstLevel < 0 || s.firstLevel >= s.levelCount) return false;
  if (s.mag != s.min || (s.mip != MipFilter::None && s.levelCount > 1)) return false;
  if (s.colorKey) return false;
  if (s.format != PixelFormat::Rgb565 && s.format != PixelFormat::Xrgb8888 &&
      s.format != PixelFormat::Argb8888)
    return false;
  const TextureLevel& l = s.levels[s.firstLevel];
  // Wrapping takes the low bits of a texel's index.
  auto addressable = [](TextureAddress mode, int32_t n) {
    return n > 0 &&
           (mode == TextureAddress::Clamp || (mode == TextureAddress::Wrap && (n & (n - 1)) == 0));
  };
  if (!l.bits || !addressable(s.addressU, l.width) || !addressable(s.addressV, l.height))
    return false;
  // The colour operation on plain arguments (no complement, no alpha in the colour channels):
  // the texture, or the texture and the diffuse colour (which is also the current colour at the
  // first stage) modulated.
  auto plain = [](const StageArg& a, ArgSource source) {
    const bool current = a.source == ArgSource::Current || a.source == ArgSource::Diffuse;
    return !a.complement && !a.alphaReplicate &&
           (source == ArgSource::Texture ? a.source == ArgSource::Texture : current);
  };
  bool modulate = false;
  switch (stage.colorOp) {
    case TextureOp::SelectArg1:
      if (!plain(stage.color1, ArgSource::Texture)) return false;
      break;
    case TextureOp::SelectArg2:
      if (!plain(stage.color2, ArgSource::Texture)) return false;
      break;
    case TextureOp::Modulate:
      if (!(plain(stage.color1, ArgSource::Texture) && plain(stage.color2, ArgSource::Diffuse)) &&
          !(plain(stage.color1, ArgSource::Diffuse) && plain(stage.color2, ArgSource::Texture)))
        return false;
      modulate = true;
      break;
    default:
      return false;
  }
  out->level = &l;
  out->linear = s.min == TextureFilter::Linear;
  out->texture565 = s.format == PixelFormat::Rgb565;
  out->modulate = modulate;
  out->clampU = s.addressU == TextureAddress::Clamp;
  out->clampV = s.addressV == TextureAddress::Clamp;
  return true;
}

}  // namespace kestrova::raster
