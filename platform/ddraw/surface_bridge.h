// What Direct3D (and GDI) need to know about a DirectDraw surface, without COM.
//
// A surface's memory can move: Flip swaps the memory of the front and back buffers, and
// RestoreAllSurfaces gives lost surfaces new memory. `generation` changes whenever the memory of a
// surface moves, so a user that caches `pixels` re-reads it when the generation differs.
#pragma once

#include <ddraw.h>

#include <cstddef>
#include <cstdint>

#include "../machine/pixels.h"

namespace kestrova::ddraw {

struct SurfaceInfo {
  PixelBuffer pixels;  // colour, or depth for a z-buffer
  uint32_t caps = 0;   // ddsCaps.dwCaps of the surface
  uint32_t generation = 0;
  bool lost = false;                         // DDERR_SURFACELOST until RestoreAllSurfaces
  IDirectDrawSurface7* depth = nullptr;      // z-buffer attached with AddAttachedSurface (borrowed)
  size_t driverIndex = 0;                    // the profile driver whose DirectDraw object made it
  IDirectDrawSurface7* nextLevel = nullptr;  // a mipmap chain's next smaller level (borrowed)
  bool hasSourceKey = false;                 // a DDCKEY_SRCBLT colour key is set:
  uint32_t sourceKeyLow = 0, sourceKeyHigh = 0;  // the pixel values it covers
};

// False when `surface` is null or not a surface of this DirectDraw. Allocates nothing.
bool describeSurface(IDirectDrawSurface7* surface, SurfaceInfo* out);

}  // namespace kestrova::ddraw
