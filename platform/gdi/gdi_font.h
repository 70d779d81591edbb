// The default GDI font: DejaVu Sans through FreeType, rendered monochrome (not antialiased), about
// 16 pixels a line, characters of the Windows-1252 code page.
//
// The printable ASCII glyphs are rendered when the face is loaded, the others the first time they
// are drawn, and all are kept, so that drawing a line again (the frame-rate overlay, every frame,
// its figures changing) allocates nothing and costs only the pixel writes. A
// missing or unreadable font file gives one note in the event log and no text, never a crash.
// Deliberately not here: other faces, sizes, styles, kerning.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrova::gdi {

struct Glyph {
  int16_t left = 0;  // from the pen position to the bitmap's first column
  int16_t top = 0;   // from the baseline up to the bitmap's first row
  int16_t width = 0;
  int16_t rows = 0;
  int16_t advance = 0;  // pen movement
  uint32_t offset = 0;  // of the bitmap (one byte per pixel, 0 or 1) in the font's pool
};

class Font {
 public:
  static Font& standard();
  // Where the face is read from; takes effect for the next load (tests use it before first use).
  static void setPath(const std::string& path);
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  // The face is loaded on first use, by whichever back end is built (FreeType, or the web build's
  // table).
  bool available() {
    if (!tried_) ok_ = load();
    return ok_;
  }
  int ascent() {  // baseline below the top of a line
    available();
    return ascent_;
  }
  int lineHeight() {
    available();
    return lineHeight_;
  }
  // Null when the font is not available.
  const Glyph* glyph(uint8_t code);
  // One byte per pixel, row after row, followed by kBitmapSlack bytes that may be read.
  const uint8_t* bitmap(const Glyph& g) const { return pool_.data() + g.offset; }
  static constexpr int kBitmapSlack = 16;

  ~Font();

 private:
  bool load();
  void render(uint8_t code);

  bool tried_ = false;
  bool ok_ = false;
  void* library_ = nullptr;
  void* face_ = nullptr;
  int ascent_ = 0;
  int lineHeight_ = 16;
  Glyph glyphs_[256];
  bool rendered_[256] = {};
  std::vector<uint8_t> pool_;
};

}  // namespace kestrova::gdi
