/*
 * Carries out the calls of a DirectDraw object against the machine's profile and the shared
 * ScreenState. The driver index selects the DriverProfile that answers questions about modes and
 * capabilities, while ScreenState settles who owns the full screen and which mode it shows.
 * SetCooperativeLevel has to grant exclusive mode before SetDisplayMode will work, and giving that
 * mode up hands the screen back. Most calls ask the machine's faults first, so a fault is returned
 * before arguments are looked at or state changes.
 */
#include "direct_draw.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "../machine/machine.h"
#include "direct3d_factory.h"
#include "pixel_format.h"
#include "screen.h"
#include "window_clipper.h"
#include "surface.h"

namespace kestrova::ddraw {

namespace {
// driverName returns a reference, so its fallback needs storage that outlives the call.
const std::string kNoName;

// Null when the index is past the profile's list. The profile is looked up afresh on each call, so
// test the result and do not keep it.
const DriverProfile* driverProfile(size_t index) {
  const auto& drivers = machine().profile.drivers;
  return index < drivers.size() ? &drivers[index] : nullptr;
}

// An unlisted depth adds no bit, which lets fillCaps OR the results together: 16 and 24 give
// DDBD_16 | DDBD_24.
DWORD depthBits(uint32_t bits) {
  switch (bits) {
    case 16:
      return DDBD_16;
    case 24:
      return DDBD_24;
    case 32:
      return DDBD_32;
    default:
      return 0;
  }
}

// Overwrites the whole descriptor, including anything the caller put there. The refresh field is
// flagged as present even without withRefresh; it then reads 0.
void describeMode(const ModeProfile& mode, bool withRefresh, DDSURFACEDESC2* out) {
  std::memset(out, 0, sizeof *out);
  out->dwSize = sizeof *out;
  out->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
  out->dwWidth = mode.width;
  out->dwHeight = mode.height;
  // A depth without a display format is laid out as XRGB8888, in the pitch and the pixel format
  // alike. A mode 800 wide at 16 bits gets a pitch of 1600.
  PixelFormat format = displayFormat(mode.bpp).value_or(PixelFormat::Xrgb8888);
  out->lPitch = pitchFor(format, int32_t(mode.width));
  out->dwRefreshRate = withRefresh ? mode.refresh : 0;
  out->ddpfPixelFormat = describeFormat(format);
  out->ddsCaps.dwCaps2 = mode.stereo ? DDSCAPS2_STEREOSURFACELEFT : 0;
}
}  // namespace

HRESULT unsupported(const char* call) {
  // Lives as long as the process and is compared by text, not by pointer, so the same name passed
  // from two places is noted once.
  static std::vector<std::string> noted;
  if (std::find(noted.begin(), noted.end(), call) == noted.end()) {
    noted.emplace_back(call);
    machine().note(Note::not_implemented, {call});
  }
  return DDERR_UNSUPPORTED;
}

// Enters the registry that findDirectDraw searches, and remembers the present desktop change count
// for TestCooperativeLevel to compare with.
DirectDraw::DirectDraw(size_t driverIndex)
    : driverIndex_(driverIndex), desktopChangesSeen_(state().desktopChanges) {
  state().objects.push_back(this);
}

// Release normally gives up exclusive mode earlier; the check here keeps the screen state from
// pointing at a dead owner.
DirectDraw::~DirectDraw() {
  auto& list = state().objects;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (state().exclusiveOwner == this) leaveExclusive();
}

// Compares addresses and does not call through `object`, so a pointer that is not ours gives null
// instead of being dereferenced.
DirectDraw* findDirectDraw(IDirectDraw7* object) {
  if (!object) return nullptr;
  for (DirectDraw* d : state().objects)
    if (static_cast<IDirectDraw7*>(d) == object) return d;
  return nullptr;
}

const std::string& DirectDraw::driverName() const {
  const DriverProfile* d = driverProfile(driverIndex_);
  return d ? d->name : kNoName;
}

// The object's own level and the shared owner must agree. An owner whose screen another
// application has taken still counts as exclusive, so callers that care test otherHolds as well.
bool DirectDraw::exclusive() const {
  return level_ == Level::Exclusive && state().exclusiveOwner == this;
}

HRESULT DirectDraw::check(const char* call) const {
  return machine().faults.check(call, driverName());
}

// The last child to go deletes the object if its own references went earlier, so the caller must
// not touch it afterwards. With refs_ at 0 and two surfaces alive, the first call leaves one child
// and the second deletes.
void DirectDraw::childGone() {
  if (children_ > 0) --children_;
  if (refs_ == 0 && children_ == 0) delete this;
}

HRESULT DirectDraw::QueryInterface(REFIID riid, void** ppv) {
  if (HRESULT hr = check("IDirectDraw7::QueryInterface")) return hr;
  if (!ppv) return DDERR_INVALIDPARAMS;
  *ppv = nullptr;
  if (riid == IID_IUnknown || riid == IID_IDirectDraw7) {
    *ppv = static_cast<IDirectDraw7*>(this);
    AddRef();
    return DD_OK;
  }
  // No AddRef here: the object the factory makes takes its own reference on this one.
  if (riid == IID_IDirect3D7) {
    if (Direct3DFactory makeDirect3D = direct3DFactory())
      return makeDirect3D(this, driverIndex_, reinterpret_cast<IDirect3D7**>(ppv));
  }
  return E_NOINTERFACE;
}

// Counts children as Release does: with one reference and two surfaces, this returns 4.
ULONG DirectDraw::AddRef() {
  ++refs_;
  return refs_ + children_;
}

ULONG DirectDraw::Release() {
  // Only children keep the object alive by now, and one more decrement would wrap the unsigned
  // count.
  if (refs_ == 0) return children_;
  --refs_;
  if (refs_ == 0 && level_ == Level::Exclusive) leaveExclusive();
  // Taken before the delete, because the members cannot be read after it.
  ULONG total = refs_ + children_;
  if (total == 0) delete this;
  return total;
}

// Ownership is cleared before the host is told or the desktop returns, since both work from the
// shared state and must find no owner there.
void DirectDraw::leaveExclusive() {
  ScreenState& s = state();
  level_ = Level::Normal;
  if (s.exclusiveOwner != this) return;
  s.exclusiveOwner = nullptr;
  s.exclusiveWindow = nullptr;
  // While another application holds the screen its mode is left alone, and the host is just told
  // of the change.
  if (s.otherHolds)
    notifyDisplay();
  else
    returnToDesktop();
}

HRESULT DirectDraw::SetCooperativeLevel(HWND window, DWORD flags) {
  if (HRESULT hr = check("IDirectDraw7::SetCooperativeLevel")) return hr;
  bool normal = flags & DDSCL_NORMAL;
  bool exclusive = flags & DDSCL_EXCLUSIVE;
  bool fullscreen = flags & DDSCL_FULLSCREEN;
  // Exclusive and fullscreen must come together, and exactly one of normal and exclusive must be
  // set. DDSCL_NORMAL alone passes; DDSCL_EXCLUSIVE alone, normal with exclusive, and neither of
  // them all fail.
  if (exclusive != fullscreen || normal == exclusive) return DDERR_INVALIDPARAMS;
  if (window && !IsWindow(window)) return DDERR_INVALIDPARAMS;
  ScreenState& s = state();
  if (exclusive) {
    if (!window) return DDERR_INVALIDPARAMS;
    // Refused before any member changes, so a failed request keeps the earlier level and window.
    if (s.otherHolds || (s.exclusiveOwner && s.exclusiveOwner != this))
      return DDERR_EXCLUSIVEMODEALREADYSET;
    level_ = Level::Exclusive;
    window_ = window;
    // Repeating the call with the same window sends no notice. The present owner may switch
    // windows and keeps the mode it set; a new owner starts from the mode now on the screen.
    if (s.exclusiveOwner != this || s.exclusiveWindow != window) {
      if (s.exclusiveOwner != this) s.exclusiveMode = s.current;
      s.exclusiveOwner = this;
      s.exclusiveWindow = window;
      notifyDisplay();
    }
    return DD_OK;
  }
  // Hands the screen back before the normal level is recorded; a null window is accepted on this
  // path.
  if (level_ == Level::Exclusive) leaveExclusive();
  level_ = Level::Normal;
  window_ = window;
  return DD_OK;
}

HRESULT DirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refresh,
                                   DWORD flags) {
  if (HRESULT hr = check("IDirectDraw7::SetDisplayMode")) return hr;
  if (flags & ~DWORD(DDSDM_STANDARDVGAMODE)) return DDERR_INVALIDPARAMS;
  ScreenState& s = state();
  if (!exclusive() || s.otherHolds) return DDERR_NOEXCLUSIVEMODE;
  if ((flags & DDSDM_STANDARDVGAMODE) && !(width == 320 && height == 200 && bpp == 8))
    return DDERR_INVALIDMODE;
  const DriverProfile* d = driverProfile(driverIndex_);
  if (!d) return DDERR_INVALIDOBJECT;
  const ModeProfile* found = nullptr;
  // The first match in profile order wins, and a refresh of 0 accepts any rate. With 640x480x16
  // listed at 60 and then 75 Hz, 0 selects 60 and 75 selects 75.
  for (const auto& m : d->modes)
    if (m.width == width && m.height == height && m.bpp == bpp &&
        (refresh == 0 || m.refresh == refresh)) {
      found = &m;
      break;
    }
  if (!found) return DDERR_INVALIDMODE;
  DisplayMode mode{width, height, bpp, refresh ? refresh : found->refresh};
  // Holds the owner's choice apart from what the screen shows, and is set first so that it is
  // already right when setDisplayMode tells the host.
  s.exclusiveMode = mode;
  setDisplayMode(mode);
  return DD_OK;
}

