// IDirectDraw7: one DirectDraw object on one profile driver.
//
// Reference counts: Release returns the object's own references plus the surfaces and clippers it
// made that are still alive, so a program that released everything sees 0 and a leak shows as
// more. The object lives until that total is 0; when its own references are gone it first gives
// up exclusive mode. The IDirect3D7 from QueryInterface holds one of its references.
// Deliberately not here: palettes, overlays, mode tests, device identifiers (unsupported).
#pragma once

#include <ddraw.h>

#include <cstddef>
#include <string>

namespace kestrova::ddraw {

class Surface;

class DirectDraw final : public IDirectDraw7 {
 public:
  explicit DirectDraw(size_t driverIndex);
  ~DirectDraw();

  size_t driverIndex() const { return driverIndex_; }
  const std::string& driverName() const;
  bool exclusive() const;
  Surface* primary() const { return primary_; }
  void setPrimary(Surface* s) { primary_ = s; }
  // Surfaces and clippers made by this object.
  void childBorn() { ++children_; }
  void childGone();

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDirectDraw7
  HRESULT STDMETHODCALLTYPE Compact() override;
  HRESULT STDMETHODCALLTYPE CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* out,
                                          IUnknown* outer) override;
  HRESULT STDMETHODCALLTYPE CreatePalette(DWORD, tagPALETTEENTRY*, LPDIRECTDRAWPALETTE*,
                                          IUnknown*) override;
  HRESULT STDMETHODCALLTYPE CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7* out,
                                          IUnknown* outer) override;
  HRESULT STDMETHODCALLTYPE DuplicateSurface(LPDIRECTDRAWSURFACE7, LPDIRECTDRAWSURFACE7*) override;
  HRESULT STDMETHODCALLTYPE EnumDisplayModes(DWORD flags, LPDDSURFACEDESC2 desc, LPVOID context,
                                             LPDDENUMMODESCALLBACK2 callback) override;
  HRESULT STDMETHODCALLTYPE EnumSurfaces(DWORD, LPDDSURFACEDESC2, LPVOID,
                                         LPDDENUMSURFACESCALLBACK7) override;
  HRESULT STDMETHODCALLTYPE FlipToGDISurface() override;
  HRESULT STDMETHODCALLTYPE GetCaps(LPDDCAPS driverCaps, LPDDCAPS helCaps) override;
  HRESULT STDMETHODCALLTYPE GetDisplayMode(LPDDSURFACEDESC2 desc) override;
  HRESULT STDMETHODCALLTYPE GetFourCCCodes(LPDWORD count, LPDWORD codes) override;
  HRESULT STDMETHODCALLTYPE GetGDISurface(LPDIRECTDRAWSURFACE7* out) override;
  HRESULT STDMETHODCALLTYPE GetMonitorFrequency(LPDWORD out) override;
  HRESULT STDMETHODCALLTYPE GetScanLine(LPDWORD out) override;
  HRESULT STDMETHODCALLTYPE GetVerticalBlankStatus(LPBOOL out) override;
  HRESULT STDMETHODCALLTYPE Initialize(GUID*) override;
  HRESULT STDMETHODCALLTYPE RestoreDisplayMode() override;
  HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refresh,
                                           DWORD flags) override;
  HRESULT STDMETHODCALLTYPE WaitForVerticalBlank(DWORD flags, HANDLE event) override;
  HRESULT STDMETHODCALLTYPE GetAvailableVidMem(LPDDSCAPS2 caps, LPDWORD total,
                                               LPDWORD free) override;
  HRESULT STDMETHODCALLTYPE GetSurfaceFromDC(HDC, LPDIRECTDRAWSURFACE7*) override;
  HRESULT STDMETHODCALLTYPE RestoreAllSurfaces() override;
  HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override;
  HRESULT STDMETHODCALLTYPE GetDeviceIdentifier(LPDDDEVICEIDENTIFIER2, DWORD) override;
  HRESULT STDMETHODCALLTYPE StartModeTest(tagSIZE*, DWORD, DWORD) override;
  HRESULT STDMETHODCALLTYPE EvaluateMode(DWORD, DWORD*) override;

 private:
  enum class Level : uint8_t { None, Normal, Exclusive };
  HRESULT check(const char* call) const;
  HRESULT createPrimary(const DDSURFACEDESC2& desc, Surface** out);
  HRESULT createFlipChain(const DDSURFACEDESC2& desc, Surface** out);
  HRESULT createOffscreen(const DDSURFACEDESC2& desc, bool depth, Surface** out);
  HRESULT createTexture(const DDSURFACEDESC2& desc, Surface** out);
  void leaveExclusive();
  void fillCaps(DDCAPS& caps, bool emulation) const;

  size_t driverIndex_;
  ULONG refs_ = 1;
  ULONG children_ = 0;
  Level level_ = Level::None;
  HWND window_ = nullptr;
  uint32_t desktopChangesSeen_;
  Surface* primary_ = nullptr;
};

// The object behind an interface pointer of ours, or null.
DirectDraw* findDirectDraw(IDirectDraw7* object);

// Notes an unimplemented call once per name and answers DDERR_UNSUPPORTED.
HRESULT unsupported(const char* call);

}  // namespace kestrova::ddraw
