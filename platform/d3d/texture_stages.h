// The texture stages as the rasterizer takes them: what each stage samples and how it combines
// its arguments, resolved by the device from its stage states and textures once per draw.
//
// Colours are worked in floats on the 0..255 scale, channel by channel. A stage with no texture
// reads its TEXTURE argument as opaque white.
#pragma once

#include <cstdint>

#include "../machine/pixels.h"

namespace kestrova::d3d {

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
};

struct TextureStage {
  TextureOp colorOp = TextureOp::Modulate;
  StageArg color1{ArgSource::Texture}, color2{ArgSource::Current};
  // alphaOp is SelectArg1 of Current where the alpha operation is disabled.
  TextureOp alphaOp = TextureOp::SelectArg1;
  StageArg alpha1{ArgSource::Texture}, alpha2{ArgSource::Current};
  TextureSampler sampler;
};

struct TexturingSetup {
  // Stages that take part (0: the untextured kernels draw, every pixel its diffuse colour).
  int32_t stageCount = 0;
  TextureStage stages[kTextureStages];
  uint32_t factor = 0xFFFFFFFFu;  // D3DRENDERSTATE_TEXTUREFACTOR, 0xAARRGGBB
};

}  // namespace kestrova::d3d