// Puts the desktop mode back but keeps exclusive ownership. Without that ownership, or while
// another application holds the screen, it changes nothing and still succeeds.
HRESULT DirectDraw::RestoreDisplayMode() {
  if (HRESULT hr = check("IDirectDraw7::RestoreDisplayMode")) return hr;
  if (exclusive() && !state().otherHolds) {
    state().exclusiveMode = state().desktop;
    returnToDesktop();
  }
  return DD_OK;
}

// The order of the tests decides the answer: an owner learns only whether it has lost the screen,
// another object first hears that someone holds it, and a changed desktop is reported when nobody
// does.
HRESULT DirectDraw::TestCooperativeLevel() {
  if (HRESULT hr = check("IDirectDraw7::TestCooperativeLevel")) return hr;
  ScreenState& s = state();
  if (exclusive()) return s.otherHolds ? DDERR_NOEXCLUSIVEMODE : DD_OK;
  if (s.otherHolds || s.exclusiveOwner) return DDERR_EXCLUSIVEMODEALREADYSET;
  if (desktopChangesSeen_ != s.desktopChanges) return DDERR_WRONGMODE;
  return DD_OK;
}

HRESULT DirectDraw::GetDisplayMode(LPDDSURFACEDESC2 desc) {
  if (HRESULT hr = check("IDirectDraw7::GetDisplayMode")) return hr;
  // The size must be right because describeMode clears and writes the full structure.
  if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
  const DisplayMode& cur = state().current;
  ModeProfile mode{cur.width, cur.height, cur.bpp, cur.refresh, false};
  describeMode(mode, true, desc);
  return DD_OK;
}

