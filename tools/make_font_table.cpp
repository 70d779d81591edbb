// make_font_table OUT: writes the font table of builds without FreeType (the browser build's,
// platform/gdi/font_table/font_table.cpp) from the default GDI font as this native build renders
// it, glyph by glyph, so that the page draws every character pixel for pixel as the native program
// does. tests/web checks that the committed table is the one this writes.
#include <cstdio>
#include <string>

#include "platform/gdi/gdi_font.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_font_table OUT.cpp\n");
    return 2;
  }
  kestrova::gdi::Font& font = kestrova::gdi::Font::standard();
  if (!font.available()) {
    std::fprintf(stderr, "make_font_table: the default font cannot be loaded\n");
    return 1;
  }
  std::string glyphs, bits;
  uint32_t bit = 0;
  uint8_t byte = 0;
  int bytesOnLine = 0;
  auto putBit = [&](int value) {
    byte = uint8_t(byte | (value ? 0x80 >> (bit % 8) : 0));
    if (++bit % 8 == 0) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02x,", byte);
      bits += bytesOnLine == 0 ? "    " : " ";
      bits += hex;
      if (++bytesOnLine == 16) {
        bits += "\n";
        bytesOnLine = 0;
      }
      byte = 0;
    }
  };
  for (int code = 0; code < 256; ++code) {
    const kestrova::gdi::Glyph* g = font.glyph(uint8_t(code));
    char line[128];
    std::snprintf(line, sizeof line, "    {%d, %d, %d, %d, %d, %u},  // %d\n", g->left, g->top,
                  g->width, g->rows, g->advance, bit, code);
    glyphs += line;
    const uint8_t* pixels = font.bitmap(*g);
    for (int i = 0; i < g->width * g->rows; ++i) putBit(pixels[i]);
  }
  const uint32_t count = bit;
  while (bit % 8) putBit(0);
  if (bytesOnLine) bits += "\n";

  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::fprintf(stderr, "make_font_table: %s cannot be written\n", argv[1]);
    return 1;
  }
  std::fprintf(out,
               "// Made by tools/make_font_table from the default font as the native build renders "
               "it. Do not edit.\n"
               "// clang-format off\n"
               "#include \"font_table.h\"\n\n"
               "namespace kestrova::gdi {\n\n"
               "const int32_t kFontAscent = %d;\n"
               "const int32_t kFontLineHeight = %d;\n\n"
               "const FontTableGlyph kFontGlyphs[256] = {\n%s};\n\n"
               "const uint32_t kFontBitCount = %u;\n"
               "const uint8_t kFontBits[] = {\n%s};\n\n"
               "}  // namespace kestrova::gdi\n",
               font.ascent(), font.lineHeight(), glyphs.c_str(), count, bits.c_str());
  return std::fclose(out) == 0 ? 0 : 1;
}
