// A vertex between transform and rasterization: its clip-space position, its colours and, once
// known, its screen position (the ScreenVertex the rasterizer takes).
#pragma once

#include <cmath>
#include <cstdint>

#include "config.h"
#include "raster_types.h"
#include "vector_math.h"

namespace kestrova::raster {

// One bit per plane of the clip volume -w <= x <= w, -w <= y <= w, 0 <= z <= w that a vertex is
// outside of.
enum ClipPlaneBit : uint32_t {
  kClipLeft = 1u << 0,    // x < -w
  kClipRight = 1u << 1,   // x > w
  kClipBottom = 1u << 2,  // y < -w
  kClipTop = 1u << 3,     // y > w
  kClipNear = 1u << 4,    // z < 0
  kClipFar = 1u << 5,     // z > w
};
inline constexpr int kClipPlaneCount = 6;
inline constexpr uint32_t kClipSides = kClipLeft | kClipRight | kClipBottom | kClipTop;

inline uint32_t outcodeOf(const Vec4& c) {
  uint32_t code = 0;
  if (c.x < -c.w) code |= kClipLeft;
  if (c.x > c.w) code |= kClipRight;
  if (c.y < -c.w) code |= kClipBottom;
  if (c.y > c.w) code |= kClipTop;
  if (c.z < 0) code |= kClipNear;
  if (c.z > c.w) code |= kClipFar;
  // A position that is not a number is outside everything and so always rejected.
  if (!(c.x == c.x && c.y == c.y && c.z == c.z && c.w == c.w)) code = 0x3F;
  return code;
}

// Whether a position lies within kGuardBand half-viewports of the centre, in front of the eye
// (false for one that is not a number): there a triangle need not be cut at the viewport's sides.
inline bool insideGuardBand(const Vec4& c) {
  const float band = kGuardBand * c.w;
  return c.w > 0 && std::fabs(c.x) <= band && std::fabs(c.y) <= band;
}

struct ClipVertex {
  Vec4 clip;
  // Colours always; the position once `projected`: every pre-transformed vertex, and every other
  // one inside the guard band, is projected when it is transformed.
  ScreenVertex screen;
  uint32_t outcode = 0;
  bool projected = false;  // screen position is final (given, or mapped through the viewport)
};

}  // namespace kestrova::raster
