// IDirectDraw7::CreateSurface: the surface descriptions DirectDraw 7 accepts here and where their
// memory comes from.
//
// Kinds (also the fault match): "primary" (the plain primary, the whole display), "flipchain"
// (a full-screen primary with one back buffer, and left-eye buffers in a stereo mode),
// "backbuffer" (an off-screen 3D surface), "zbuffer", "texture" (texture_factory.cpp),
// "offscreen". A surface that names no memory
// goes to video memory when it fits and to system memory otherwise; one that asks for video memory
// fails with DDERR_OUTOFVIDEOMEMORY when it does not fit. Primaries always live in video memory.
#include <cstring>
#include <string_view>

#include "../machine/machine.h"
#include "direct_draw.h"
#include "pixel_format.h"
#include "screen.h"
#include "surface.h"

namespace kestrova::ddraw {

namespace {

constexpr int32_t kMaxSide = 16384;

// Tests run in priority order, so a description with both DDSCAPS_ZBUFFER and DDSCAPS_TEXTURE is a
// "zbuffer". Either flip cap alone makes a primary a "flipchain"; createFlipChain then refuses it
// unless both are set. A null or wrongly sized description gets no kind, and its other fields are
// not read.
const char* classify(const DDSURFACEDESC2* desc) {
  if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return "";
  DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : 0;
  if (caps & DDSCAPS_PRIMARYSURFACE)
    return (caps & (DDSCAPS_FLIP | DDSCAPS_COMPLEX)) ? "flipchain" : "primary";
  if (caps & DDSCAPS_ZBUFFER) return "zbuffer";
  if (caps & DDSCAPS_TEXTURE) return "texture";
  if (caps & DDSCAPS_3DDEVICE) return "backbuffer";
  return "offscreen";
}

// Needs an exact match of width, height and depth in the driver's profile; an index past the
// driver list counts as no stereo.
bool stereoMode(size_t driver, const DisplayMode& mode) {
  const auto& drivers = machine().profile.drivers;
  if (driver >= drivers.size()) return false;
  for (const auto& m : drivers[driver].modes)
    if (m.width == mode.width && m.height == mode.height && m.bpp == mode.bpp && m.stereo)
      return true;
  return false;
}

// Counts rows by pitch, not by width, and widens both factors first so the product is formed in 64
// bits.
uint64_t surfaceBytes(PixelFormat format, int32_t width, int32_t height) {
  return uint64_t(pitchFor(format, width)) * uint64_t(height);
}

}  // namespace

HRESULT DirectDraw::CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7* out,
                                  IUnknown* outer) {
  const char* kind = classify(desc);
  // Comes before the argument checks, so a configured fault wins even when the arguments are bad;
  // *out is still untouched on that return.
  if (HRESULT hr = machine().faults.check("IDirectDraw7::CreateSurface", kind)) return hr;
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // classify gave such a description no kind, and without this test it would fall through to
  // createOffscreen.
  if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (level_ == Level::None) return DDERR_NOCOOPERATIVELEVELSET;
  DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : 0;
  if ((caps & DDSCAPS_VIDEOMEMORY) && (caps & DDSCAPS_SYSTEMMEMORY)) return DDERR_INVALIDCAPS;

  Surface* made = nullptr;
  HRESULT hr;
  // Wrapped so that == below compares characters rather than pointers.
  std::string_view k = kind;
  if (k == "primary")
    hr = createPrimary(*desc, &made);
  else if (k == "flipchain")
    hr = createFlipChain(*desc, &made);
  else if (k == "texture")
    hr = createTexture(*desc, &made);
  else
    hr = createOffscreen(*desc, k == "zbuffer", &made);
  if (hr < 0) return hr;
  *out = made;
  return DD_OK;
}

