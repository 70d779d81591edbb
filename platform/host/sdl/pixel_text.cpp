/*
 * Draws and measures text with glyphs snapped to whole pixels. The three public functions share
 * one walk, so measured widths and spans agree with where glyphs are drawn. The walk keeps a
 * fractional pen and rounds only the position it hands out, so rounding errors do not add up along
 * a line.
 */
#include "pixel_text.h"

#include <cmath>
#include <cstring>

#include <imgui_internal.h>

namespace kestrova::sdl {

namespace {

// Walks the glyphs of [begin, end): calls visit(glyph, left) with each glyph's whole-pixel pen
// position from the text's start; returns the exact pen position after the last one.
template <typename Visit>
float walk(ImFont* font, float size, const char* begin, const char* end, Visit visit) {
  if (!end) end = begin + std::strlen(begin);
  const float scale = size / font->FontSize;
  float pen = 0;
  for (const char* s = begin; s < end;) {
    unsigned int c = static_cast<unsigned char>(*s);
    if (c < 0x80)
      ++s;
    else
      s += ImTextCharFromUtf8(&c, s, end);
    if (c == 0) break;
    const ImFontGlyph* glyph = font->FindGlyph(static_cast<ImWchar>(c));
    if (!glyph) continue;
    // With a scaled advance of 6.4, pens 0, 6.4 and 12.8 give glyphs at 0, 6 and 13. By now s is
    // past the character, which pixelTextSpan relies on.
    visit(*glyph, std::round(pen), scale, s);
    pen += glyph->AdvanceX * scale;
  }
  return pen;
}

}  // namespace

void drawPixelText(ImDrawList* draw, ImFont* font, float size, ImVec2 at, ImU32 colour,
                   const char* begin, const char* end) {
  const float x = std::round(at.x), y = std::round(at.y);
  walk(font, size, begin, end, [&](const ImFontGlyph& g, float left, float scale, const char*) {
    if (!g.Visible) return;
    ImVec2 a(x + left + std::round(g.X0 * scale), y + std::round(g.Y0 * scale));
    // The size is rounded apart from the position, so a glyph keeps its pixel size wherever it
    // falls.
    ImVec2 b(a.x + std::round((g.X1 - g.X0) * scale), a.y + std::round((g.Y1 - g.Y0) * scale));
    draw->PrimReserve(6, 4);
    draw->PrimRectUV(a, b, ImVec2(g.U0, g.V0), ImVec2(g.U1, g.V1), colour);
  });
}

float pixelTextWidth(ImFont* font, float size, const char* begin, const char* end) {
  return std::round(
      walk(font, size, begin, end, [](const ImFontGlyph&, float, float, const char*) {}));
}

PixelSpan pixelTextSpan(ImFont* font, float size, const char* begin, int from, int to) {
  PixelSpan span;
  bool started = false;
  walk(font, size, begin, begin + to,
       [&](const ImFontGlyph& g, float left, float scale, const char* next) {
         // Skips characters that end at or before from; one that from cuts through is included
         // whole.
         if (next - begin <= from) return;
         if (!started) span.left = left;
         started = true;
         float ink = left + std::round(g.X1 * scale);
         float advance = left + std::round(g.AdvanceX * scale);
         span.right = ink > advance ? ink : advance;
       });
  // No glyph in range, as when from equals to: a zero-width span at the rounded pen position
  // there.
  if (!started) span.left = span.right = pixelTextWidth(font, size, begin, begin + from);
  return span;
}

}  // namespace kestrova::sdl
