/*
 * Answers the stock object calls from one constant table, in which an entry's address serves as
 * its handle. GetStockObject turns a number into such an address, and find turns an address back
 * into its entry. SelectObject and DeleteObject go through stockKind, so they refuse a handle that
 * is not from the table.
 */
#include "gdi_objects.h"

#include "gdi_device_context.h"

namespace kestrova::gdi {

namespace {

struct StockObject {
  int index;
  StockKind kind;
  bool solid;
  COLORREF color;
};

// Indexed by the GetStockObject number; 9 is not a stock object.
const StockObject kStock[] = {
    {WHITE_BRUSH, StockKind::Brush, true, 0xFFFFFF},
    {LTGRAY_BRUSH, StockKind::Brush, true, 0xC0C0C0},
    {GRAY_BRUSH, StockKind::Brush, true, 0x808080},
    {DKGRAY_BRUSH, StockKind::Brush, true, 0x404040},
    {BLACK_BRUSH, StockKind::Brush, true, 0x000000},
    {NULL_BRUSH, StockKind::Brush, false, 0},
    {WHITE_PEN, StockKind::Pen, true, 0xFFFFFF},
    {BLACK_PEN, StockKind::Pen, true, 0x000000},
    {NULL_PEN, StockKind::Pen, false, 0},
    {-1, StockKind::Brush, false, 0},
    {OEM_FIXED_FONT, StockKind::Font, false, 0},
    {ANSI_FIXED_FONT, StockKind::Font, false, 0},
    {ANSI_VAR_FONT, StockKind::Font, false, 0},
    {SYSTEM_FONT, StockKind::Font, false, 0},
    {DEVICE_DEFAULT_FONT, StockKind::Font, false, 0},
    {DEFAULT_PALETTE, StockKind::Palette, false, 0},
    {SYSTEM_FIXED_FONT, StockKind::Font, false, 0},
    {DEFAULT_GUI_FONT, StockKind::Font, false, 0},
    {DC_BRUSH, StockKind::Brush, true, 0xFFFFFF},
    {DC_PEN, StockKind::Pen, true, 0x000000},
};
constexpr int kStockCount = int(sizeof kStock / sizeof kStock[0]);

const StockObject* find(HGDIOBJ object) {
  auto at = reinterpret_cast<uintptr_t>(object);
  auto first = reinterpret_cast<uintptr_t>(&kStock[0]);
  // The handle is tested as a plain number before it is used as a pointer: it must lie in the
  // table and at the start of an entry. With 12-byte entries, offset 24 is entry 2, while offset
  // 30 gives null.
  if (at < first || at >= first + sizeof kStock || (at - first) % sizeof(StockObject) != 0)
    return nullptr;
  const StockObject* p = &kStock[(at - first) / sizeof(StockObject)];
  // The placeholder at 9 has a valid address but counts as no object.
  return p->index < 0 ? nullptr : p;
}

}  // namespace

bool stockKind(HGDIOBJ object, StockKind* kind) {
  const StockObject* s = find(object);
  if (!s) return false;
  if (kind) *kind = s->kind;
  return true;
}

bool stockBrushColor(HGDIOBJ brush, COLORREF* color) {
  const StockObject* s = find(brush);
  // NULL_BRUSH is a brush but not solid, so it fails here and leaves *color unwritten.
  if (!s || s->kind != StockKind::Brush || !s->solid) return false;
  if (color) *color = s->color;
  return true;
}

}  // namespace kestrova::gdi

HGDIOBJ WINAPI GetStockObject(int i) {
  using namespace kestrova::gdi;
  if (i < 0 || i >= kStockCount || kStock[i].index < 0) return nullptr;
  return const_cast<StockObject*>(&kStock[i]);
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
  using namespace kestrova::gdi;
  DeviceContext* dc = fromHandle(hdc);
  StockKind kind;
  // kind is set only when stockKind succeeds, so the switch never reads it unset.
  if (!dc || !stockKind(h, &kind)) return nullptr;
  // Only the font matters for what a context draws here; brushes and pens are accepted and the
  // previous selection of their kind is the stock default.
  switch (kind) {
    case StockKind::Font: {
      // Handed back so that the caller can select the old font again later.
      HGDIOBJ previous = dc->font;
      dc->font = h;
      return previous;
    }
    case StockKind::Brush:
      return GetStockObject(WHITE_BRUSH);
    case StockKind::Pen:
      return GetStockObject(BLACK_PEN);
    // Selecting a palette gives the same null as a bad handle.
    case StockKind::Palette:
      return nullptr;
  }
  return nullptr;
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
  return kestrova::gdi::stockKind(ho, nullptr) ? TRUE : FALSE;
}
