// A textured scene as both renderers of the comparison draw it: textures (their texels as they
// are stored), the stage and render states in Direct3D's own terms, and pre-transformed triangles.
// Our device takes it as it is; the reference renderer (gl_reference.h) translates it.
#pragma once

#include <d3d.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::d3dtest {

enum class TexelFormat { R5G6B5, X1R5G5B5, A1R5G5B5, A4R4G4B4, X8R8G8B8, A8R8G8B8 };

inline int texelBytes(TexelFormat f) {
  return f == TexelFormat::X8R8G8B8 || f == TexelFormat::A8R8G8B8 ? 4 : 2;
}

// 0xAARRGGBB reduced to `f` by keeping each channel's top bits (the X bits set, as a program
// filling a surface with opaque colours would).
inline uint32_t packTexel(TexelFormat f, uint32_t argb) {
  const uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  switch (f) {
    case TexelFormat::R5G6B5:
      return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    case TexelFormat::X1R5G5B5:
      return 0x8000u | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    case TexelFormat::A1R5G5B5:
      return (a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    case TexelFormat::A4R4G4B4:
      return (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4;
    case TexelFormat::X8R8G8B8:
      return 0xFF000000u | argb;
    case TexelFormat::A8R8G8B8:
      return argb;
  }
  return 0;
}

// The colour bits of a stored texel (what a colour key compares).
inline uint32_t colourBits(TexelFormat f) {
  switch (f) {
    case TexelFormat::R5G6B5:
      return 0xFFFF;
    case TexelFormat::X1R5G5B5:
    case TexelFormat::A1R5G5B5:
      return 0x7FFF;
    case TexelFormat::A4R4G4B4:
      return 0x0FFF;
    default:
      return 0xFFFFFF;
  }
}

struct SceneTexture {
  TexelFormat format = TexelFormat::A8R8G8B8;
  int width = 8, height = 8;
  int levels = 1;  // a mipmap chain where more than one, each level half the one before
  // The colour 0xAARRGGBB of texel (x, y) of a level, packed into the format when stored.
  std::function<uint32_t(int level, int x, int y)> texel;
  // A source colour key (the stored value) for D3DRENDERSTATE_COLORKEYENABLE.
  std::optional<uint32_t> colorKey;

  // The stored values of a level, row by row.
  std::vector<uint32_t> stored(int level) const {
    std::vector<uint32_t> out;
    const int w = std::max(1, width >> level), h = std::max(1, height >> level);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) out.push_back(packTexel(format, texel(level, x, y)));
    return out;
  }
};

struct SceneVertex {
  float x, y, z, rhw;
  D3DCOLOR diffuse, specular;
  float u0, v0, u1, v1;
};

struct StageSetting {
  DWORD stage;
  D3DTEXTURESTAGESTATETYPE type;
  DWORD value;
};

struct RenderSetting {
  D3DRENDERSTATETYPE type;
  DWORD value;
};

// How far the reference's picture may be from ours: at most `share` of the pixels may differ by
// more than `levels` in any channel (every pixel within `levels` when share is 0).
struct Tolerance {
  int levels = 0;
  double share = 0;
};

struct Scene {
  std::string name;
  std::optional<SceneTexture> textures[2];  // stages 0 and 1
  std::vector<StageSetting> stages;
  std::vector<RenderSetting> states;
  // Triangle lists drawn one after the other (D3DFVF_XYZRHW | DIFFUSE | SPECULAR | TEX2).
  std::vector<std::vector<SceneVertex>> draws;
  D3DCOLOR clear = 0xFF203040;
  // Table fog on w, the eye depth (1 / rhw): the projection puts it there (its _34 is 1).
  // Otherwise table fog takes the depth z.
  bool fogOnW = false;
  bool drawsNothing = false;  // every pixel keeps the clear colour (checked)
  Tolerance tolerance;
  std::string why;  // what the tolerance allows for
};

inline constexpr int kSceneWidth = 64, kSceneHeight = 64;

}  // namespace kestrova::d3dtest
