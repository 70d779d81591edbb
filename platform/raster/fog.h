// Fog: how much of a pixel's own colour is left at a distance (1: all of it, 0: only the fog
// colour), by the documented formulas for D3DFOG_LINEAR, EXP and EXP2.
#pragma once

#include <cmath>
#include <cstdint>

namespace kestrova::raster {

enum class FogMode : uint8_t { None, Exp, Exp2, Linear };  // D3DFOG_NONE .. D3DFOG_LINEAR

inline float fogFactor(FogMode mode, float distance, float start, float end, float density) {
  float f = 1.0f;
  switch (mode) {
    case FogMode::None:
      return 1.0f;
    case FogMode::Linear:
      // A fog that starts where it ends is all or nothing.
      f = end != start ? (end - distance) / (end - start) : (distance < end ? 1.0f : 0.0f);
      break;
    case FogMode::Exp:
      f = std::exp(-density * distance);
      break;
    case FogMode::Exp2: {
      const float dd = density * distance;
      f = std::exp(-dd * dd);
      break;
    }
  }
  // NaN (from infinite or broken input) leaves the colour as it is.
  return f >= 0.0f ? (f <= 1.0f ? f : 1.0f) : (f < 0.0f ? 0.0f : 1.0f);
}

}  // namespace kestrova::raster
