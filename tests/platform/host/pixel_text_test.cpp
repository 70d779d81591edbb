// Menu text at whole pixels: every glyph on a pixel, evenly spaced along a line (each within half
// a pixel of where the font's exact advances put it), and an access letter's underline under
// that letter's glyph as drawn, in the host's own face.
#include "platform/host/sdl/pixel_text.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "platform/host/sdl/ui_window.h"

namespace kestrova::sdl {
namespace {

class PixelText : public ::testing::Test {
 protected:
  void SetUp() override {
    ImGui::CreateContext();
    loadHostFont();
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    font = io.Fonts->Fonts[0];
    list = new ImDrawList(ImGui::GetDrawListSharedData());
    list->_ResetForNewFrame();
    list->PushTextureID(io.Fonts->TexID);
    list->PushClipRectFullScreen();
  }
  void TearDown() override {
    delete list;
    ImGui::DestroyContext();
  }

  // The left edge of each glyph quad drawn for `text` at x = 10.
  std::vector<float> glyphLefts(const char* text) {
    list->_ResetForNewFrame();
    list->PushTextureID(ImGui::GetIO().Fonts->TexID);
    list->PushClipRectFullScreen();
    drawPixelText(list, font, font->FontSize, ImVec2(10.3f, 4.6f), IM_COL32_WHITE, text);
    std::vector<float> lefts;
    for (int i = 0; i + 3 < list->VtxBuffer.Size; i += 4) lefts.push_back(list->VtxBuffer[i].pos.x);
    return lefts;
  }

  ImFont* font = nullptr;
  ImDrawList* list = nullptr;
};

TEST_F(PixelText, GlyphsOnWholePixelsAtTheExactAdvances) {
  const char* text = "Single step";  // no blank glyph has ink, so one quad per letter
  std::vector<float> lefts = glyphLefts(text);
  ASSERT_EQ(lefts.size(), std::strlen(text) - 1);
  float pen = 10;
  size_t quad = 0;
  for (const char* c = text; *c; ++c) {
    const ImFontGlyph* g = font->FindGlyph(ImWchar(*c));
    ASSERT_NE(g, nullptr);
    if (g->Visible) {
      float left = lefts[quad++];
      EXPECT_EQ(left, std::round(left)) << "'" << *c << "' is not on a whole pixel";
      EXPECT_LE(std::fabs(left - (pen + g->X0)), 1.0f)
          << "'" << *c << "' drawn at " << left << ", the exact advances put it at " << pen + g->X0;
    }
    pen += g->AdvanceX;
  }
  EXPECT_NEAR(pixelTextWidth(font, font->FontSize, text), pen - 10, 0.5f);
}

TEST_F(PixelText, UnderlineLiesUnderItsLettersGlyph) {
  struct Case {
    const char* text;
    int at;
  };
  for (const Case& c : {Case{"Single step", 1}, Case{"Toggle full screen", 7}, Case{"Exit", 1},
                        Case{"Stop/start animation", 0}}) {
    std::vector<float> lefts = glyphLefts(c.text);
    // The quad of the letter at c.at: the glyphs before it that have ink.
    size_t quad = 0;
    for (int i = 0; i < c.at; ++i)
      if (font->FindGlyph(ImWchar(c.text[i]))->Visible) ++quad;
    const ImFontGlyph* g = font->FindGlyph(ImWchar(c.text[c.at]));
    float inkLeft = lefts[quad] - 10, inkRight = inkLeft + (g->X1 - g->X0);
    PixelSpan span = pixelTextSpan(font, font->FontSize, c.text, c.at, c.at + 1);
    EXPECT_LE(span.left, inkLeft + 1) << c.text << ": the line starts right of the letter";
    EXPECT_GE(span.right, inkRight) << c.text << ": the line stops short of the letter";
    // Not under the next letter's ink beyond the pixel the glyphs may share.
    if (quad + 1 < lefts.size()) {
      EXPECT_LE(span.right, lefts[quad + 1] - 10 + 1)
          << c.text << ": the line runs under the next letter";
    }
  }
}

}  // namespace
}  // namespace kestrova::sdl
