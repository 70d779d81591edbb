// IDirectDraw7::CreateSurface for texture surfaces (DDSCAPS_TEXTURE): a single texture or a mipmap
// chain (DDSCAPS_MIPMAP | DDSCAPS_COMPLEX), each level half the size of the one above down to 1
// pixel, or as many levels as DDSD_MIPMAPCOUNT asks for.
//
// Formats are those Direct3D enumerates (pixel_format.h); without DDSD_PIXELFORMAT a texture takes
// the display's format when that is one of them. Memory follows the rule of every off-screen
// surface (video when it fits unless system memory is asked for), for the whole chain at once. A
// managed texture (DDSCAPS2_TEXTUREMANAGE) names no memory: it lives in system memory here, so it
// is never lost.
#include <algorithm>

#include "../machine/machine.h"
#include "direct_draw.h"
#include "pixel_format.h"
#include "screen.h"
#include "surface.h"

namespace kestrova::ddraw {

namespace {

constexpr int32_t kMaxTextureSide = 16384;

// The levels a full chain of a w x h texture has: down to 1 x 1.
DWORD fullChainLevels(DWORD w, DWORD h) {
  DWORD levels = 1;
  for (DWORD side = std::max(w, h); side > 1; side >>= 1) ++levels;
  return levels;
}

int32_t levelSide(int32_t side, DWORD level) {
  return std::max<int32_t>(1, side >> level);
}

}  // namespace

HRESULT DirectDraw::createTexture(const DDSURFACEDESC2& desc, Surface** out) {
  const DWORD caps = desc.ddsCaps.dwCaps;
  const DWORD caps2 = desc.ddsCaps.dwCaps2;
  if (caps & (DDSCAPS_BACKBUFFER | DDSCAPS_FRONTBUFFER | DDSCAPS_FLIP | DDSCAPS_OVERLAY |
              DDSCAPS_OFFSCREENPLAIN))
    return DDERR_INVALIDCAPS;
  const bool mipmap = caps & DDSCAPS_MIPMAP;
  // A chain is made whole here; a lone level to be attached later is not offered.
  if (mipmap != bool(caps & DDSCAPS_COMPLEX)) return DDERR_INVALIDCAPS;
  const bool managed = caps2 & DDSCAPS2_TEXTUREMANAGE;
  if (managed && (caps & (DDSCAPS_VIDEOMEMORY | DDSCAPS_SYSTEMMEMORY))) return DDERR_INVALIDCAPS;
  if ((desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT))
    return DDERR_INVALIDPARAMS;
  if (desc.dwWidth == 0 || desc.dwHeight == 0) return DDERR_INVALIDPARAMS;
  if (desc.dwWidth > DWORD(kMaxTextureSide) || desc.dwHeight > DWORD(kMaxTextureSide))
    return DDERR_TOOBIGSIZE;

  DWORD levels = 1;
  if (mipmap) {
    const DWORD most = fullChainLevels(desc.dwWidth, desc.dwHeight);
    levels = most;
    if (desc.dwFlags & DDSD_MIPMAPCOUNT) {
      if (desc.dwMipMapCount == 0 || desc.dwMipMapCount > most) return DDERR_INVALIDPARAMS;
      levels = desc.dwMipMapCount;
    }
  } else if ((desc.dwFlags & DDSD_MIPMAPCOUNT) && desc.dwMipMapCount != 1) {
    return DDERR_INVALIDCAPS;
  }

  PixelFormat format;
  if (desc.dwFlags & DDSD_PIXELFORMAT) {
    auto f = textureFormatFromDescription(desc.ddpfPixelFormat);
    if (!f) return DDERR_INVALIDPIXELFORMAT;
    format = *f;
  } else {
    auto f = displayFormat(state().current.bpp);
    if (!f || std::find(std::begin(kTextureFormats), std::end(kTextureFormats), *f) ==
                  std::end(kTextureFormats))
      return DDERR_INVALIDPIXELFORMAT;
    format = *f;
  }

  const auto width = int32_t(desc.dwWidth), height = int32_t(desc.dwHeight);
  uint64_t bytes = 0;
  for (DWORD i = 0; i < levels; ++i)
    bytes += uint64_t(pitchFor(format, levelSide(width, i))) * uint64_t(levelSide(height, i));
  bool video = false;
  if (caps & DDSCAPS_VIDEOMEMORY) {
    if (!chargeVideoMemory(driverIndex_, bytes)) return DDERR_OUTOFVIDEOMEMORY;
    video = true;
  } else if (!(caps & DDSCAPS_SYSTEMMEMORY) && !managed) {
    video = chargeVideoMemory(driverIndex_, bytes);
  }

  Surface::Params p;
  p.role = SurfaceRole::Texture;
  p.format = format;
  p.video = video;
  const DWORD memory = managed ? 0
                       : video ? (DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM)
                               : DDSCAPS_SYSTEMMEMORY;
  const DWORD shared = DDSCAPS_TEXTURE | (caps & (DDSCAPS_3DDEVICE | DDSCAPS_WRITEONLY)) | memory |
                       (mipmap ? DDSCAPS_MIPMAP : 0);
  const DWORD hints = caps2 & (DDSCAPS2_HINTDYNAMIC | DDSCAPS2_HINTSTATIC | DDSCAPS2_OPAQUE |
                               DDSCAPS2_TEXTUREMANAGE);
  p.width = width;
  p.height = height;
  p.caps = shared | (mipmap ? DDSCAPS_COMPLEX : 0);
  p.caps2 = hints;
  Surface* root = new Surface(this, p);
  if (video) root->setCharged(bytes);
  bool ok = root->allocate();
  Surface* above = root;
  for (DWORD i = 1; i < levels && ok; ++i) {
    p.width = levelSide(width, i);
    p.height = levelSide(height, i);
    p.caps = shared;
    p.caps2 = hints | DDSCAPS2_MIPMAPSUBLEVEL;
    Surface* level = new Surface(root, p);
    above->setNextLevel(level);
    above = level;
    ok = level->allocate();
  }
  if (!ok) {
    root->Release();
    return DDERR_OUTOFMEMORY;
  }
  // A source key given at creation is every level's.
  if (desc.dwFlags & DDSD_CKSRCBLT)
    for (Surface* l = root; l; l = l->nextLevel()) l->setSourceKey(desc.ddckCKSrcBlt);
  *out = root;
  return DD_OK;
}

}  // namespace kestrova::ddraw