// Reads ddsCaps without testing DDSD_CAPS, since classify reports "primary" only when that flag is
// set. Size and format come from the current display mode, so a description that names them is
// refused.
HRESULT DirectDraw::createPrimary(const DDSURFACEDESC2& desc, Surface** out) {
  DWORD caps = desc.ddsCaps.dwCaps;
  if (desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_BACKBUFFERCOUNT))
    return DDERR_INVALIDPARAMS;
  if (caps & (DDSCAPS_BACKBUFFER | DDSCAPS_ZBUFFER | DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY |
              DDSCAPS_TEXTURE | DDSCAPS_OVERLAY))
    return DDERR_INVALIDCAPS;
  if (primary_) return DDERR_PRIMARYSURFACEALREADYEXISTS;
  const DisplayMode& mode = state().current;
  auto format = displayFormat(mode.bpp);
  if (!format) return DDERR_INVALIDMODE;
  Surface::Params p;
  p.role = SurfaceRole::Primary;
  p.width = int32_t(mode.width);
  p.height = int32_t(mode.height);
  p.format = *format;
  p.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_VISIBLE | DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM |
           (caps & (DDSCAPS_3DDEVICE | DDSCAPS_WRITEONLY));
  p.video = true;
  p.viewsDisplay = true;
  uint64_t bytes = surfaceBytes(p.format, p.width, p.height);
  // Charged before the surface exists, so a refusal leaves nothing to undo.
  if (!chargeVideoMemory(driverIndex_, bytes)) return DDERR_OUTOFVIDEOMEMORY;
  Surface* s = new Surface(this, p);
  s->setCharged(bytes);
  primary_ = s;
  *out = s;
  return DD_OK;
}

// Builds the front buffer, then the back and, for stereo, the left-eye pair, as one unit: memory
// is charged for all of them together, they are linked through the front, and primary_ is set only
// once every allocation has worked.
HRESULT DirectDraw::createFlipChain(const DDSURFACEDESC2& desc, Surface** out) {
  DWORD caps = desc.ddsCaps.dwCaps;
  if (!(caps & DDSCAPS_FLIP) || !(caps & DDSCAPS_COMPLEX)) return DDERR_INVALIDCAPS;
  if (caps & (DDSCAPS_SYSTEMMEMORY | DDSCAPS_ZBUFFER | DDSCAPS_OFFSCREENPLAIN | DDSCAPS_TEXTURE))
    return DDERR_INVALIDCAPS;
  if (desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT)) return DDERR_INVALIDPARAMS;
  if (!(desc.dwFlags & DDSD_BACKBUFFERCOUNT) || desc.dwBackBufferCount == 0)
    return DDERR_INVALIDPARAMS;
  if (desc.dwBackBufferCount > 1) {
    machine().note(Note::flip_chain_back_buffers);
    return DDERR_UNSUPPORTED;
  }
  ScreenState& st = state();
  if (!exclusive() || st.otherHolds) return DDERR_NOEXCLUSIVEMODE;
  if (primary_) return DDERR_PRIMARYSURFACEALREADYEXISTS;
  bool stereo = desc.ddsCaps.dwCaps2 & DDSCAPS2_STEREOSURFACELEFT;
  const DisplayMode& mode = st.current;
  if (stereo && !stereoMode(driverIndex_, mode)) return DDERR_NOSTEREOHARDWARE;
  auto format = displayFormat(mode.bpp);
  if (!format) return DDERR_INVALIDMODE;

  int32_t w = int32_t(mode.width), h = int32_t(mode.height);
  uint64_t each = surfaceBytes(*format, w, h);
  // With a 1280-byte pitch and 480 rows each buffer takes 614400 bytes: 1228800 for the pair,
  // 2457600 with the left-eye pair.
  int count = stereo ? 4 : 2;
  if (!chargeVideoMemory(driverIndex_, each * count)) return DDERR_OUTOFVIDEOMEMORY;

  DWORD shared = DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM |
                 (caps & DDSCAPS_3DDEVICE);
  // One Params object serves every buffer, so role and caps must be set again before each later
  // constructor call.
  Surface::Params p;
  p.width = w;
  p.height = h;
  p.format = *format;
  p.video = true;
  p.role = SurfaceRole::Front;
  p.caps = shared | DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER | DDSCAPS_VISIBLE;
  Surface* front = new Surface(this, p);
  p.role = SurfaceRole::ChainBack;
  p.caps = shared | DDSCAPS_BACKBUFFER;
  Surface* back = new Surface(front, p);
  Surface* frontLeft = nullptr;
  Surface* backLeft = nullptr;
  if (stereo) {
    // Set only after front and back are constructed, so that the flag marks the left-eye buffers
    // alone.
    p.caps2 = DDSCAPS2_STEREOSURFACELEFT;
    p.role = SurfaceRole::FrontLeft;
    p.caps = shared | DDSCAPS_FRONTBUFFER;
    frontLeft = new Surface(front, p);
    p.role = SurfaceRole::BackLeft;
    p.caps = shared | DDSCAPS_BACKBUFFER;
    backLeft = new Surface(front, p);
  }
  // Linked and charged before the allocations, since the failure path below releases nothing but
  // the front.
  front->setChain(back, frontLeft, backLeft);
  front->setCharged(each * count);
  bool ok = front->allocate() && back->allocate() && (!frontLeft || frontLeft->allocate()) &&
            (!backLeft || backLeft->allocate());
  if (!ok) {
    front->Release();
    return DDERR_OUTOFMEMORY;
  }
  primary_ = front;
  *out = front;
  return DD_OK;
}

