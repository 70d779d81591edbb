// GDI text on a device context from IDirectDrawSurface7::GetDC: colours, background mode, and
// ExtTextOutA / TextOutA / GetTextExtentPoint32A with the default font (gdi_font.h).
//
// Text is placed as GDI's default alignment places it: (x, y) is the top-left corner of the line's
// cell; the baseline lies the font's ascent below y. Everything is clipped to the surface (and to
// the rectangle with ETO_CLIPPED). An OPAQUE background fills the cell behind the text.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "../machine/pixels.h"
#include "gdi_device_context.h"
#include "gdi_font.h"

namespace {

using kestrova::fillRect;
using kestrova::fillSpan;
using kestrova::IntRect;
using kestrova::packColorref;
using kestrova::PixelBuffer;
using kestrova::gdi::DeviceContext;
using kestrova::gdi::Font;
using kestrova::gdi::Glyph;

IntRect clipTo(const IntRect& a, const IntRect& b) {
  IntRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// A glyph's rows on a 2- or 4-byte target, sixteen bytes of pixels at a time: the bitmap's bytes
// widened into lane masks (inside the box only), the text colour blended in under them, without a
// branch on the bitmap (whose pattern no predictor learns). Pixels at the very end of a row go one
// by one, so that nothing past the row is touched.
template <typename T>
void drawGlyphPixels(const PixelBuffer& target, const uint8_t* bits, int32_t pitch, int32_t x0,
                     int32_t y0, const IntRect& box, T pixel) {
  static_assert(sizeof(T) == 2 || sizeof(T) == 4);
  constexpr int32_t kLanes = 16 / sizeof(T);
  static_assert(kLanes <= Font::kBitmapSlack);
  const __m128i zero = _mm_setzero_si128();
  const __m128i colour =
      sizeof(T) == 2 ? _mm_set1_epi16(int16_t(pixel)) : _mm_set1_epi32(int32_t(pixel));
  const __m128i lane =
      sizeof(T) == 2 ? _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7) : _mm_setr_epi32(0, 1, 2, 3);
  for (int32_t y = box.top; y < box.bottom; ++y) {
    const uint8_t* row = bits + intptr_t(y - y0) * pitch - x0;
    uint8_t* out = target.row(y);
    int32_t x = box.left;
    for (; x < box.right && x + kLanes <= target.width; x += kLanes) {
      __m128i ink;
      if constexpr (sizeof(T) == 2) {
        ink = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + x)), zero);
        ink = _mm_and_si128(_mm_cmpgt_epi16(ink, zero),
                            _mm_cmpgt_epi16(_mm_set1_epi16(int16_t(box.right - x)), lane));
      } else {
        int32_t four;
        std::memcpy(&four, row + x, sizeof four);
        ink = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero);
        ink = _mm_and_si128(_mm_cmpgt_epi32(ink, zero),
                            _mm_cmpgt_epi32(_mm_set1_epi32(box.right - x), lane));
      }
      __m128i* at = reinterpret_cast<__m128i*>(out + intptr_t(x) * sizeof(T));
      const __m128i old = _mm_loadu_si128(at);
      _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(ink, colour), _mm_andnot_si128(ink, old)));
    }
    for (; x < box.right; ++x) {
      T old;
      std::memcpy(&old, out + intptr_t(x) * sizeof(T), sizeof(T));
      const T value = row[x] ? pixel : old;
      std::memcpy(out + intptr_t(x) * sizeof(T), &value, sizeof(T));
    }
  }
}

void drawGlyph(const DeviceContext& dc, Font& font, const Glyph& g, int32_t penX, int32_t baseline,
               const IntRect& clip) {
  int32_t x0 = penX + g.left, y0 = baseline - g.top;
  IntRect box = clipTo(IntRect{x0, y0, x0 + g.width, y0 + g.rows}, clip);
  if (box.right <= box.left || box.bottom <= box.top) return;
  const uint8_t* bits = font.bitmap(g);
  switch (kestrova::bytesPerPixel(dc.target.format)) {
    case 2:
      return drawGlyphPixels<uint16_t>(dc.target, bits, g.width, x0, y0, box,
                                       uint16_t(dc.textPixel));
    case 4:
      return drawGlyphPixels<uint32_t>(dc.target, bits, g.width, x0, y0, box, dc.textPixel);
    default:
      break;
  }
  for (int32_t y = box.top; y < box.bottom; ++y) {
    const uint8_t* row = bits + intptr_t(y - y0) * g.width - x0;
    for (int32_t x = box.left; x < box.right; ++x)
      if (row[x]) fillSpan(dc.target, x, y, 1, dc.textPixel);
  }
}

