// The texture stages as the rasterizer takes them: what each stage samples and how it combines
// its arguments, resolved by the device from its stage states and textures once per draw; and
// what happens to the stages' result: the alpha test and blending with the target.
//
// Colours are worked in floats on the 0..255 scale, channel by channel. A stage with no texture
// reads its TEXTURE argument as opaque white.
#pragma once

#include <cstdint>

#include "../machine/pixels.h"
#include "fog.h"

namespace kestrova::raster {

// Levels a texture can have: 16384 pixels down to 1.
inline constexpr int kMaxTextureLevels = 15;
// Stages the rasterizer blends (D3DDEVICEDESC7::wMaxTextureBlendStages).
inline constexpr int kTextureStages = 2;

enum class TextureOp : uint8_t {
  SelectArg1,
  SelectArg2,
  Modulate,
  Modulate2x,
  Modulate4x,
  Add,
  AddSigned,
  AddSigned2x,
  Subtract,
  AddSmooth,
  BlendDiffuseAlpha,
  BlendTextureAlpha,
  BlendFactorAlpha,
  BlendCurrentAlpha,
};

enum class ArgSource : uint8_t { Diffuse, Current, Texture, Factor, Specular };

struct StageArg {
  ArgSource source = ArgSource::Current;
  bool complement = false;      // 255 - value
  bool alphaReplicate = false;  // the alpha in every channel
};

enum class TextureAddress : uint8_t { Wrap, Mirror, Clamp, Border };
enum class TextureFilter : uint8_t { Point, Linear };
// Between the levels of a mipmap chain: none (the first level only), the nearest level, or a
// blend of the two nearest.
enum class MipFilter : uint8_t { None, Point, Linear };

struct TextureLevel {
  const uint8_t* bits = nullptr;
  int32_t width = 0, height = 0, pitch = 0;
};

struct TextureSampler {
  PixelFormat format = PixelFormat::Xrgb8888;
  TextureLevel levels[kMaxTextureLevels];
  int32_t levelCount = 0;  // 0: no texture (reads as white)
  TextureAddress addressU = TextureAddress::Wrap, addressV = TextureAddress::Wrap;
  uint32_t border = 0;  // 0xAARRGGBB
  TextureFilter mag = TextureFilter::Point, min = TextureFilter::Point;
  MipFilter mip = MipFilter::None;
  int32_t firstLevel = 0;  // D3DTSS_MAXMIPLEVEL: the most detailed level used (below levelCount)
  float lodBias = 0;       // D3DTSS_MIPMAPLODBIAS, in levels
  // The texture's source colour key under D3DRENDERSTATE_COLORKEYENABLE: texels whose colour
  // bits (keyMask) lie in keyLow..keyHigh are transparent black, and a pixel whose nearest texel
  // (in the most detailed level used) is one of them is not drawn.
  bool colorKey = false;
  uint32_t keyLow = 0, keyHigh = 0, keyMask = 0;
};

struct TextureStage {
  TextureOp colorOp = TextureOp::Modulate;
  StageArg color1{ArgSource::Texture}, color2{ArgSource::Current};
  // alphaOp is SelectArg1 of Current where the alpha operation is disabled.
  TextureOp alphaOp = TextureOp::SelectArg1;
  StageArg alpha1{ArgSource::Texture}, alpha2{ArgSource::Current};
  TextureSampler sampler;
};

// What a blend weighs the new colour (source) or the target's (destination) by. Targets hold no
// alpha: their alpha reads as opaque.
enum class BlendFactor : uint8_t {
  Zero,
  One,
  SrcColor,
  InvSrcColor,
  SrcAlpha,
  InvSrcAlpha,
  DestAlpha,
  InvDestAlpha,
  DestColor,
  InvDestColor,
  SrcAlphaSat,
};

// How a test (depth, alpha) compares a new value with the one it is tested against.
enum class CompareFunction : uint8_t {
  Never,
  Less,
  Equal,
  LessEqual,
  Greater,
  NotEqual,
  GreaterEqual,
  Always
};

enum class FogSource : uint8_t { None, Vertex, Table };

// What happens to the stages' result: the alpha test, fog, blending with the target.
struct PixelOps {
  bool alphaTest = false;  // a pixel whose alpha fails is not drawn (nor its depth)
  CompareFunction alphaFunc = CompareFunction::Always;
  uint8_t alphaRef = 0;
  // Fog, after specular and before blending: from each vertex's fog factor (ScreenVertex::fog),
  // or per pixel from its distance: w (the eye-space depth) where the projection gives one, else
  // the depth z.
  FogSource fog = FogSource::None;
  FogMode fogTable = FogMode::None;
  bool fogOnW = true;
  float fogStart = 0, fogEnd = 1, fogDensity = 1;
  uint32_t fogColor = 0;  // 0xRRGGBB
  bool blend = false;     // colour = source * srcBlend + target * destBlend
  BlendFactor srcBlend = BlendFactor::One, destBlend = BlendFactor::Zero;

  bool any() const { return alphaTest || blend || fog != FogSource::None; }
};

struct TexturingSetup {
  // Stages that take part (0: every pixel its diffuse colour).
  int32_t stageCount = 0;
  TextureStage stages[kTextureStages];
  uint32_t factor = 0xFFFFFFFFu;  // D3DRENDERSTATE_TEXTUREFACTOR, 0xAARRGGBB
  PixelOps ops;

  // Whether the textured kernels draw; otherwise the untextured kernels give the same pixels.
  bool needed() const { return stageCount > 0 || ops.any(); }
};

}  // namespace kestrova::raster