// Makes plain off-screen surfaces, 3D ones and z-buffers. Unlike the primary paths it tests
// DDSD_CAPS before reading dwCaps, because a description without that flag is classified
// "offscreen" and arrives here.
HRESULT DirectDraw::createOffscreen(const DDSURFACEDESC2& desc, bool depth, Surface** out) {
  DWORD caps = (desc.dwFlags & DDSD_CAPS) ? desc.ddsCaps.dwCaps : 0;
  // DDSCAPS_BACKBUFFER is refused even though one kind is called "backbuffer": that kind is chosen
  // by DDSCAPS_3DDEVICE.
  if (caps & (DDSCAPS_BACKBUFFER | DDSCAPS_FRONTBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX |
              DDSCAPS_OVERLAY | DDSCAPS_MIPMAP))
    return DDERR_INVALIDCAPS;
  if ((desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT))
    return DDERR_INVALIDPARAMS;
  if (desc.dwWidth == 0 || desc.dwHeight == 0) return DDERR_INVALIDPARAMS;
  // Compared as unsigned values before the casts to int32_t, so a huge size cannot turn negative
  // first.
  if (desc.dwWidth > DWORD(kMaxSide) || desc.dwHeight > DWORD(kMaxSide)) return DDERR_TOOBIGSIZE;

  Surface::Params p;
  p.width = int32_t(desc.dwWidth);
  p.height = int32_t(desc.dwHeight);
  if (depth) {
    if (!(desc.dwFlags & DDSD_PIXELFORMAT) || !(desc.ddpfPixelFormat.dwFlags & DDPF_ZBUFFER))
      return DDERR_INVALIDPIXELFORMAT;
    auto format = depthFormat(desc.ddpfPixelFormat.dwZBufferBitDepth);
    if (!format) return DDERR_INVALIDPIXELFORMAT;
    p.format = *format;
    p.role = SurfaceRole::ZBuffer;
    p.caps = DDSCAPS_ZBUFFER;
  } else {
    if (desc.dwFlags & DDSD_PIXELFORMAT) {
      auto format = formatFromDescription(desc.ddpfPixelFormat);
      if (!format || isDepthFormat(*format)) return DDERR_INVALIDPIXELFORMAT;
      p.format = *format;
    } else {
      auto format = displayFormat(state().current.bpp);
      if (!format) return DDERR_INVALIDMODE;
      p.format = *format;
    }
    p.role = (caps & DDSCAPS_3DDEVICE) ? SurfaceRole::Offscreen3D : SurfaceRole::Offscreen;
    // Memory caps are left out here and added below from where the surface really went;
    // DDSCAPS_OFFSCREENPLAIN is set even if not asked for.
    p.caps = caps & (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_WRITEONLY);
    p.caps |= DDSCAPS_OFFSCREENPLAIN;
  }
  p.caps2 = desc.ddsCaps.dwCaps2 & (DDSCAPS2_HINTDYNAMIC | DDSCAPS2_HINTSTATIC | DDSCAPS2_OPAQUE);

  uint64_t bytes = surfaceBytes(p.format, p.width, p.height);
  bool video = false;
  // Three cases: an explicit video request fails when the charge does, an explicit system request
  // is never charged, and a description that names neither tries video and settles for system
  // memory.
  if (caps & DDSCAPS_VIDEOMEMORY) {
    if (!chargeVideoMemory(driverIndex_, bytes)) return DDERR_OUTOFVIDEOMEMORY;
    video = true;
  } else if (!(caps & DDSCAPS_SYSTEMMEMORY)) {
    video = chargeVideoMemory(driverIndex_, bytes);
  }
  p.video = video;
  p.caps |= video ? (DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM) : DDSCAPS_SYSTEMMEMORY;
  Surface* s = new Surface(this, p);
  if (video) s->setCharged(bytes);
  if (!s->allocate()) {
    s->Release();
    return DDERR_OUTOFMEMORY;
  }
  *out = s;
  return DD_OK;
}

}  // namespace kestrova::ddraw
