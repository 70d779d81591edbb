// Checks the browser build's stand-ins for SSE operations (platform/raster/wasm/wasm_sse2.h)
// against what the processor's instructions give: a table of edge cases with the results the
// SSE2 manual gives (out of range and NaN to 0x80000000, ties to even; MINPS and MAXPS taking
// the second operand for NaN and for zeros of either sign), and seeded random values against
// emscripten's own lane-by-lane emulation. Built for node by the web build; prints each
// disagreement and exits with 1 if there is any.
#include "platform/raster/wasm/wasm_sse2.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

int failures = 0;

uint32_t bitsOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

using Conversion = __m128i (*)(__m128);

// One float converted by `convert` (named `name`) against what the instruction gives; against
// `other` instead where one is given.
void checkConversion(const char* name, Conversion convert, float in, int32_t expected,
                     Conversion other = nullptr) {
  alignas(16) int32_t out[4], want[4] = {expected};
  _mm_store_si128(reinterpret_cast<__m128i*>(out), convert(_mm_set1_ps(in)));
  if (other) _mm_store_si128(reinterpret_cast<__m128i*>(want), other(_mm_set1_ps(in)));
  if (out[0] != want[0]) {
    if (failures < 10)
      std::printf("%s(%.9g): %d, %s %d\n", name, double(in), out[0],
                  other ? "emscripten" : "expected", want[0]);
    ++failures;
  }
}

// The processor's MINPS/MAXPS, written out: a < b ? a : b, a > b ? a : b.
void checkMinMax(float a, float b) {
  alignas(16) float lo[4], hi[4];
  _mm_store_ps(lo, _mm_min_ps(_mm_set1_ps(a), _mm_set1_ps(b)));
  _mm_store_ps(hi, _mm_max_ps(_mm_set1_ps(a), _mm_set1_ps(b)));
  const float wantLo = a < b ? a : b, wantHi = a > b ? a : b;
  if (bitsOf(lo[0]) != bitsOf(wantLo) || bitsOf(hi[0]) != bitsOf(wantHi)) {
    std::printf("min/max(%g, %g): %g %g, expected %g %g\n", double(a), double(b), double(lo[0]),
                double(hi[0]), double(wantLo), double(wantHi));
    ++failures;
  }
}

}  // namespace

int main() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float in;
    int32_t out;
  } table[] = {
      {0.0f, 0},
      {-0.0f, 0},
      {0.5f, 0},
      {1.5f, 2},
      {2.5f, 2},
      {-0.5f, 0},
      {-1.5f, -2},
      {254.5f, 254},
      {255.49f, 255},
      {65534.5f, 65534},
      {16777215.0f, 16777215},
      {2147483520.0f, 2147483520},
      {-2147483648.0f, INT32_MIN},
      {2147483648.0f, INT32_MIN},
      {-2147483904.0f, INT32_MIN},
      {1e10f, INT32_MIN},
      {-1e10f, INT32_MIN},
      {inf, INT32_MIN},
      {-inf, INT32_MIN},
      {nan, INT32_MIN},
      {-nan, INT32_MIN},
  };
  for (const auto& t : table)
    checkConversion("cvtps_epi32", kestrova_wasm_cvtps_epi32, t.in, t.out);
  // Truncation towards zero, with the same answer out of range.
  const struct {
    float in;
    int32_t out;
  } truncated[] = {
      {0.0f, 0},
      {-0.0f, 0},
      {0.99f, 0},
      {-0.99f, 0},
      {1.5f, 1},
      {-1.5f, -1},
      {2.5f, 2},
      {-2.5f, -2},
      {255.99f, 255},
      {16777215.0f, 16777215},
      {2147483520.0f, 2147483520},
      {-2147483648.0f, INT32_MIN},
      {2147483648.0f, INT32_MIN},
      {-2147483904.0f, INT32_MIN},
      {1e10f, INT32_MIN},
      {-1e10f, INT32_MIN},
      {inf, INT32_MIN},
      {-inf, INT32_MIN},
      {nan, INT32_MIN},
      {-nan, INT32_MIN},
  };
  for (const auto& t : truncated)
    checkConversion("cvttps_epi32", kestrova_wasm_cvttps_epi32, t.in, t.out);

  const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 255.0f, nan, inf, -inf, 1e-40f};
  for (float a : values)
    for (float b : values) checkMinMax(a, b);

  // Random values within the 32-bit range against emscripten's own conversions.
  uint32_t seed = 12345;
  for (int i = 0; i < 200000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    float f = float(int32_t(seed)) / float(1 << (seed % 31));
#undef _mm_cvtps_epi32
#undef _mm_cvttps_epi32
    checkConversion("cvtps_epi32", kestrova_wasm_cvtps_epi32, f, 0, _mm_cvtps_epi32);
    checkConversion("cvttps_epi32", kestrova_wasm_cvttps_epi32, f, 0, _mm_cvttps_epi32);
#define _mm_cvtps_epi32 kestrova_wasm_cvtps_epi32
#define _mm_cvttps_epi32 kestrova_wasm_cvttps_epi32
  }
  std::printf("%s: %d disagreement(s)\n", failures ? "FAILED" : "ok", failures);
  return failures ? 1 : 0;
}
