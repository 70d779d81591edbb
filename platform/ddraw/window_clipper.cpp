/*
 * Ties a clipper to a window and works out the screen rectangle that Blt may write. SetHWnd stores
 * the window, and clientArea asks for its position anew on each call, so a moved window is
 * followed without any notice. Each clipper joins the common list in its constructor and leaves it
 * in its destructor, which Release triggers at zero references; findClipper relies on that list.
 */
#include "window_clipper.h"

#include <algorithm>

#include "../machine/machine.h"
#include "direct_draw.h"
#include "screen.h"

namespace kestrova::ddraw {

WindowClipper::WindowClipper(DirectDraw* owner) : owner_(owner) {
  state().clippers.push_back(this);
  if (owner_) owner_->childBorn();
}

WindowClipper::~WindowClipper() {
  auto& list = state().clippers;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (owner_) owner_->childGone();
}

// Compares addresses only and does not dereference the argument, so a foreign pointer simply
// yields null.
WindowClipper* findClipper(IDirectDrawClipper* clipper) {
  if (!clipper) return nullptr;
  for (WindowClipper* c : state().clippers)
    if (static_cast<IDirectDrawClipper*>(c) == clipper) return c;
  return nullptr;
}

// A 640 x 480 client area whose corner is at (100, 50) on the screen gives {100, 50, 740, 530}.
// *out is written only on success.
bool WindowClipper::clientArea(IntRect* out) const {
  if (!window_ || !IsWindow(window_)) return false;
  RECT client;
  if (!GetClientRect(window_, &client)) return false;
  POINT topLeft{client.left, client.top};
  POINT bottomRight{client.right, client.bottom};
  ClientToScreen(window_, &topLeft);
  ClientToScreen(window_, &bottomRight);
  *out = IntRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  return true;
}

HRESULT WindowClipper::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return DDERR_INVALIDPARAMS;
  if (riid == IID_IUnknown || riid == IID_IDirectDrawClipper) {
    *ppv = static_cast<IDirectDrawClipper*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG WindowClipper::AddRef() {
  return ++refs_;
}

ULONG WindowClipper::Release() {
  if (refs_ == 0) return 0;
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT WindowClipper::GetClipList(LPRECT, _RGNDATA*, LPDWORD) {
  return unsupported("IDirectDrawClipper::GetClipList");
}

HRESULT WindowClipper::GetHWnd(HWND* out) {
  if (HRESULT hr = machine().faults.check("IDirectDrawClipper::GetHWnd")) return hr;
  if (!out) return DDERR_INVALIDPARAMS;
  *out = window_;
  return DD_OK;
}

HRESULT WindowClipper::Initialize(LPDIRECTDRAW, DWORD) {
  return DDERR_ALREADYINITIALIZED;
}

HRESULT WindowClipper::IsClipListChanged(BOOL*) {
  return unsupported("IDirectDrawClipper::IsClipListChanged");
}

HRESULT WindowClipper::SetClipList(_RGNDATA*, DWORD) {
  return unsupported("IDirectDrawClipper::SetClipList");
}

// A null window is accepted and detaches the clipper: clientArea then returns false and Blt clips
// to the surface alone. The window may be destroyed later, so clientArea repeats the IsWindow
// test.
HRESULT WindowClipper::SetHWnd(DWORD flags, HWND window) {
  if (HRESULT hr = machine().faults.check("IDirectDrawClipper::SetHWnd")) return hr;
  if (flags != 0) return DDERR_INVALIDPARAMS;
  if (window && !IsWindow(window)) return DDERR_INVALIDPARAMS;
  window_ = window;
  return DD_OK;
}

}  // namespace kestrova::ddraw
