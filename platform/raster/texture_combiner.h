// The texture stages' colour and alpha operations on one pixel.
//
// Each stage takes two arguments (diffuse, the previous stage's result, its texture, the texture
// factor or specular, each optionally complemented or with its alpha replicated), combines them
// channel by channel and clamps the result to 0..255; the last stage's result is the pixel's
// colour before specular is added.
#pragma once

#include <algorithm>

#include "texture_sampler.h"
#include "texture_stages.h"

namespace kestrova::raster {

// What a stage's arguments can be read from at one pixel.
struct StageInputs {
  Rgba diffuse, current, texture, factor, specular;
};

[[gnu::always_inline]] inline Rgba readArg(const StageArg& arg, const StageInputs& in) {
  Rgba v;
  switch (arg.source) {
    case ArgSource::Diffuse:
      v = in.diffuse;
      break;
    case ArgSource::Current:
      v = in.current;
      break;
    case ArgSource::Texture:
      v = in.texture;
      break;
    case ArgSource::Factor:
      v = in.factor;
      break;
    case ArgSource::Specular:
      v = in.specular;
      break;
  }
  if (arg.complement) v = {255 - v.r, 255 - v.g, 255 - v.b, 255 - v.a};
  if (arg.alphaReplicate) v.r = v.g = v.b = v.a;
  return v;
}

// An argument's alpha alone (what the alpha operations read; replication changes nothing there).
[[gnu::always_inline]] inline float readAlpha(const StageArg& arg, const StageInputs& in) {
  float a = 0;
  switch (arg.source) {
    case ArgSource::Diffuse:
      a = in.diffuse.a;
      break;
    case ArgSource::Current:
      a = in.current.a;
      break;
    case ArgSource::Texture:
      a = in.texture.a;
      break;
    case ArgSource::Factor:
      a = in.factor.a;
      break;
    case ArgSource::Specular:
      a = in.specular.a;
      break;
  }
  return arg.complement ? 255 - a : a;
}

// v kept to 0..255; NaN becomes 0 (every comparison with it is false).
inline float clamp255(float v) {
  return v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f;
}

// One channel of `op` on x (first argument) and y (second); `weight` is the alpha, 0..1, that the
// blending operations take.
inline float combineChannel(TextureOp op, float x, float y, float weight) {
  switch (op) {
    case TextureOp::SelectArg1:
      return x;
    case TextureOp::SelectArg2:
      return y;
    case TextureOp::Modulate:
      return x * y / 255.0f;
    case TextureOp::Modulate2x:
      return clamp255(x * y * (2.0f / 255.0f));
    case TextureOp::Modulate4x:
      return clamp255(x * y * (4.0f / 255.0f));
    case TextureOp::Add:
      return clamp255(x + y);
    case TextureOp::AddSigned:
      return clamp255(x + y - 127.5f);
    case TextureOp::AddSigned2x:
      return clamp255(2.0f * (x + y - 127.5f));
    case TextureOp::Subtract:
      return clamp255(x - y);
    case TextureOp::AddSmooth:
      return clamp255(x + y - x * y / 255.0f);
    case TextureOp::BlendDiffuseAlpha:
    case TextureOp::BlendTextureAlpha:
    case TextureOp::BlendFactorAlpha:
    case TextureOp::BlendCurrentAlpha:
      return y + (x - y) * weight;
  }
  return x;
}

// The alpha, 0..1, a blending operation weighs its arguments by.
inline float blendWeight(TextureOp op, const StageInputs& in) {
  switch (op) {
    case TextureOp::BlendDiffuseAlpha:
      return in.diffuse.a * (1.0f / 255.0f);
    case TextureOp::BlendTextureAlpha:
      return in.texture.a * (1.0f / 255.0f);
    case TextureOp::BlendFactorAlpha:
      return in.factor.a * (1.0f / 255.0f);
    case TextureOp::BlendCurrentAlpha:
      return in.current.a * (1.0f / 255.0f);
    default:
      return 0.0f;
  }
}

// One stage: in.current becomes its result.
[[gnu::always_inline]] inline void applyStage(const TextureStage& stage, StageInputs& in) {
  const Rgba c1 = readArg(stage.color1, in), c2 = readArg(stage.color2, in);
  const float a1 = readAlpha(stage.alpha1, in), a2 = readAlpha(stage.alpha2, in);
  const float cw = blendWeight(stage.colorOp, in), aw = blendWeight(stage.alphaOp, in);
  Rgba out;
  out.r = clamp255(combineChannel(stage.colorOp, c1.r, c2.r, cw));
  out.g = clamp255(combineChannel(stage.colorOp, c1.g, c2.g, cw));
  out.b = clamp255(combineChannel(stage.colorOp, c1.b, c2.b, cw));
  out.a = clamp255(combineChannel(stage.alphaOp, a1, a2, aw));
  in.current = out;
}

}  // namespace kestrova::raster
