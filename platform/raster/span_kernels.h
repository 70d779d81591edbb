// The inner loops of the rasterizer: fill one horizontal run of pixels of one primitive.
//
// A kernel is chosen once per draw for the target format, the depth buffer format, whether the
// colours need perspective correction and whether specular is added, so the loop over pixels holds
// no state lookups and no switches. Kernels work on four pixels at a time with SSE2.
//
// Attributes are planes over the screen: value(px, py) = base + ddx * (px - ox) + ddy * (py - oy).
// With perspective correction the colour planes hold colour * rhw and the w plane holds rhw; the
// kernel divides per pixel. The depth plane is always linear in screen space.
#pragma once

#include <cstdint>

#include "raster_types.h"

namespace kestrova::raster {

enum SpanPlane : int {
  kPlaneR,
  kPlaneG,
  kPlaneB,
  kPlaneSR,
  kPlaneSG,
  kPlaneSB,
  kPlaneW,
  kPlaneZ,
  kPlaneCount
};

// Left uninitialised by default (a triangle sets every plane itself, and zeroing it would cost
// more than setting it up); `SpanPlanes planes{}` starts from all zeros.
struct SpanPlanes {
  double ox, oy;
  double base[kPlaneCount];
  double ddx[kPlaneCount];
  double ddy[kPlaneCount];
};

// Where a kernel writes, and how it tests depth. The three compare masks are all ones or zero and
// together express the compare function: pass = (new < old & lt) | (new == old & eq) | (new > old &
// gt).
struct SpanTargets {
  uint8_t* color = nullptr;
  int32_t colorPitch = 0;
  uint8_t* depth = nullptr;
  int32_t depthPitch = 0;
  // One past the last row of each buffer (height * pitch from its start): a kernel may read and
  // write back unchanged bytes past a row's end up to here.
  uint8_t* colorEnd = nullptr;
  uint8_t* depthEnd = nullptr;
  int32_t passLess = 0, passEqual = 0, passGreater = 0;
  int32_t depthWriteMask = 0;
};

// The pixels x0 .. x1-1 of one row; empty when x1 <= x0.
struct SpanRow {
  int32_t x0 = 0, x1 = 0;
};

// Fills the runs of `count` consecutive rows, rows[i] on row y + i. Taking a triangle's rows in
// one call lets a kernel work out what the planes hold per draw once instead of once per row.
using SpanKernel = void (*)(const SpanPlanes& planes, const SpanTargets& targets, int32_t y,
                            const SpanRow* rows, int32_t count);

enum class DepthFormat : uint8_t { None, D16, D24, D32 };

// Null for a colour format the rasterizer cannot write. Where the processor has AVX2, kernels
// for 16- and 32-bit targets work on eight pixels at a time. The browser build has kernels of
// its own for those targets (wasm/span_kernels_wasm.h), which store what the SSE2 ones store.

// coloursInRange: every colour the kernel will shade lies inside 0..255 (no specular, and the
// triangle's vertex colours do), so a kernel may leave out the clamp.
SpanKernel selectSpanKernel(PixelFormat color, DepthFormat depth, bool perspective, bool specular,
                            bool coloursInRange = false);

// Whether selectSpanKernel may pick the AVX2 kernels, or the browser build's own (on by default;
// tests and benchmarks turn it off to compare).
void allowWideKernels(bool allow);

// The stored value of depth z (clamped to 0..1) in a depth format, exactly as the kernels store it.
uint32_t encodeDepth(DepthFormat format, float z);

}  // namespace kestrova::raster
