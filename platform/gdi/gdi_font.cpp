#include "gdi_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "../machine/machine.h"

namespace kestrova::gdi {

namespace {

// The em size that gives DejaVu Sans a line of about 16 pixels.
constexpr int kPixelSize = 14;

std::string& fontPath() {
  static std::string path = Font::kDefaultPath;
  return path;
}

// Windows-1252 bytes 0x80..0x9F as Unicode (0: unassigned); the rest are Latin-1.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

uint32_t unicodeOf(uint8_t code) {
  if (code >= 0x80 && code < 0xA0) return kCp1252High[code - 0x80] ? kCp1252High[code - 0x80] : '?';
  return code;
}

}  // namespace

Font& Font::standard() {
  static Font font;
  return font;
}

void Font::setPath(const std::string& path) {
  fontPath() = path;
  Font& f = standard();
  if (f.face_) FT_Done_Face(static_cast<FT_Face>(f.face_));
  f.face_ = nullptr;
  f.tried_ = false;
  f.ok_ = false;
  for (bool& r : f.rendered_) r = false;
  f.pool_.clear();
}

Font::~Font() {
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool Font::load() {
  tried_ = true;
  if (!library_) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
      machine().note(Note::font_engine_failed);
      return false;
    }
    library_ = lib;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(static_cast<FT_Library>(library_), fontPath().c_str(), 0, &face) != 0) {
    machine().note(Note::font_unreadable, {fontPath()});
    return false;
  }
  if (FT_Set_Pixel_Sizes(face, 0, kPixelSize) != 0) {
    FT_Done_Face(face);
    machine().note(Note::font_no_size, {fontPath()});
    return false;
  }
  face_ = face;
  ascent_ = int(face->size->metrics.ascender >> 6);
  lineHeight_ = int(face->size->metrics.height >> 6);
  pool_.reserve(256 * 64);
  // The printable ASCII characters are rendered now: a line that changes from frame to frame
  // (the frame rate) then meets no new glyph, and so no allocation, once the program runs.
  for (int code = 0x20; code < 0x7F; ++code) render(uint8_t(code));
  return true;
}

const Glyph* Font::glyph(uint8_t code) {
  if (!available()) return nullptr;
  if (!rendered_[code]) render(code);
  return &glyphs_[code];
}

void Font::render(uint8_t code) {
  rendered_[code] = true;
  Glyph& g = glyphs_[code];
  g = Glyph{};
  auto face = static_cast<FT_Face>(face_);
  if (FT_Load_Char(face, unicodeOf(code),
                   FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
    return;
  FT_GlyphSlot slot = face->glyph;
  g.advance = int16_t((slot->advance.x + 32) >> 6);
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO || bm.width == 0 || bm.rows == 0) return;
  g.left = int16_t(slot->bitmap_left);
  g.top = int16_t(slot->bitmap_top);
  g.width = int16_t(bm.width);
  g.rows = int16_t(bm.rows);
  g.offset = uint32_t(pool_.size());
  for (unsigned y = 0; y < bm.rows; ++y) {
    const uint8_t* row = bm.buffer + int(y) * bm.pitch;
    for (unsigned x = 0; x < bm.width; ++x) pool_.push_back((row[x >> 3] >> (7 - (x & 7))) & 1);
  }
  // Whoever reads a bitmap several bytes at a time may read this far past its last row.
  pool_.insert(pool_.end(), kBitmapSlack, 0);
}

}  // namespace kestrova::gdi
