// Milliseconds on the timeGetTime scale as the seconds the scene and the frame-rate overlay use.
#pragma once

#include <windows.h>

// The count converted exactly, times the single-precision 0.001, kept as a 32-bit float.
inline float millisecondsToSeconds(DWORD milliseconds) {
  return static_cast<float>(static_cast<double>(milliseconds) * static_cast<double>(0.001f));
}
