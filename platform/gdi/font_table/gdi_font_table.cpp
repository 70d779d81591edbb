// The default GDI font in the browser build: gdi::Font served from the table the native build's
// FreeType made (font_table.cpp), so text has the same pixels as in the native program. Every
// glyph is unpacked when the font is first used; there is no font file to read, so setPath has
// nothing to change here.
#include "../gdi_font.h"
#include "font_table.h"

namespace kestrova::gdi {

Font& Font::standard() {
  static Font font;
  return font;
}

void Font::setPath(const std::string&) {}

Font::~Font() = default;

bool Font::load() {
  tried_ = true;
  ascent_ = kFontAscent;
  lineHeight_ = kFontLineHeight;
  pool_.clear();
  for (int code = 0; code < 256; ++code) {
    const FontTableGlyph& t = kFontGlyphs[code];
    Glyph& g = glyphs_[code];
    g = Glyph{t.left, t.top, t.width, t.rows, t.advance, 0};
    rendered_[code] = true;
    if (t.width <= 0 || t.rows <= 0) continue;
    g.offset = uint32_t(pool_.size());
    for (uint32_t i = 0, n = uint32_t(t.width) * uint32_t(t.rows); i < n; ++i) {
      uint32_t bit = t.bit + i;
      pool_.push_back((kFontBits[bit / 8] >> (7 - bit % 8)) & 1);
    }
    // Whoever reads a bitmap several bytes at a time may read this far past its last row.
    pool_.insert(pool_.end(), kBitmapSlack, 0);
  }
  return true;
}

const Glyph* Font::glyph(uint8_t code) {
  if (!available()) return nullptr;
  return &glyphs_[code];
}

void Font::render(uint8_t) {}

}  // namespace kestrova::gdi
