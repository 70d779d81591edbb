// Reading a texture: texel addressing (wrap, mirror, clamp, border), point and bilinear samples,
// and the choice between the magnification and minification filters.
//
// Texel centres sit where Direct3D 7 puts them: texel i of a level n texels wide covers
// u = i/n .. (i+1)/n, its centre at (i + 0.5)/n. A point sample takes the texel that covers u; a
// linear sample weighs the four texels whose centres surround it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "texture_stages.h"

namespace kestrova::raster {

// A colour on the 0..255 scale, channel by channel.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

inline Rgba unpackArgb(uint32_t argb) {
  return {static_cast<float>((argb >> 16) & 0xFF), static_cast<float>((argb >> 8) & 0xFF),
          static_cast<float>(argb & 0xFF), static_cast<float>(argb >> 24)};
}

// floor(v) as an integer, kept far inside the int32 range (NaN gives 0): coordinates that large
// are meaningless, and the addressing below must never overflow.
// Without a call: the conversion truncates towards zero, one less below zero where it cut.
inline int32_t floorToTexel(float v) {
  if (!(v > -1e9f && v < 1e9f)) return 0;
  const auto i = static_cast<int32_t>(v);
  return v < static_cast<float>(i) ? i - 1 : i;
}

// Texel i of a row or column of n as `mode` addresses it; -1 for the border.
inline int32_t addressTexel(int32_t i, int32_t n, TextureAddress mode) {
  switch (mode) {
    case TextureAddress::Wrap: {
      const int32_t m = i % n;
      return m < 0 ? m + n : m;
    }
    case TextureAddress::Mirror: {
      int32_t m = i % (2 * n);
      if (m < 0) m += 2 * n;
      return m < n ? m : 2 * n - 1 - m;
    }
    case TextureAddress::Clamp:
      return i < 0 ? 0 : i >= n ? n - 1 : i;
    case TextureAddress::Border:
      return i < 0 || i >= n ? -1 : i;
  }
  return 0;
}

// The stored value of texel (x, y) of a level (both inside it).
inline uint32_t rawTexel(const TextureSampler& s, const TextureLevel& l, int32_t x, int32_t y) {
  const uint8_t* p = l.bits + static_cast<intptr_t>(y) * l.pitch;
  if (bytesPerPixel(s.format) == 2) {
    uint16_t h;
    std::memcpy(&h, p + static_cast<intptr_t>(x) * 2, 2);
    return h;
  }
  uint32_t v;
  std::memcpy(&v, p + static_cast<intptr_t>(x) * 4, 4);
  return v;
}

inline bool keyed(const TextureSampler& s, uint32_t raw) {
  const uint32_t c = raw & s.keyMask;
  return s.colorKey && c >= (s.keyLow & s.keyMask) && c <= (s.keyHigh & s.keyMask);
}

// The texel at (x, y) of a level, -1 in either standing for the border colour.
inline Rgba fetchTexel(const TextureSampler& s, const TextureLevel& l, int32_t x, int32_t y) {
  if (x < 0 || y < 0) return unpackArgb(s.border);
  const uint32_t v = rawTexel(s, l, x, y);
  if (keyed(s, v)) return {};
  return unpackArgb(widenArgb(s.format, v));
}

inline Rgba samplePoint(const TextureSampler& s, const TextureLevel& l, float u, float v) {
  const int32_t x =
      addressTexel(floorToTexel(u * static_cast<float>(l.width)), l.width, s.addressU);
  const int32_t y =
      addressTexel(floorToTexel(v * static_cast<float>(l.height)), l.height, s.addressV);
  return fetchTexel(s, l, x, y);
}

// Whether the texel a point sample of `level` takes at (u, v) is keyed out.
inline bool keyedAt(const TextureSampler& s, int32_t level, float u, float v) {
  const TextureLevel& l = s.levels[level];
  const int32_t x =
      addressTexel(floorToTexel(u * static_cast<float>(l.width)), l.width, s.addressU);
  const int32_t y =
      addressTexel(floorToTexel(v * static_cast<float>(l.height)), l.height, s.addressV);
  return x >= 0 && y >= 0 && keyed(s, rawTexel(s, l, x, y));
}

inline Rgba sampleLinear(const TextureSampler& s, const TextureLevel& l, float u, float v) {
  const float fu = u * static_cast<float>(l.width) - 0.5f;
  const float fv = v * static_cast<float>(l.height) - 0.5f;
  const int32_t iu = floorToTexel(fu), iv = floorToTexel(fv);
  // The weights of the right and lower texels (0 where the coordinate is unusable; beyond 2^24
  // every float is whole, and so is its weight 0).
  auto weight = [](float f, int32_t i) {
    return f > -1e9f && f < 1e9f ? f - static_cast<float>(i) : 0.0f;
  };
  const float wu = weight(fu, iu), wv = weight(fv, iv);
  const int32_t x0 = addressTexel(iu, l.width, s.addressU);
  const int32_t x1 = addressTexel(iu + 1, l.width, s.addressU);
  const int32_t y0 = addressTexel(iv, l.height, s.addressV);
  const int32_t y1 = addressTexel(iv + 1, l.height, s.addressV);
  const Rgba t00 = fetchTexel(s, l, x0, y0), t10 = fetchTexel(s, l, x1, y0);
  const Rgba t01 = fetchTexel(s, l, x0, y1), t11 = fetchTexel(s, l, x1, y1);
  auto mix = [&](float a, float b, float c, float d) {
    const float top = a + (b - a) * wu, bottom = c + (d - c) * wu;
    return top + (bottom - top) * wv;
  };
  return {mix(t00.r, t10.r, t01.r, t11.r), mix(t00.g, t10.g, t01.g, t11.g),
          mix(t00.b, t10.b, t01.b, t11.b), mix(t00.a, t10.a, t01.a, t11.a)};
}

// A sample of level `level` with `filter`.
inline Rgba sampleLevel(const TextureSampler& s, TextureFilter filter, int32_t level, float u,
                        float v) {
  const TextureLevel& l = s.levels[level];
  return filter == TextureFilter::Linear ? sampleLinear(s, l, u, v) : samplePoint(s, l, u, v);
}

// A sample at level of detail `lod` (log2 of the texels of the first level one pixel steps over,
// bias included): magnified at or below 0, else minified, from the level the mipmap filter picks
// (never more detailed than firstLevel).
inline Rgba sampleTexture(const TextureSampler& s, float lod, float u, float v) {
  const int32_t last = s.levelCount - 1;
  if (!(lod > 0)) return sampleLevel(s, s.mag, s.firstLevel, u, v);  // NaN too
  auto levelAt = [&](float l) {
    const float clamped = std::fmin(l, static_cast<float>(last));
    return std::max(s.firstLevel, static_cast<int32_t>(clamped));
  };
  switch (s.mip) {
    case MipFilter::None:
      return sampleLevel(s, s.min, s.firstLevel, u, v);
    case MipFilter::Point:
      return sampleLevel(s, s.min, levelAt(std::floor(lod + 0.5f)), u, v);
    case MipFilter::Linear: {
      const float whole = std::floor(lod), w = lod - whole;
      const Rgba a = sampleLevel(s, s.min, levelAt(whole), u, v);
      const Rgba b = sampleLevel(s, s.min, levelAt(whole + 1), u, v);
      return {a.r + (b.r - a.r) * w, a.g + (b.g - a.g) * w, a.b + (b.b - a.b) * w,
              a.a + (b.a - a.a) * w};
    }
  }
  return sampleLevel(s, s.min, s.firstLevel, u, v);
}

}  // namespace kestrova::raster
