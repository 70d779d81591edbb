// SSE operations that emscripten's headers (3.1.6) emulate slowly, in forms built from
// WebAssembly SIMD operations that give the same results. The browser build force-includes this
// header (CMakeLists.txt), so the rasterizer's SSE2 kernels compile to a few vector instructions
// where the emulation would make four calls into the maths library (the float-to-integer
// conversion) or a compare and a select (minimum and maximum).
#pragma once

#include <emmintrin.h>
#include <stdint.h>
#include <wasm_simd128.h>

// CVTPS2DQ: each lane rounded to the nearest integer, ties to even (the default rounding mode);
// a lane out of the 32-bit range, or NaN, gives 0x80000000.
static __inline__ __m128i __attribute__((__always_inline__, __nodebug__))
kestrova_wasm_cvtps_epi32(__m128 a) {
  const v128_t rounded = wasm_i32x4_trunc_sat_f32x4(wasm_f32x4_nearest((v128_t)a));
  const v128_t inRange = wasm_f32x4_lt(wasm_f32x4_abs((v128_t)a), wasm_f32x4_splat(2147483648.0f));
  return (__m128i)wasm_v128_bitselect(rounded, wasm_i32x4_splat(INT32_MIN), inRange);
}
#define _mm_cvtps_epi32 kestrova_wasm_cvtps_epi32

// MINPS and MAXPS: a < b ? a : b and a > b ? a : b, lane by lane (the second operand when either
// is NaN, or when both are zeros); WebAssembly's pseudo-minimum and pseudo-maximum with their
// operands swapped are exactly that, and one instruction each where the processor has them.
static __inline__ __m128 __attribute__((__always_inline__, __nodebug__))
kestrova_wasm_min_ps(__m128 a, __m128 b) {
  return (__m128)wasm_f32x4_pmin((v128_t)b, (v128_t)a);
}
static __inline__ __m128 __attribute__((__always_inline__, __nodebug__))
kestrova_wasm_max_ps(__m128 a, __m128 b) {
  return (__m128)wasm_f32x4_pmax((v128_t)b, (v128_t)a);
}
#define _mm_min_ps kestrova_wasm_min_ps
#define _mm_max_ps kestrova_wasm_max_ps
