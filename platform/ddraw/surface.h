// IDirectDrawSurface7: a DirectDraw surface, its memory and its attachments.
//
// A surface is created explicitly by IDirectDraw7::CreateSurface (a "root") or implicitly as a
// member of a full-screen flip chain (back buffer, left-eye buffers) or of a texture's mipmap
// chain (every level below the first). Roots live while they are
// referenced; implicit members die with their root (when the program still holds a reference to
// one, it stays behind as a dead object that answers DDERR_INVALIDOBJECT until released, so that no
// pointer is ever left dangling). AddAttachedSurface (a z-buffer) and SetClipper hold a reference
// that the surface gives back when it dies.
//
// Memory: flip-chain members and off-screen surfaces own their pixels; a plain primary surface is
// a view of the display memory (screen.h). Flip swaps the memory of front and back buffers and
// bumps `generation`, as does Restore. Colour keys for blits are kept (Direct3D reads a texture's
// source key); Blt itself does not use them. Deliberately not here: palettes, overlays, overlay
// keys, private data (answered as unsupported).
#pragma once

#include <ddraw.h>

#include <array>
#include <memory>

#include "../machine/pixels.h"
#include "../gdi/gdi_device_context.h"
#include "screen.h"

namespace kestrova::ddraw {

class DirectDraw;
class WindowClipper;

enum class SurfaceRole : uint8_t {
  Primary,      // the plain primary: the whole display
  Front,        // root of a flip chain
  ChainBack,    // back buffer of a flip chain
  FrontLeft,    // left-eye front buffer of a stereo chain
  BackLeft,     // left-eye back buffer of a stereo chain
  Offscreen3D,  // off-screen plain surface a device renders into
  ZBuffer,
  Offscreen,
  Texture,  // a texture surface, or one level of a mipmap chain
};

// The kind a fault rule matches on for this surface's methods.
const char* surfaceKindName(SurfaceRole role);

class Surface final : public IDirectDrawSurface7 {
 public:
  struct Params {
    SurfaceRole role = SurfaceRole::Offscreen;
    int32_t width = 0, height = 0;
    PixelFormat format = PixelFormat::Xrgb8888;
    DWORD caps = 0, caps2 = 0;
    bool video = false;
    bool viewsDisplay = false;
  };
  // A root, made by `owner`'s CreateSurface: one reference.
  Surface(DirectDraw* owner, const Params& params);
  // An implicit member of `root`'s flip chain: no reference of its own until one is handed out.
  Surface(Surface* root, const Params& params);
  ~Surface();

  // Flip chains: the root keeps its members; links are set up by the creator.
  void setChain(Surface* back, Surface* frontLeft, Surface* backLeft);