HRESULT DirectDraw::EnumDisplayModes(DWORD flags, LPDDSURFACEDESC2 match, LPVOID context,
                                     LPDDENUMMODESCALLBACK2 callback) {
  if (HRESULT hr = check("IDirectDraw7::EnumDisplayModes")) return hr;
  if (!callback) return DDERR_INVALIDPARAMS;
  if (flags & ~DWORD(DDEDM_REFRESHRATES | DDEDM_STANDARDVGAMODES)) return DDERR_INVALIDPARAMS;
  if (match && match->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
  const DriverProfile* d = driverProfile(driverIndex_);
  if (!d) return DDERR_INVALIDOBJECT;
  bool refreshes = flags & DDEDM_REFRESHRATES;
  const auto& modes = d->modes;
  for (size_t i = 0; i < modes.size(); ++i) {
    ModeProfile mode = modes[i];
    // Refresh is part of a mode's identity only with DDEDM_REFRESHRATES. For 640x480x16 at 60 and
    // 75 Hz, that flag gives two callbacks; without it there is one, with a refresh of 0.
    auto same = [&](const ModeProfile& o) {
      return o.width == mode.width && o.height == mode.height && o.bpp == mode.bpp &&
             (!refreshes || o.refresh == mode.refresh);
    };
    // Each mode once: a repeat of an earlier one is skipped, and its stereo ability joins it.
    bool repeat = false;
    for (size_t j = 0; j < i && !repeat; ++j) repeat = same(modes[j]);
    if (repeat) continue;
    for (size_t j = i + 1; j < modes.size(); ++j)
      if (same(modes[j]) && modes[j].stereo) mode.stereo = true;
    // Only fields flagged in dwFlags filter. Of the pixel format, just the bit count is compared,
    // not the masks.
    if (match) {
      if ((match->dwFlags & DDSD_WIDTH) && match->dwWidth != mode.width) continue;
      if ((match->dwFlags & DDSD_HEIGHT) && match->dwHeight != mode.height) continue;
      if ((match->dwFlags & DDSD_PIXELFORMAT) && match->ddpfPixelFormat.dwRGBBitCount != mode.bpp)
        continue;
      if ((match->dwFlags & DDSD_REFRESHRATE) && match->dwRefreshRate != mode.refresh) continue;
    }
    DDSURFACEDESC2 desc;
    describeMode(mode, refreshes, &desc);
    if (callback(&desc, context) == DDENUMRET_CANCEL) return DD_OK;
    if ((flags & DDEDM_STANDARDVGAMODES) && mode.width == 320 && mode.height == 200 &&
        mode.bpp == 8) {
      // Filled again because the first callback received a writable descriptor and may have
      // changed it.
      describeMode(mode, refreshes, &desc);
      desc.ddsCaps.dwCaps = DDSCAPS_STANDARDVGAMODE;
      if (callback(&desc, context) == DDENUMRET_CANCEL) return DD_OK;
    }
  }
  return DD_OK;
}

void DirectDraw::fillCaps(DDCAPS& caps, bool emulation) const {
  std::memset(&caps, 0, sizeof caps);
  caps.dwSize = sizeof caps;
  const DriverProfile* d = driverProfile(driverIndex_);
  // An unknown driver leaves a structure of valid size with no capabilities.
  if (!d) return;
  DWORD zdepths = 0;
  // Gathered over all devices, so a depth reported here need not exist on each of them.
  for (const auto& dev : d->devices)
    for (uint32_t z : dev.zbufferFormats) zdepths |= depthBits(z);
  bool stereo =
      std::any_of(d->modes.begin(), d->modes.end(), [](const ModeProfile& m) { return m.stereo; });
  DWORD surfaceCaps = DDSCAPS_3DDEVICE | DDSCAPS_BACKBUFFER | DDSCAPS_COMPLEX | DDSCAPS_FLIP |
                      DDSCAPS_FRONTBUFFER | DDSCAPS_OFFSCREENPLAIN | DDSCAPS_PRIMARYSURFACE |
                      DDSCAPS_SYSTEMMEMORY | DDSCAPS_ZBUFFER | DDSCAPS_TEXTURE | DDSCAPS_MIPMAP |
                      DDSCAPS_VISIBLE;
  DWORD blits = DDCAPS_BLT | DDCAPS_BLTCOLORFILL | DDCAPS_BLTDEPTHFILL | DDCAPS_BLTSTRETCH |
                DDCAPS_CANBLTSYSMEM | DDCAPS_CANCLIP | DDCAPS_CANCLIPSTRETCHED | DDCAPS_ZBLTS;
  // Emulation leaves out 3D, GDI, stereo, windowed rendering and video memory; blits and depth
  // bits are the same in both answers.
  if (emulation) {
    caps.dwCaps = blits;
    caps.dwCaps2 = DDCAPS2_NOPAGELOCKREQUIRED | DDCAPS2_WIDESURFACES;
  } else {
    caps.dwCaps = blits | DDCAPS_3D | (driverIndex_ == 0 ? DDCAPS_GDI : 0);
    caps.dwCaps2 = DDCAPS2_NOPAGELOCKREQUIRED | DDCAPS2_WIDESURFACES | DDCAPS2_FLIPNOVSYNC |
                   (d->canRenderWindowed ? DDCAPS2_CANRENDERWINDOWED : 0) |
                   (stereo ? DDCAPS2_STEREO : 0);
    surfaceCaps |= DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
    // The fields hold 32 bits, so larger amounts are clamped: 4 GiB reads as 0xFFFFFFFF instead of
    // wrapping to 0.
    caps.dwVidMemTotal = DWORD(std::min<uint64_t>(videoMemoryTotal(driverIndex_), 0xFFFFFFFFu));
    caps.dwVidMemFree = DWORD(std::min<uint64_t>(videoMemoryFree(driverIndex_), 0xFFFFFFFFu));
  }
  caps.dwZBufferBitDepths = zdepths;
  caps.ddsOldCaps.dwCaps = surfaceCaps;
  caps.ddsCaps.dwCaps = surfaceCaps;
}

HRESULT DirectDraw::GetCaps(LPDDCAPS driverCaps, LPDDCAPS helCaps) {
  if (HRESULT hr = check("IDirectDraw7::GetCaps")) return hr;
  if (!driverCaps && !helCaps) return DDERR_INVALIDPARAMS;
  // Both sizes are checked before either structure is filled, so one bad size leaves both
  // untouched.
  if ((driverCaps && driverCaps->dwSize != sizeof(DDCAPS)) ||
      (helCaps && helCaps->dwSize != sizeof(DDCAPS)))
    return DDERR_INVALIDPARAMS;
  if (driverCaps) fillCaps(*driverCaps, false);
  if (helCaps) fillCaps(*helCaps, true);
  return DD_OK;
}

HRESULT DirectDraw::GetAvailableVidMem(LPDDSCAPS2 caps, LPDWORD total, LPDWORD free) {
  if (HRESULT hr = check("IDirectDraw7::GetAvailableVidMem")) return hr;
  if (!caps || (!total && !free)) return DDERR_INVALIDPARAMS;
  // Other capability bits do not alter the figures, which cover the driver's whole video memory.
  if (caps->dwCaps & DDSCAPS_SYSTEMMEMORY) return DDERR_INVALIDCAPS;
  if (total) *total = DWORD(std::min<uint64_t>(videoMemoryTotal(driverIndex_), 0xFFFFFFFFu));
  if (free) *free = DWORD(std::min<uint64_t>(videoMemoryFree(driverIndex_), 0xFFFFFFFFu));
  return DD_OK;
}

// Passes this object as the clipper's maker, where DirectDrawCreateClipper passes null.
HRESULT DirectDraw::CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* out, IUnknown* outer) {
  if (HRESULT hr = check("IDirectDraw7::CreateClipper")) return hr;
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (flags != 0) return DDERR_INVALIDPARAMS;
  if (outer) return CLASS_E_NOAGGREGATION;
  *out = new WindowClipper(this);
  return DD_OK;
}

