// Tunables of the Direct3D emulation and its rasterizer, in one place.
#pragma once

#include <cstdint>

namespace kestrova::raster {

// Screen positions are snapped to 1/256 pixel before the edge functions are set up.
inline constexpr int kSubPixelBits = 8;
inline constexpr int64_t kSubPixelScale = int64_t{1} << kSubPixelBits;

// Triangles with a vertex farther than this from the origin (in pixels) are not rasterized:
// clipping keeps every vertex inside the guard band below, so only broken input reaches it, and
// the fixed-point edge arithmetic stays well inside 64 bits.
inline constexpr float kMaxScreenCoordinate = 1 << 20;

// A triangle whose vertices all lie within this many half-widths (and half-heights) of the
// viewport's centre is not cut at the viewport's sides: the rasterizer's scissor leaves out the
// same pixels, and the triangle stays whole instead of becoming a fan of thinner ones, each of
// which costs a span on every row it crosses. Vertices stay within a few viewports of the screen,
// where the kernels' offsets from a vertex are exact in float.
inline constexpr float kGuardBand = 8.0f;

// A depth in 0..1 is stored as round(z * scale) in a 16- or 24-bit buffer. A 32-bit buffer stores
// round(z * kDepth32Scale - kDepth32Bias) with its top bit flipped: the float product cannot reach
// 2^32, and the biased value converts as a signed 32-bit integer.
inline constexpr float kDepth16Scale = 65535.0f;
inline constexpr float kDepth24Scale = 16777215.0f;
inline constexpr float kDepth32Scale = 4294967040.0f;  // the largest float below 2^32
inline constexpr float kDepth32Bias = 2147483648.0f;

// Lights a device can hold and use at once (D3DDEVICEDESC7::dwMaxActiveLights).
inline constexpr uint32_t kMaxLights = 8;

// A triangle clipped by the six planes of the clip volume has at most 3 + 6 vertices.
inline constexpr int kMaxClippedVertices = 9;

// Room for transformed vertices reserved when a device is created; larger draws grow it once.
inline constexpr uint32_t kInitialVertexCapacity = 4096;

// The largest vertex count DrawPrimitive accepts (D3DMAXNUMVERTICES).
inline constexpr uint32_t kMaxVerticesPerDraw = 0xFFFF;

}  // namespace kestrova::raster
