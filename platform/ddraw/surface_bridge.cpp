/*
 * Gives other code a plain snapshot of a live surface, so that it need not know the Surface class.
 */
#include "surface_bridge.h"

#include "direct_draw.h"
#include "surface.h"

namespace kestrova::ddraw {

// An unknown or dead surface returns false and leaves the output untouched.
bool describeSurface(IDirectDrawSurface7* surface, SurfaceInfo* out) {
  Surface* s = findSurface(surface);
  if (!s || !s->alive() || !out) return false;
  out->pixels = s->pixels();
  out->caps = s->caps();
  out->generation = s->generation();
  out->lost = s->lost();
  // Borrowed pointer: no reference is added.
  out->depth = s->depth();
  out->driverIndex = s->owner()->driverIndex();
  out->nextLevel = s->nextLevel();
  const DDCOLORKEY* key = s->sourceKey();
  out->hasSourceKey = key != nullptr;
  out->sourceKeyLow = key ? key->dwColorSpaceLowValue : 0;
  out->sourceKeyHigh = key ? key->dwColorSpaceHighValue : 0;
  return true;
}

}  // namespace kestrova::ddraw