// Carries on after a failure so that the remaining surfaces still get their turn, and returns the
// first error met.
HRESULT DirectDraw::RestoreAllSurfaces() {
  if (HRESULT hr = check("IDirectDraw7::RestoreAllSurfaces")) return hr;
  HRESULT result = DD_OK;
  // Restoring never creates or destroys surfaces, so the registry can be walked as it stands.
  for (Surface* s : state().surfaces) {
    if (s->owner() != this || !s->isRoot()) continue;
    HRESULT hr = s->restore();
    if (hr < 0 && result == DD_OK) result = hr;
  }
  return result;
}

HRESULT DirectDraw::FlipToGDISurface() {
  if (HRESULT hr = check("IDirectDraw7::FlipToGDISurface")) return hr;
  // Succeeds without effect unless this object is exclusive and its primary has the Front role.
  if (!exclusive() || !primary_ || primary_->role() != SurfaceRole::Front) return DD_OK;
  primary_->showGdiMemory();
  return DD_OK;
}

HRESULT DirectDraw::GetGDISurface(LPDIRECTDRAWSURFACE7* out) {
  if (HRESULT hr = check("IDirectDraw7::GetGDISurface")) return hr;
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (!primary_) return DDERR_NOTFOUND;
  // The caller receives a reference of its own to release; primary_ is a plain pointer that holds
  // none.
  primary_->AddRef();
  *out = primary_;
  return DD_OK;
}

