// GDI stock objects: the brushes, pens and fonts GetStockObject hands out, and what they are.
//
// Stock objects are fixed, never allocated and never deleted (DeleteObject on one succeeds and does
// nothing, as on Windows). Every font draws with the one default face (gdi_font.h).
// Deliberately not here: creating brushes, pens or fonts of one's own.
#pragma once

#include <windows.h>

namespace kestrova::gdi {

enum class StockKind : unsigned char { Brush, Pen, Font, Palette };

// The kind of a stock object, false when `object` is none of ours.
bool stockKind(HGDIOBJ object, StockKind* kind);
// The colour of a stock brush (hollow: false), for a window class background.
bool stockBrushColor(HGDIOBJ brush, COLORREF* color);

}  // namespace kestrova::gdi
