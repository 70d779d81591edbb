// Flip and Blt: the two ways a frame reaches the screen, and Blt's other uses (copies between
// surfaces, colour and depth fills).
//
// Flip swaps the memory of the chain's front and back buffers (and of the left-eye pair) and shows
// the front: a presented frame of the whole display. Blt to a primary copies into the display
// memory, clipped to the window of the primary's clipper: a presented frame of the window's client
// area. Same-size copies between surfaces of one format are row copies; anything else goes pixel by
// pixel (nearest-neighbour stretch, format conversion).
#include <algorithm>
#include <cstring>

#include "../machine/machine.h"
#include "window_clipper.h"
#include "direct_draw.h"
#include "pixel_format.h"
#include "surface.h"

namespace kestrova::ddraw {

namespace {

constexpr DWORD kFlipFlags = DDFLIP_WAIT | DDFLIP_EVEN | DDFLIP_ODD | DDFLIP_NOVSYNC |
                             DDFLIP_STEREO | DDFLIP_DONOTWAIT | 0x0F000000u;
constexpr DWORD kBltFlags =
    DDBLT_WAIT | DDBLT_ASYNC | DDBLT_DONOTWAIT | DDBLT_COLORFILL | DDBLT_DEPTHFILL;

IntRect intersect(const IntRect& a, const IntRect& b) {
  IntRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

bool emptyRect(const IntRect& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

IntRect fromRect(const RECT& r) {
  return IntRect{r.left, r.top, r.right, r.bottom};
}

bool inside(const IntRect& r, const PixelBuffer& b) {
  return r.left >= 0 && r.top >= 0 && r.right <= b.width && r.bottom <= b.height && !emptyRect(r);
}

uint32_t readPixel(const PixelBuffer& b, int32_t x, int32_t y) {
  const uint8_t* p = b.row(y) + intptr_t(x) * bytesPerPixel(b.format);
  uint32_t v = 0;
  std::memcpy(&v, p, size_t(bytesPerPixel(b.format)));
  return v;
}

void writePixel(const PixelBuffer& b, int32_t x, int32_t y, uint32_t v) {
  uint8_t* p = b.row(y) + intptr_t(x) * bytesPerPixel(b.format);
  std::memcpy(p, &v, size_t(bytesPerPixel(b.format)));
}

// Copies `src` (in `from`) to `dst` (in `to`); `clip` is the part of `dst` that may be written.
void copyArea(const PixelBuffer& from, const IntRect& src, const PixelBuffer& to,
              const IntRect& dst, const IntRect& clip) {
  IntRect visible = intersect(dst, clip);
  if (emptyRect(visible)) return;
  int32_t sw = src.width(), sh = src.height(), dw = dst.width(), dh = dst.height();
  int bpp = bytesPerPixel(to.format);
  if (sw == dw && sh == dh && from.format == to.format) {
    size_t bytes = size_t(visible.width()) * size_t(bpp);
    for (int32_t y = visible.top; y < visible.bottom; ++y) {
      int32_t sy = src.top + (y - dst.top);
      int32_t sx = src.left + (visible.left - dst.left);
      std::memmove(to.row(y) + intptr_t(visible.left) * bpp, from.row(sy) + intptr_t(sx) * bpp,
                   bytes);
    }
    return;
  }
  bool convert = from.format != to.format;
  for (int32_t y = visible.top; y < visible.bottom; ++y) {
    int32_t sy = src.top + int32_t(int64_t(y - dst.top) * sh / dh);
    for (int32_t x = visible.left; x < visible.right; ++x) {
      int32_t sx = src.left + int32_t(int64_t(x - dst.left) * sw / dw);
      if (convert) {
        uint32_t rgb = readRgb(from, sx, sy);
        writePixel(to, x, y,
                   packRgb(to.format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF,
                           GreyRounding::Nearest));
      } else {
        writePixel(to, x, y, readPixel(from, sx, sy));
      }
    }
  }
}

}  // namespace

HRESULT Surface::Flip(LPDIRECTDRAWSURFACE7 targetOverride, DWORD flags) {
  if (HRESULT hr = check("IDirectDrawSurface7::Flip")) return hr;
  if (!alive()) return DDERR_INVALIDOBJECT;
  if (role_ != SurfaceRole::Front || !back_) return DDERR_NOTFLIPPABLE;
  if (flags & ~kFlipFlags) return DDERR_INVALIDPARAMS;
  if (targetOverride && findSurface(targetOverride) != back_) return DDERR_INVALIDPARAMS;
  bool stereo = frontLeft_ && backLeft_;
  if ((flags & DDFLIP_STEREO) && !stereo) return DDERR_INVALIDPARAMS;
  Surface* chain[] = {this, back_, frontLeft_, backLeft_};
  for (Surface* s : chain)
    if (s && s->lost_) return DDERR_SURFACELOST;
  if (!owner_->exclusive()) return DDERR_NOEXCLUSIVEMODE;
  for (Surface* s : chain)
    if (s && s->busy()) return DDERR_SURFACEBUSY;
  swapMemory(back_);
  if (stereo) frontLeft_->swapMemory(backLeft_);
  PresentedFrame frame;
  frame.screen = pixels();
  frame.visible = IntRect{0, 0, width_, height_};
  frame.fullscreen = true;
  machine().host->framePresented(frame);
  return DD_OK;
}

HRESULT Surface::Blt(LPRECT destRect, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect, DWORD flags,
                     LPDDBLTFX fx) {
  if (HRESULT hr = check("IDirectDrawSurface7::Blt")) return hr;
  if (!alive()) return DDERR_INVALIDOBJECT;
  if (flags & ~kBltFlags)
    return unsupported("IDirectDrawSurface7::Blt with raster operations, keys or effects");
  if (lost_) return DDERR_SURFACELOST;
  if (busy()) return DDERR_SURFACEBUSY;
  PixelBuffer to = pixels();
  if (to.empty()) return DDERR_SURFACELOST;
  IntRect bounds{0, 0, to.width, to.height};

  // The part of the destination that may be written: the surface, and the clipper's window.
  IntRect clip = bounds;
  IntRect window;
  bool windowed = clipper_ && clipper_->clientArea(&window);
  if (windowed) clip = intersect(clip, window);
  IntRect dst = destRect ? fromRect(*destRect) : bounds;
  if (destRect && !clipper_ && !inside(dst, to)) return DDERR_INVALIDRECT;
  if (emptyRect(dst)) return DDERR_INVALIDRECT;

  if (flags & (DDBLT_COLORFILL | DDBLT_DEPTHFILL)) {
    if (source || !fx || fx->dwSize != sizeof(DDBLTFX)) return DDERR_INVALIDPARAMS;
    bool depthFill = flags & DDBLT_DEPTHFILL;
    if (depthFill != isDepthFormat(format_)) return DDERR_INVALIDPARAMS;
    uint32_t value = depthFill ? fx->dwFillDepth : fx->dwFillColor;
    IntRect area = intersect(dst, clip);
    fillRect(to, area, value);
    return DD_OK;
  }

  Surface* src = findSurface(source);
  if (!src) return DDERR_INVALIDPARAMS;
  if (!src->alive()) return DDERR_INVALIDOBJECT;
  if (src->lost_) return DDERR_SURFACELOST;
  if (src->busy()) return DDERR_SURFACEBUSY;
  if (isDepthFormat(format_) || isDepthFormat(src->format_)) return DDERR_INVALIDPARAMS;
  PixelBuffer from = src->pixels();
  IntRect srcArea = sourceRect ? fromRect(*sourceRect) : IntRect{0, 0, from.width, from.height};
  if (!inside(srcArea, from)) return DDERR_INVALIDRECT;

  copyArea(from, srcArea, to, dst, clip);

  if (viewsDisplay_) {
    PresentedFrame frame;
    frame.screen = to;
    frame.fullscreen = owner_->exclusive();
    frame.visible = frame.fullscreen ? bounds : intersect(windowed ? window : dst, bounds);
    machine().host->framePresented(frame);
  }
  return DD_OK;
}

}  // namespace kestrova::ddraw