  // Internal use.
  DirectDraw* owner() const { return owner_; }
  bool alive() const { return owner_ != nullptr; }
  bool isRoot() const { return root_ == this; }
  SurfaceRole role() const { return role_; }
  DWORD caps() const { return caps_; }
  DWORD caps2() const { return caps2_; }
  bool lost() const { return lost_; }
  bool isVideo() const { return video_; }
  uint32_t generation() const { return generation_; }
  Surface* depth() const { return depth_; }
  WindowClipper* clipper() const { return clipper_; }
  PixelBuffer pixels() const;
  PixelFormat format() const { return format_; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  bool busy() const { return dcOut_ || locked_; }
  const DisplayMode& createdIn() const { return createdIn_; }
  uint64_t chargedBytes() const { return charged_; }
  void setCharged(uint64_t bytes) { charged_ = bytes; }
  // False when the memory cannot be had (the caller then fails with DDERR_OUTOFMEMORY).
  bool allocate();

  void loseIfVideo();
  // Restores this surface and, for a chain root, its members. DDERR_WRONGMODE when the screen no
  // longer shows the mode it was made for.
  HRESULT restore();
  // Owner going away or root dying: gives back attachments, memory and the DirectDraw link.
  void kill();
  // The source blit colour key (DDCKEY_SRCBLT), if one is set.
  const DDCOLORKEY* sourceKey() const { return hasSourceKey_ ? &sourceKey_ : nullptr; }
  void setSourceKey(const DDCOLORKEY& key) {
    sourceKey_ = key;
    hasSourceKey_ = true;
  }
  // Mipmap chains: the next smaller level (null on the last level and on other surfaces); set up
  // by the creator on every level but the last.
  Surface* nextLevel() const { return nextLevel_; }
  void setNextLevel(Surface* level) { nextLevel_ = level; }
  Surface* chainBack() const { return back_; }
  Surface* chainBackLeft() const { return backLeft_; }
  Surface* chainFrontLeft() const { return frontLeft_; }
  // Swaps memory with `other` (Flip).
  void swapMemory(Surface* other);
  // FlipToGDISurface: the chain's front shows the memory it was created with.
  void showGdiMemory();

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDirectDrawSurface7
  HRESULT STDMETHODCALLTYPE AddAttachedSurface(LPDIRECTDRAWSURFACE7 attached) override;
  HRESULT STDMETHODCALLTYPE AddOverlayDirtyRect(LPRECT) override;
  HRESULT STDMETHODCALLTYPE Blt(LPRECT destRect, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect,
                                DWORD flags, LPDDBLTFX fx) override;
  HRESULT STDMETHODCALLTYPE BltBatch(LPDDBLTBATCH, DWORD, DWORD) override;
  HRESULT STDMETHODCALLTYPE BltFast(DWORD, DWORD, LPDIRECTDRAWSURFACE7, LPRECT, DWORD) override;
  HRESULT STDMETHODCALLTYPE DeleteAttachedSurface(DWORD flags,
                                                  LPDIRECTDRAWSURFACE7 attached) override;
  HRESULT STDMETHODCALLTYPE EnumAttachedSurfaces(LPVOID, LPDDENUMSURFACESCALLBACK7) override;
  HRESULT STDMETHODCALLTYPE EnumOverlayZOrders(DWORD, LPVOID, LPDDENUMSURFACESCALLBACK7) override;
  HRESULT STDMETHODCALLTYPE Flip(LPDIRECTDRAWSURFACE7 targetOverride, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7* out) override;
  HRESULT STDMETHODCALLTYPE GetBltStatus(DWORD flags) override;
  HRESULT STDMETHODCALLTYPE GetCaps(LPDDSCAPS2 caps) override;
  HRESULT STDMETHODCALLTYPE GetClipper(LPDIRECTDRAWCLIPPER* out) override;
  HRESULT STDMETHODCALLTYPE GetColorKey(DWORD, LPDDCOLORKEY) override;
  HRESULT STDMETHODCALLTYPE GetDC(HDC* out) override;
  HRESULT STDMETHODCALLTYPE GetFlipStatus(DWORD flags) override;
  HRESULT STDMETHODCALLTYPE GetOverlayPosition(LPLONG, LPLONG) override;
  HRESULT STDMETHODCALLTYPE GetPalette(LPDIRECTDRAWPALETTE*) override;
  HRESULT STDMETHODCALLTYPE GetPixelFormat(LPDDPIXELFORMAT out) override;
  HRESULT STDMETHODCALLTYPE GetSurfaceDesc(LPDDSURFACEDESC2 out) override;
  HRESULT STDMETHODCALLTYPE Initialize(LPDIRECTDRAW, LPDDSURFACEDESC2) override;
  HRESULT STDMETHODCALLTYPE IsLost() override;
  HRESULT STDMETHODCALLTYPE Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags,
                                 HANDLE event) override;
  HRESULT STDMETHODCALLTYPE ReleaseDC(HDC hdc) override;
  HRESULT STDMETHODCALLTYPE Restore() override;
  HRESULT STDMETHODCALLTYPE SetClipper(LPDIRECTDRAWCLIPPER clipper) override;
  HRESULT STDMETHODCALLTYPE SetColorKey(DWORD, LPDDCOLORKEY) override;
  HRESULT STDMETHODCALLTYPE SetOverlayPosition(LONG, LONG) override;
  HRESULT STDMETHODCALLTYPE SetPalette(LPDIRECTDRAWPALETTE) override;
  HRESULT STDMETHODCALLTYPE Unlock(LPRECT rect) override;
  HRESULT STDMETHODCALLTYPE UpdateOverlay(LPRECT, LPDIRECTDRAWSURFACE7, LPRECT, DWORD,
                                          LPDDOVERLAYFX) override;
  HRESULT STDMETHODCALLTYPE UpdateOverlayDisplay(DWORD) override;
  HRESULT STDMETHODCALLTYPE UpdateOverlayZOrder(DWORD, LPDIRECTDRAWSURFACE7) override;
  HRESULT STDMETHODCALLTYPE GetDDInterface(LPVOID* out) override;
  HRESULT STDMETHODCALLTYPE PageLock(DWORD) override;
  HRESULT STDMETHODCALLTYPE PageUnlock(DWORD) override;
  HRESULT STDMETHODCALLTYPE SetSurfaceDesc(LPDDSURFACEDESC2, DWORD) override;
  HRESULT STDMETHODCALLTYPE SetPrivateData(REFGUID, LPVOID, DWORD, DWORD) override;
  HRESULT STDMETHODCALLTYPE GetPrivateData(REFGUID, LPVOID, LPDWORD) override;
  HRESULT STDMETHODCALLTYPE FreePrivateData(REFGUID) override;
  HRESULT STDMETHODCALLTYPE GetUniquenessValue(LPDWORD out) override;
  HRESULT STDMETHODCALLTYPE ChangeUniquenessValue() override;
  HRESULT STDMETHODCALLTYPE SetPriority(DWORD) override;
  HRESULT STDMETHODCALLTYPE GetPriority(LPDWORD) override;
  HRESULT STDMETHODCALLTYPE SetLOD(DWORD) override;
  HRESULT STDMETHODCALLTYPE GetLOD(LPDWORD) override;

 private:
  HRESULT check(const char* call) const;
  HRESULT present();
  HRESULT bltToPrimary(const RECT& dest, Surface* source, const RECT& sourceRect);
  void destroyRoot();

  DirectDraw* owner_;
  size_t driverIndex_ = 0;
  Surface* root_ = this;
  Surface* back_ = nullptr;
  Surface* frontLeft_ = nullptr;
  Surface* backLeft_ = nullptr;
  Surface* nextLevel_ = nullptr;
  Surface* depth_ = nullptr;
  WindowClipper* clipper_ = nullptr;
  ULONG refs_;
  SurfaceRole role_;
  DWORD caps_, caps2_;
  PixelFormat format_;
  int32_t width_, height_, pitch_;
  bool video_;
  bool viewsDisplay_;
  bool lost_ = false;
  bool dcOut_ = false;
  bool locked_ = false;
  bool gdiMemory_ = false;
  bool hasSourceKey_ = false, hasDestKey_ = false;
  DDCOLORKEY sourceKey_{},
      destKey_{};  // holds the memory GDI draws the desktop into (chain front at creation)
  uint32_t generation_ = 1;
  uint64_t charged_ = 0;
  DisplayMode createdIn_;
  std::unique_ptr<uint8_t[]> memory_;
  gdi::DeviceContext* dc_ = nullptr;
};

// The surface object behind an interface pointer of ours, or null (never dereferences an unknown
// pointer: looks it up among the live surfaces).
Surface* findSurface(IDirectDrawSurface7* surface);

}  // namespace kestrova::ddraw
