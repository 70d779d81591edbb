// The default GDI font for the browser build: the glyphs of DejaVu Sans exactly as the native
// build's FreeType renders them (monochrome, about 16 pixels a line, Windows-1252), made by
// tools/make_font_table into font_table.cpp. gdi_font_table.cpp serves them through gdi::Font.
#pragma once

#include <cstdint>

namespace kestrova::gdi {

struct FontTableGlyph {
  int16_t left, top, width, rows, advance;
  uint32_t bit;  // where the glyph's pixels begin in kFontBits, row after row, one bit each
};

extern const int32_t kFontAscent;
extern const int32_t kFontLineHeight;
extern const FontTableGlyph kFontGlyphs[256];
extern const uint8_t kFontBits[];  // most significant bit first
extern const uint32_t kFontBitCount;

}  // namespace kestrova::gdi
