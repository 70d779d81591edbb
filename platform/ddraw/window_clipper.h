// IDirectDrawClipper: clips Blt to a window's client area (SetHWnd).
//
// A clipper made by IDirectDraw7::CreateClipper counts among that object's children (its Release
// total); one made by DirectDrawCreateClipper belongs to no DirectDraw object. A surface that was
// given the clipper (SetClipper) holds a reference until it dies.
// Deliberately not here: clip lists (SetClipList, GetClipList answer unsupported).
#pragma once

#include <ddraw.h>

#include "../machine/pixels.h"

namespace kestrova::ddraw {

class DirectDraw;

class WindowClipper final : public IDirectDrawClipper {
 public:
  explicit WindowClipper(DirectDraw* owner);
  ~WindowClipper();

  HWND window() const { return window_; }
  // The window's client area in screen coordinates; false when there is no window (or it is gone).
  bool clientArea(IntRect* out) const;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE GetClipList(LPRECT, _RGNDATA*, LPDWORD) override;
  HRESULT STDMETHODCALLTYPE GetHWnd(HWND* out) override;
  HRESULT STDMETHODCALLTYPE Initialize(LPDIRECTDRAW, DWORD) override;
  HRESULT STDMETHODCALLTYPE IsClipListChanged(BOOL* out) override;
  HRESULT STDMETHODCALLTYPE SetClipList(_RGNDATA*, DWORD) override;
  HRESULT STDMETHODCALLTYPE SetHWnd(DWORD flags, HWND window) override;

 private:
  DirectDraw* owner_;
  ULONG refs_ = 1;
  HWND window_ = nullptr;
};

// The clipper behind an interface pointer of ours, or null.
WindowClipper* findClipper(IDirectDrawClipper* clipper);

}  // namespace kestrova::ddraw