// The width of `count` characters with the font's advances (or the caller's, `dx`).
int32_t textWidth(Font& font, const char* text, size_t count, const INT* dx) {
  int64_t width = 0;
  for (size_t i = 0; i < count; ++i) {
    if (dx) {
      width += dx[i];
    } else if (const Glyph* g = font.glyph(uint8_t(text[i]))) {
      width += g->advance;
    }
  }
  return int32_t(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX));
}

}  // namespace

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
  DeviceContext* dc = kestrova::gdi::fromHandle(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF previous = dc->textColor;
  dc->textColor = color & 0xFFFFFF;
  dc->textPixel = packColorref(dc->target.format, dc->textColor);
  return previous;
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
  DeviceContext* dc = kestrova::gdi::fromHandle(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF previous = dc->bkColor;
  dc->bkColor = color & 0xFFFFFF;
  dc->bkPixel = packColorref(dc->target.format, dc->bkColor);
  return previous;
}

int WINAPI SetBkMode(HDC hdc, int mode) {
  DeviceContext* dc = kestrova::gdi::fromHandle(hdc);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int previous = dc->bkMode;
  dc->bkMode = mode;
  return previous;
}

BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR text,
                        UINT c, const INT* lpDx) {
  DeviceContext* dc = kestrova::gdi::fromHandle(hdc);
  if (!dc || (c > 0 && !text)) return FALSE;
  const PixelBuffer& target = dc->target;
  IntRect clip{0, 0, target.width, target.height};
  if (lprect) {
    IntRect r{lprect->left, lprect->top, lprect->right, lprect->bottom};
    if (options & ETO_OPAQUE) fillRect(target, clipTo(r, clip), dc->bkPixel);
    if (options & ETO_CLIPPED) clip = clipTo(r, clip);
  }
  if (c == 0) return TRUE;
  Font& font = Font::standard();
  if (!font.available()) return FALSE;

  // Nothing of a line wholly outside the clip can show (and far-off coordinates cannot overflow).
  if (x >= clip.right || y >= clip.bottom || int64_t(y) + font.lineHeight() <= clip.top)
    return TRUE;
  int32_t baseline = y + font.ascent();
  if (dc->bkMode == OPAQUE) {
    int64_t right = std::min<int64_t>(int64_t(x) + textWidth(font, text, c, lpDx), clip.right);
    if (right > x)
      fillRect(target, clipTo(IntRect{x, y, int32_t(right), y + font.lineHeight()}, clip),
               dc->bkPixel);
  }
  int64_t pen = x;
  for (UINT i = 0; i < c; ++i) {
    const Glyph* g = font.glyph(uint8_t(text[i]));
    if (!g) break;
    if (pen > clip.right) break;
    if (pen + g->left + g->width > clip.left)
      drawGlyph(*dc, font, *g, int32_t(pen), baseline, clip);
    pen += lpDx ? lpDx[i] : g->advance;
  }
  return TRUE;
}

BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR text, int c) {
  if (c < 0) return FALSE;
  return ExtTextOutA(hdc, x, y, 0, nullptr, text, UINT(c), nullptr);
}

BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR text, int c, LPSIZE size) {
  DeviceContext* dc = kestrova::gdi::fromHandle(hdc);
  if (!dc || !size || c < 0 || (c > 0 && !text)) return FALSE;
  Font& font = Font::standard();
  if (!font.available()) return FALSE;
  size->cx = textWidth(font, text, size_t(c), nullptr);
  size->cy = font.lineHeight();
  return TRUE;
}
