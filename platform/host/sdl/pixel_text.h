// Text at whole pixels for the host's menus: each glyph at the pen's place rounded to a pixel,
// the pen moving on by the font's exact advances, so that letters are evenly spaced and sharp
// (the software renderer copies a glyph's pixels without smoothing: a glyph at a fractional place
// lands a pixel early or late, and rounding each advance instead adds up the error along a word).
// The same layout measures the text and places an access letter's underline under its glyph.
//
// Use: with the host's font (loaded without horizontal oversampling, so that glyphs are whole
// pixels), drawPixelText(draw, font, size, at, colour, text) in place of ImDrawList::AddText;
// pixelTextWidth(...) for its width; pixelTextSpan(...) for where character [from, to) lies.
#pragma once

#include <imgui.h>

namespace kestrova::sdl {

// The left and right of a run of text, in pixels from the text's start.
struct PixelSpan {
  float left = 0, right = 0;
};

void drawPixelText(ImDrawList* draw, ImFont* font, float size, ImVec2 at, ImU32 colour,
                   const char* begin, const char* end = nullptr);
float pixelTextWidth(ImFont* font, float size, const char* begin, const char* end = nullptr);
// Where the characters of [begin + from, begin + to) are drawn: from the first one's pen
// position to the last one's ink or advance, whichever reaches further.
PixelSpan pixelTextSpan(ImFont* font, float size, const char* begin, int from, int to);

}  // namespace kestrova::sdl
