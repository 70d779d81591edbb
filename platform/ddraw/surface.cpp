/*
 * Implements a DirectDraw surface, whose pixels are either its own heap block or a view of the
 * display, from creation through loss and restoring to release. Both constructors enter the object
 * in the list in state(), which findSurface searches to turn a program's pointer back into an
 * object. A root is counted by its DirectDraw object and ends its implicit members when it dies; a
 * null owner_ marks a surface as dead, even while references to it remain. GetDC and Lock reach
 * the pixels through pixels() and exclude each other. Loss is only a flag: loseIfVideo sets it and
 * restore clears it.
 */
#include "surface.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "../machine/machine.h"
#include "window_clipper.h"
#include "direct_draw.h"
#include "pixel_format.h"

namespace kestrova::ddraw {

// Several roles share one name, so a fault rule cannot tell them apart: a rule for "backbuffer"
// also matches an Offscreen3D surface, and "frontbuffer" covers both eyes.
const char* surfaceKindName(SurfaceRole role) {
  switch (role) {
    case SurfaceRole::Primary:
      return "primary";
    case SurfaceRole::Front:
    case SurfaceRole::FrontLeft:
      return "frontbuffer";
    case SurfaceRole::ChainBack:
    case SurfaceRole::BackLeft:
    case SurfaceRole::Offscreen3D:
      return "backbuffer";
    case SurfaceRole::ZBuffer:
      return "zbuffer";
    case SurfaceRole::Offscreen:
      return "offscreen";
    case SurfaceRole::Texture:
      return "texture";
  }
  // Reached only for a value outside the enumeration, since the switch handles each named role.
  return "offscreen";
}

// root_ keeps its default of this, which is what makes isRoot() true. The current mode is copied
// into createdIn_ because restore() later refuses to work in a different one.
Surface::Surface(DirectDraw* owner, const Params& p)
    : owner_(owner),
      driverIndex_(owner->driverIndex()),
      refs_(1),
      role_(p.role),
      caps_(p.caps),
      caps2_(p.caps2),
      format_(p.format),
      width_(p.width),
      height_(p.height),
      pitch_(pitchFor(p.format, p.width)),
      video_(p.video),
      viewsDisplay_(p.viewsDisplay),
      gdiMemory_(p.role == SurfaceRole::Front),
      createdIn_(state().current) {
  state().surfaces.push_back(this);
  // Balanced by childGone() at the end of destroyRoot().
  owner_->childBorn();
}

// A member starts at zero references and is not reported to the owner through childBorn(), so
// destroyRoot() calls childGone() once for the whole family. It does not view the display, so it
// needs allocate() before it has pixels.
Surface::Surface(Surface* root, const Params& p)
    : owner_(root->owner_),
      driverIndex_(root->driverIndex_),
      root_(root),
      refs_(0),
      role_(p.role),
      caps_(p.caps),
      caps2_(p.caps2),
      format_(p.format),
      width_(p.width),
      height_(p.height),
      pitch_(pitchFor(p.format, p.width)),
      video_(p.video),
      viewsDisplay_(false),
      createdIn_(state().current) {
  state().surfaces.push_back(this);
}

Surface::~Surface() {
  // Once screenGone() reports true, neither the surface list nor the device context is touched.
  if (screenGone()) return;
  auto& list = state().surfaces;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (dc_) gdi::destroyDeviceContext(dc_);
}

// Compares addresses only, so a stale or foreign pointer gives null without being read. Dead
// surfaces that are still referenced stay in the list, which is why callers test alive() as well.
Surface* findSurface(IDirectDrawSurface7* surface) {
  if (!surface) return nullptr;
  for (Surface* s : state().surfaces)
    if (static_cast<IDirectDrawSurface7*>(s) == surface) return s;
  return nullptr;
}

void Surface::setChain(Surface* back, Surface* frontLeft, Surface* backLeft) {
  back_ = back;
  frontLeft_ = frontLeft;
  backLeft_ = backLeft;
}

// A display view needs no memory of its own and succeeds at once. Otherwise the block starts
// zeroed, and a failed allocation gives false instead of an exception.
bool Surface::allocate() {
  if (viewsDisplay_) return true;
  // Both factors are widened first so that the product is not computed in 32-bit int. A pitch of
  // 2560 and a height of 480 give 1,228,800 bytes.
  size_t bytes = size_t(pitch_) * size_t(height_);
  memory_.reset(new (std::nothrow) uint8_t[bytes]());
  return memory_ != nullptr;
}

// The display buffer is asked for on each call and not cached here. A surface without memory, such
// as a dead one, yields an empty buffer that callers must test for.
PixelBuffer Surface::pixels() const {
  if (viewsDisplay_) return displayBuffer();
  if (!memory_) return PixelBuffer{};
  return PixelBuffer{memory_.get(), width_, height_, pitch_, format_};
}

// Only the pixels and the GDI mark change places; role, caps, size and pitch stay. Both surfaces
// must therefore have the same layout, because pixels() combines the swapped block with its own
// dimensions. Both generations advance, so a holder of an older value can see that the contents
// changed.
void Surface::swapMemory(Surface* other) {
  std::swap(memory_, other->memory_);
  std::swap(gdiMemory_, other->gdiMemory_);
  ++generation_;
  ++other->generation_;
}

void Surface::showGdiMemory() {
  // With a single back buffer, a front without the GDI mark must have swapped it to the back, so
  // one swap is enough. A busy surface blocks the swap, because an outstanding lock or device
  // context refers to the present memory.
  if (gdiMemory_ || !back_ || busy() || back_->busy()) return;
  swapMemory(back_);
  // The left-eye pair moves along so that both eyes keep showing the same frame.
  if (frontLeft_ && backLeft_) frontLeft_->swapMemory(backLeft_);
}

// Surfaces in system memory are left alone. The pixel block is not freed, and dcOut_ stays set so
// that the program can still hand its device context back.
void Surface::loseIfVideo() {
  if (!alive() || !(video_ || viewsDisplay_)) return;
  lost_ = true;
  // The display memory moves with the mode: a device context on it must not keep drawing there.
  if (viewsDisplay_ && dc_ && dcOut_) gdi::endDrawing(dc_);
}

// Looks at the whole family first and changes nothing until the screen checks have passed, so
// members come back together or not at all.
HRESULT Surface::restore() {
  if (!alive()) return DDERR_INVALIDOBJECT;
  Surface* members[] = {this, back_, frontLeft_, backLeft_};
  bool anyLost = false;
  for (Surface* m : members) anyLost |= m && m->lost_;
  for (Surface* l = nextLevel_; l; l = l->nextLevel_) anyLost |= l->lost_;
  // Tested before the screen state, so a family with nothing lost succeeds even while another
  // application holds the screen.
  if (!anyLost) return DD_OK;
  const ScreenState& s = state();
  if (s.otherHolds) return owner_->exclusive() ? DDERR_NOEXCLUSIVEMODE : DDERR_WRONGMODE;
  if (!s.current.sameAs(createdIn_)) return DDERR_WRONGMODE;
  // Pixels are not redrawn or cleared here. The new generation is what tells others that earlier
  // contents can no longer be relied on.
  auto bringBack = [](Surface* m) {
    if (m && m->lost_) {
      m->lost_ = false;
      ++m->generation_;
    }
  };
  for (Surface* m : members) bringBack(m);
  for (Surface* l = nextLevel_; l; l = l->nextLevel_) bringBack(l);
  return DD_OK;
}

// Runs its body once, as clearing owner_ makes later calls return early. refs_ is left alone,
// since the program may still hold references that it has to release.
void Surface::kill() {
  if (!alive()) return;
  if (depth_) {
    // The link is cleared before Release(), which may destroy the z-buffer, so no pointer to a
    // deleted object remains.
    Surface* d = depth_;
    depth_ = nullptr;
    d->Release();
  }
  if (clipper_) {
    WindowClipper* c = clipper_;
    clipper_ = nullptr;
    c->Release();
  }
  // Uses the driver index copied at construction, and the charge is then zeroed so that it cannot
  // be refunded twice.
  if (charged_) refundVideoMemory(driverIndex_, charged_);
  charged_ = 0;
  if (dc_) {
    gdi::destroyDeviceContext(dc_);
    dc_ = nullptr;
  }
  dcOut_ = false;
  memory_.reset();
  owner_ = nullptr;
}

// Called by Release() when a live root reaches zero; the caller then deletes the root itself.
void Surface::destroyRoot() {
  // Saved first, because kill() clears owner_ and the owner is still needed after it.
  DirectDraw* owner = owner_;
  Surface* members[] = {back_, frontLeft_, backLeft_};
  back_ = frontLeft_ = backLeft_ = nullptr;
  // A member the program still holds stays behind, dead, until its last Release.
  auto end = [](Surface* m) {
    m->kill();
    if (m->refs_ == 0) delete m;
  };
  for (Surface* m : members)
    if (m) end(m);
  Surface* level = nextLevel_;
  nextLevel_ = nullptr;
  while (level) {
    // Read before end(), which may delete the level.
    Surface* next = level->nextLevel_;
    level->nextLevel_ = nullptr;
    end(level);
    level = next;
  }
  if (owner->primary() == this) owner->setPrimary(nullptr);
  kill();
  // Comes last: the owner is not used after it has been told.
  owner->childGone();
}

// Any nonzero result from the fault rules becomes the method's own result. Callers ask before
// looking at their arguments, so an injected failure wins over a parameter error.
HRESULT Surface::check(const char* call) const {
  return machine().faults.check(call, surfaceKindName(role_));
}

// Earlier surface interface versions are refused with E_NOINTERFACE and a null result.
HRESULT Surface::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return DDERR_INVALIDPARAMS;
  if (riid == IID_IUnknown || riid == IID_IDirectDrawSurface7) {
    *ppv = static_cast<IDirectDrawSurface7*>(this);
    AddRef();
    return DD_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG Surface::AddRef() {
  return ++refs_;
}

// At zero, a dead surface deletes itself, a live root takes its family down, and a live member
// stays. For example, a back buffer fetched once has one reference; if the root goes first, the
// buffer is killed but kept, and its own Release() then deletes it.
ULONG Surface::Release() {
  // A member that was never handed out is already at zero, and the unsigned count must not wrap
  // around.
  if (refs_ == 0) return 0;
  ULONG left = --refs_;
  if (left > 0) return left;
  if (!alive()) {
    delete this;
  } else if (isRoot()) {
    destroyRoot();
    delete this;
  }
  // An implicit member at zero lives on until its root dies.
  return 0;
}

// Accepts one z-buffer of the same owner and exactly the same size.
HRESULT Surface::AddAttachedSurface(LPDIRECTDRAWSURFACE7 attached) {
  if (HRESULT hr = check("IDirectDrawSurface7::AddAttachedSurface")) return hr;
  if (!alive()) return DDERR_INVALIDOBJECT;
  Surface* z = findSurface(attached);
  if (!z) return DDERR_INVALIDPARAMS;
  if (!z->alive()) return DDERR_INVALIDOBJECT;
  if (z == this || z->role_ != SurfaceRole::ZBuffer || role_ == SurfaceRole::ZBuffer ||
      z->owner_ != owner_)
    return DDERR_CANNOTATTACHSURFACE;
  if (depth_ == z) return DDERR_SURFACEALREADYATTACHED;
  if (depth_) return DDERR_CANNOTATTACHSURFACE;
  if (z->width_ != width_ || z->height_ != height_) return DDERR_CANNOTATTACHSURFACE;
  // Given back by DeleteAttachedSurface() or kill().
  z->AddRef();
  depth_ = z;
  return DD_OK;
}

HRESULT Surface::DeleteAttachedSurface(DWORD flags, LPDIRECTDRAWSURFACE7 attached) {
  if (HRESULT hr = check("IDirectDrawSurface7::DeleteAttachedSurface")) return hr;
  if (!alive()) return DDERR_INVALIDOBJECT;
  if (flags != 0) return DDERR_INVALIDPARAMS;
  // A null pointer means whatever z-buffer is attached.
  Surface* s = attached ? findSurface(attached) : depth_;
  if (attached && !s) return DDERR_INVALIDPARAMS;
  // Flip-chain links belong to the root for its whole life.
  if (s && (s == back_ || s == frontLeft_ || s == backLeft_)) return DDERR_CANNOTDETACHSURFACE;
  if (!s || s != depth_) return DDERR_SURFACENOTATTACHED;
  depth_ = nullptr;
  s->Release();
  return DD_OK;
}

HRESULT Surface::GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7* out) {
  if (HRESULT hr = check("IDirectDrawSurface7::GetAttachedSurface")) return hr;
  if (!caps || !out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (!alive()) return DDERR_INVALIDOBJECT;
  // What hangs on this surface: the next surface of its flip chain, its left-eye partner, a
  // z-buffer given with AddAttachedSurface.
  Surface* candidates[3] = {};
  // The order of candidates matters because the first match wins. From the front the back buffer
  // comes before the left eye; from the back buffer its left partner comes before the front.
  switch (role_) {
    case SurfaceRole::Front:
      candidates[0] = back_;
      candidates[1] = frontLeft_;
      break;
    case SurfaceRole::ChainBack:
      candidates[0] = root_->backLeft_;
      candidates[1] = root_;
      break;
    case SurfaceRole::Texture:
      candidates[0] = nextLevel_;
      break;
    default:
      break;
  }
  candidates[2] = depth_;
  for (Surface* c : candidates) {
    if (!c) continue;
    // Each requested bit must be present, while extra bits on the candidate do no harm. A request
    // with no bits set therefore takes the first candidate that exists.
    if ((c->caps_ & caps->dwCaps) != caps->dwCaps || (c->caps2_ & caps->dwCaps2) != caps->dwCaps2)
      continue;
    c->AddRef();
    *out = c;
    return DD_OK;
  }
  return DDERR_NOTFOUND;
}

HRESULT Surface::GetCaps(LPDDSCAPS2 caps) {
  if (HRESULT hr = check("IDirectDrawSurface7::GetCaps")) return hr;
  if (!caps) return DDERR_INVALIDPARAMS;
  if (!alive()) return DDERR_INVALIDOBJECT;
  caps->dwCaps = caps_;
  caps->dwCaps2 = caps2_;
  caps->dwCaps3 = 0;
  caps->dwCaps4 = 0;
  return DD_OK;
}

HRESULT Surface::GetClipper(LPDIRECTDRAWCLIPPER* out) {
  if (HRESULT hr = check("IDirectDrawSurface7::GetClipper")) return hr;
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (!alive()) return DDERR_INVALIDOBJECT;
  if (!clipper_) return DDERR_NOCLIPPERATTACHED;
  clipper_->AddRef();
  *out = clipper_;
  return DD_OK;
}

// A null clipper detaches the current one.
HRESULT Surface::SetClipper(LPDIRECTDRAWCLIPPER clipper) {
  if (HRESULT hr = check("IDirectDrawSurface7::SetClipper")) return hr;
  if (!alive()) return DDERR_INVALIDOBJECT;
  WindowClipper* c = nullptr;
  if (clipper) {
    c = findClipper(clipper);
    if (!c) return DDERR_INVALIDPARAMS;
    // The new reference is taken before the old one is dropped, so setting the same clipper again
    // cannot bring its count to zero in between.
    c->AddRef();
  }
  WindowClipper* old = clipper_;
  clipper_ = c;
  if (old) old->Release();
  return DD_OK;
}

HRESULT Surface::GetDC(HDC* out) {
  if (HRESULT hr = check("IDirectDrawSurface7::GetDC")) return hr;
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (!alive()) return DDERR_INVALIDOBJECT;
  if (lost_) return DDERR_SURFACELOST;
  if (role_ == SurfaceRole::ZBuffer) return DDERR_CANTCREATEDC;
  if (dcOut_) return DDERR_DCALREADYCREATED;
  if (locked_) return DDERR_SURFACEBUSY;
  PixelBuffer target = pixels();
  if (target.empty()) return DDERR_CANTCREATEDC;
  // Created on first use and kept for later calls until the surface dies.
  if (!dc_) dc_ = gdi::createDeviceContext();
  *out = gdi::beginDrawing(dc_, target);
  dcOut_ = true;
  return DD_OK;
}

// Does not test for loss, so a device context taken before a mode change can still be returned.
HRESULT Surface::ReleaseDC(HDC hdc) {
  if (HRESULT hr = check("IDirectDrawSurface7::ReleaseDC")) return hr;
  if (!alive()) return DDERR_INVALIDOBJECT;
  if (!dcOut_) return DDERR_NODC;
  if (hdc != reinterpret_cast<HDC>(dc_)) return DDERR_INVALIDPARAMS;
  gdi::endDrawing(dc_);
  dcOut_ = false;
  return DD_OK;
}

HRESULT Surface::GetPixelFormat(LPDDPIXELFORMAT out) {
  if (HRESULT hr = check("IDirectDrawSurface7::GetPixelFormat")) return hr;
  if (!out) return DDERR_INVALIDPARAMS;
  if (!alive()) return DDERR_INVALIDOBJECT;
  *out = describeFormat(format_);
  return DD_OK;
}

HRESULT Surface::GetSurfaceDesc(LPDDSURFACEDESC2 desc) {
  if (HRESULT hr = check("IDirectDrawSurface7::GetSurfaceDesc")) return hr;
  if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
  if (!alive()) return DDERR_INVALIDOBJECT;
  // The clearing also wipes the caller's dwSize, which is why it is written again.
  std::memset(desc, 0, sizeof *desc);
  desc->dwSize = sizeof *desc;
  desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc->dwWidth = DWORD(width_);
  desc->dwHeight = DWORD(height_);
  desc->lPitch = pitch_;
  if (role_ == SurfaceRole::Front) {
    desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
    desc->dwBackBufferCount = 1;
  }
  if (caps_ & DDSCAPS_MIPMAP) {
    desc->dwFlags |= DDSD_MIPMAPCOUNT;
    desc->dwMipMapCount = 1;
    // Counts from this level downwards: with three mipmap levels, the first reports 3 and the
    // second 2.
    for (const Surface* l = nextLevel_; l; l = l->nextLevel_) ++desc->dwMipMapCount;
  }
  desc->ddpfPixelFormat = describeFormat(format_);
  if (hasSourceKey_) {
    desc->dwFlags |= DDSD_CKSRCBLT;
    desc->ddckCKSrcBlt = sourceKey_;
  }
  if (hasDestKey_) {
    desc->dwFlags |= DDSD_CKDESTBLT;
    desc->ddckCKDestBlt = destKey_;
  }
  desc->ddsCaps.dwCaps = caps_;
  desc->ddsCaps.dwCaps2 = caps2_;
  return DD_OK;
}

HRESULT Surface::IsLost() {
  if (HRESULT hr = check("IDirectDrawSurface7::IsLost")) return hr;
  if (!alive()) return DDERR_INVALIDOBJECT;
  return lost_ ? DDERR_SURFACELOST : DD_OK;
}

HRESULT Surface::Restore() {
  if (HRESULT hr = check("IDirectDrawSurface7::Restore")) return hr;
  if (!alive()) return DDERR_INVALIDOBJECT;
  // Goes through the root so that a call on any member restores the whole family. The alive test
  // must come first, since a dead member's root may already be deleted.
  return root_->restore();
}

// One lock covers the whole surface, even when only a rectangle is asked for. The flags and the
// event are ignored.
HRESULT Surface::Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD, HANDLE) {
  if (HRESULT hr = check("IDirectDrawSurface7::Lock")) return hr;
  if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
  if (!alive()) return DDERR_INVALIDOBJECT;
  if (lost_) return DDERR_SURFACELOST;
  if (locked_ || dcOut_) return DDERR_SURFACEBUSY;
  PixelBuffer px = pixels();
  if (px.empty()) return DDERR_SURFACELOST;
  int32_t x = 0, y = 0;
  if (rect) {
    // Right and bottom are exclusive, so a rectangle ending exactly at the width is valid, but an
    // empty one is not.
    if (rect->left < 0 || rect->top < 0 || rect->right > px.width || rect->bottom > px.height ||
        rect->left >= rect->right || rect->top >= rect->bottom)
      return DDERR_INVALIDRECT;
    x = rect->left;
    y = rect->top;
  }
  // Must precede the lines below, because it clears the structure and fills in pitch_, while a
  // display view has to report the pitch of the actual buffer.
  GetSurfaceDesc(desc);
  desc->dwFlags |= DDSD_LPSURFACE;
  desc->lPitch = px.pitch;
  // With 4-byte pixels, a left edge of 10 moves the pointer 40 bytes into row y.
  desc->lpSurface = px.row(y) + intptr_t(x) * bytesPerPixel(px.format);
  locked_ = true;
  return DD_OK;
}

// Tests neither life nor loss, so a lock can still be ended after the surface was lost or killed.
HRESULT Surface::Unlock(LPRECT) {
  if (HRESULT hr = check("IDirectDrawSurface7::Unlock")) return hr;
  if (!locked_) return DDERR_NOTLOCKED;
  locked_ = false;
  return DD_OK;
}

HRESULT Surface::GetDDInterface(LPVOID* out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (!alive()) return DDERR_INVALIDOBJECT;
  // The program receives its own reference and must release it.
  owner_->AddRef();
  *out = static_cast<IDirectDraw7*>(owner_);
  return DD_OK;
}

HRESULT Surface::GetUniquenessValue(LPDWORD out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = generation_;
  return DD_OK;
}

HRESULT Surface::ChangeUniquenessValue() {
  ++generation_;
  return DD_OK;
}

// Never answers that a blit is still in progress, so a program polling a live surface goes on at
// once.
HRESULT Surface::GetBltStatus(DWORD) {
  return alive() ? DD_OK : DDERR_INVALIDOBJECT;
}
HRESULT Surface::GetFlipStatus(DWORD) {
  return alive() ? DD_OK : DDERR_INVALIDOBJECT;
}
HRESULT Surface::PageLock(DWORD) {
  return DD_OK;
}
HRESULT Surface::PageUnlock(DWORD) {
  return DD_OK;
}
// A surface is complete once constructed, so there is nothing left to initialize.
HRESULT Surface::Initialize(LPDIRECTDRAW, LPDDSURFACEDESC2) {
  return DDERR_ALREADYINITIALIZED;
}

// Like the other calls passed to unsupported(), this ignores its arguments and asks neither
// check() nor alive().
HRESULT Surface::AddOverlayDirtyRect(LPRECT) {
  return unsupported("IDirectDrawSurface7::AddOverlayDirtyRect");
}
HRESULT Surface::BltBatch(LPDDBLTBATCH, DWORD, DWORD) {
  return unsupported("IDirectDrawSurface7::BltBatch");
}
HRESULT Surface::BltFast(DWORD, DWORD, LPDIRECTDRAWSURFACE7, LPRECT, DWORD) {
  return unsupported("IDirectDrawSurface7::BltFast");
}
HRESULT Surface::EnumAttachedSurfaces(LPVOID, LPDDENUMSURFACESCALLBACK7) {
  return unsupported("IDirectDrawSurface7::EnumAttachedSurfaces");
}
HRESULT Surface::EnumOverlayZOrders(DWORD, LPVOID, LPDDENUMSURFACESCALLBACK7) {
  return unsupported("IDirectDrawSurface7::EnumOverlayZOrders");
}
HRESULT Surface::GetColorKey(DWORD flags, LPDDCOLORKEY key) {
  if (HRESULT hr = check("IDirectDrawSurface7::GetColorKey")) return hr;
  if (!key) return DDERR_INVALIDPARAMS;
  if (!alive()) return DDERR_INVALIDOBJECT;
  // Compared for equality, so asking for both keys at once, or adding another flag, is refused.
  if (flags == DDCKEY_SRCBLT || flags == DDCKEY_DESTBLT) {
    const bool source = flags == DDCKEY_SRCBLT;
    if (!(source ? hasSourceKey_ : hasDestKey_)) return DDERR_NOCOLORKEY;
    *key = source ? sourceKey_ : destKey_;
    return DD_OK;
  }
  if (flags == DDCKEY_SRCOVERLAY || flags == DDCKEY_DESTOVERLAY) return DDERR_NOOVERLAYHW;
  return DDERR_INVALIDPARAMS;
}
HRESULT Surface::GetOverlayPosition(LPLONG, LPLONG) {
  return unsupported("IDirectDrawSurface7::GetOverlayPosition");
}
HRESULT Surface::GetPalette(LPDIRECTDRAWPALETTE*) {
  return unsupported("IDirectDrawSurface7::GetPalette");
}
HRESULT Surface::SetColorKey(DWORD flags, LPDDCOLORKEY key) {
  if (HRESULT hr = check("IDirectDrawSurface7::SetColorKey")) return hr;
  if (!alive()) return DDERR_INVALIDOBJECT;
  // The colour space bit only says how to read the key, so it is removed before choosing which key
  // is meant.
  const DWORD which = flags & ~DWORD(DDCKEY_COLORSPACE);
  if (which == DDCKEY_SRCOVERLAY || which == DDCKEY_DESTOVERLAY) return DDERR_NOOVERLAYHW;
  if (which != DDCKEY_SRCBLT && which != DDCKEY_DESTBLT) return DDERR_INVALIDPARAMS;
  bool& has = which == DDCKEY_SRCBLT ? hasSourceKey_ : hasDestKey_;
  DDCOLORKEY& stored = which == DDCKEY_SRCBLT ? sourceKey_ : destKey_;
  if (!key) {  // removes the key
    has = false;
    return DD_OK;
  }
  stored = *key;
  // Without DDCKEY_COLORSPACE the key is one colour.
  if (!(flags & DDCKEY_COLORSPACE)) stored.dwColorSpaceHighValue = stored.dwColorSpaceLowValue;
  if (stored.dwColorSpaceHighValue < stored.dwColorSpaceLowValue) return DDERR_INVALIDPARAMS;
  has = true;
  return DD_OK;
}
HRESULT Surface::SetOverlayPosition(LONG, LONG) {
  return unsupported("IDirectDrawSurface7::SetOverlayPosition");
}
HRESULT Surface::SetPalette(LPDIRECTDRAWPALETTE) {
  return unsupported("IDirectDrawSurface7::SetPalette");
}
HRESULT Surface::UpdateOverlay(LPRECT, LPDIRECTDRAWSURFACE7, LPRECT, DWORD, LPDDOVERLAYFX) {
  return unsupported("IDirectDrawSurface7::UpdateOverlay");
}
HRESULT Surface::UpdateOverlayDisplay(DWORD) {
  return unsupported("IDirectDrawSurface7::UpdateOverlayDisplay");
}
HRESULT Surface::UpdateOverlayZOrder(DWORD, LPDIRECTDRAWSURFACE7) {
  return unsupported("IDirectDrawSurface7::UpdateOverlayZOrder");
}
// Size, format and pitch stay as the constructor set them.
HRESULT Surface::SetSurfaceDesc(LPDDSURFACEDESC2, DWORD) {
  return unsupported("IDirectDrawSurface7::SetSurfaceDesc");
}
HRESULT Surface::SetPrivateData(REFGUID, LPVOID, DWORD, DWORD) {
  return unsupported("IDirectDrawSurface7::SetPrivateData");
}
HRESULT Surface::GetPrivateData(REFGUID, LPVOID, LPDWORD) {
  return unsupported("IDirectDrawSurface7::GetPrivateData");
}
HRESULT Surface::FreePrivateData(REFGUID) {
  return unsupported("IDirectDrawSurface7::FreePrivateData");
}
HRESULT Surface::SetPriority(DWORD) {
  return unsupported("IDirectDrawSurface7::SetPriority");
}
HRESULT Surface::GetPriority(LPDWORD) {
  return unsupported("IDirectDrawSurface7::GetPriority");
}
HRESULT Surface::SetLOD(DWORD) {
  return unsupported("IDirectDrawSurface7::SetLOD");
}
HRESULT Surface::GetLOD(LPDWORD) {
  return unsupported("IDirectDrawSurface7::GetLOD");
}

}  // namespace kestrova::ddraw
