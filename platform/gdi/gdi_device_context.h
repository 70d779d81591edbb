// GDI device contexts that draw into pixel memory: what IDirectDrawSurface7::GetDC hands out.
//
// A surface owns one DeviceContext for its whole life (created on its first GetDC, so that later
// frames allocate nothing). beginDrawing points it at the surface's pixels with the default state
// (black text on an opaque white background, the system font) and returns its HDC; endDrawing
// (ReleaseDC) makes the handle refuse further drawing. GDI calls accept only handles of contexts
// that are drawing (fromHandle); anything else fails as Windows fails on a bad handle.
// Deliberately not here: window device contexts (BeginPaint belongs to the window system).
#pragma once

#include <windows.h>

#include <cstdint>

#include "../machine/pixels.h"

namespace kestrova::gdi {

struct DeviceContext {
  PixelBuffer target;
  bool drawing = false;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  HGDIOBJ font = nullptr;
  uint32_t textPixel = 0;  // textColor and bkColor in the target's format
  uint32_t bkPixel = 0;
};

DeviceContext* createDeviceContext();
void destroyDeviceContext(DeviceContext* dc);

HDC beginDrawing(DeviceContext* dc, const PixelBuffer& target);
void endDrawing(DeviceContext* dc);

// The drawing context behind `hdc`, or null.
DeviceContext* fromHandle(HDC hdc);

}  // namespace kestrova::gdi
