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
// a lane out of the 32-bit range, or NaN, gives 0x80000000. WebAssembly's saturating conversion
// agrees except there: 2^31 and above saturate to 0x7FFFFFFF (which no float in range rounds to,
// so one more wraps it to 0x80000000), and NaN gives 0 (to which 0x80000000 is added). Cheaper
// in the browser than testing the range and selecting.
static __inline__ __m128i __attribute__((__always_inline__, __nodebug__))
kestrova_wasm_cvtps_epi32(__m128 a) {
  v128_t r = wasm_i32x4_trunc_sat_f32x4(wasm_f32x4_nearest((v128_t)a));
  r = wasm_i32x4_sub(r, wasm_i32x4_eq(r, wasm_i32x4_splat(INT32_MAX)));
  const v128_t nan = wasm_f32x4_ne((v128_t)a, (v128_t)a);
  return (__m128i)wasm_v128_or(r, wasm_v128_and(nan, wasm_i32x4_splat(INT32_MIN)));
}
#define _mm_cvtps_epi32 kestrova_wasm_cvtps_epi32

// CVTTPS2DQ: each lane truncated towards zero; out of the 32-bit range, or NaN, 0x80000000 as
// above. Emscripten's headers convert lane by lane through the maths library.
static __inline__ __m128i __attribute__((__always_inline__, __nodebug__))
kestrova_wasm_cvttps_epi32(__m128 a) {
  v128_t r = wasm_i32x4_trunc_sat_f32x4((v128_t)a);
  r = wasm_i32x4_sub(r, wasm_i32x4_eq(r, wasm_i32x4_splat(INT32_MAX)));
  const v128_t nan = wasm_f32x4_ne((v128_t)a, (v128_t)a);
  return (__m128i)wasm_v128_or(r, wasm_v128_and(nan, wasm_i32x4_splat(INT32_MIN)));
}
#define _mm_cvttps_epi32 kestrova_wasm_cvttps_epi32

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