// Answers 60 when the current mode records no refresh rate.
HRESULT DirectDraw::GetMonitorFrequency(LPDWORD out) {
  if (HRESULT hr = check("IDirectDraw7::GetMonitorFrequency")) return hr;
  if (!out) return DDERR_INVALIDPARAMS;
  *out = state().current.refresh ? state().current.refresh : 60;
  return DD_OK;
}

// Ignores both arguments and returns at once.
HRESULT DirectDraw::WaitForVerticalBlank(DWORD, HANDLE) {
  if (HRESULT hr = check("IDirectDraw7::WaitForVerticalBlank")) return hr;
  return DD_OK;
}

HRESULT DirectDraw::Compact() {
  return unsupported("IDirectDraw7::Compact");
}
HRESULT DirectDraw::CreatePalette(DWORD, tagPALETTEENTRY*, LPDIRECTDRAWPALETTE*, IUnknown*) {
  return unsupported("IDirectDraw7::CreatePalette");
}
HRESULT DirectDraw::DuplicateSurface(LPDIRECTDRAWSURFACE7, LPDIRECTDRAWSURFACE7*) {
  return unsupported("IDirectDraw7::DuplicateSurface");
}
HRESULT DirectDraw::EnumSurfaces(DWORD, LPDDSURFACEDESC2, LPVOID, LPDDENUMSURFACESCALLBACK7) {
  return unsupported("IDirectDraw7::EnumSurfaces");
}
// Offers no codes, so the count is 0 and the array is not written.
HRESULT DirectDraw::GetFourCCCodes(LPDWORD count, LPDWORD) {
  if (!count) return DDERR_INVALIDPARAMS;
  *count = 0;
  return DD_OK;
}
HRESULT DirectDraw::GetScanLine(LPDWORD) {
  return unsupported("IDirectDraw7::GetScanLine");
}
HRESULT DirectDraw::GetVerticalBlankStatus(LPBOOL) {
  return unsupported("IDirectDraw7::GetVerticalBlankStatus");
}
HRESULT DirectDraw::Initialize(GUID*) {
  return DDERR_ALREADYINITIALIZED;
}
HRESULT DirectDraw::GetSurfaceFromDC(HDC, LPDIRECTDRAWSURFACE7*) {
  return unsupported("IDirectDraw7::GetSurfaceFromDC");
}
HRESULT DirectDraw::GetDeviceIdentifier(LPDDDEVICEIDENTIFIER2, DWORD) {
  return unsupported("IDirectDraw7::GetDeviceIdentifier");
}
HRESULT DirectDraw::StartModeTest(tagSIZE*, DWORD, DWORD) {
  return unsupported("IDirectDraw7::StartModeTest");
}
HRESULT DirectDraw::EvaluateMode(DWORD, DWORD*) {
  return unsupported("IDirectDraw7::EvaluateMode");
}

}  // namespace kestrova::ddraw
