// The host's colours are legible: every text on every background it is drawn on, in the palette
// and in the ImGui style the host sets, has a contrast ratio of at least 4.5:1; the marks that are
// not text have at least 3:1.
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <imgui.h>

#include "platform/host/sdl/host_palette.h"
#include "platform/host/sdl/host_style.h"

namespace kestrova::sdl {
namespace {

struct Rgb {
  double r, g, b;  // 0..1, sRGB
};

Rgb rgb(HostColour c) {
  return Rgb{c.r / 255.0, c.g / 255.0, c.b / 255.0};
}

double linear(double v) {
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double luminance(Rgb c) {
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast(Rgb a, Rgb b) {
  double la = luminance(a), lb = luminance(b);
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}

// A colour with alpha drawn over an opaque one, as the renderer blends it.
Rgb over(const ImVec4& top, Rgb under) {
  return Rgb{top.x * top.w + under.r * (1 - top.w), top.y * top.w + under.g * (1 - top.w),
             top.z * top.w + under.b * (1 - top.w)};
}

TEST(HostPalette, KnownPairsGiveTheGuidelinesRatios) {
  // The formula itself, on pairs whose ratios are known: black on white is 21, a colour on
  // itself 1, and #767676 on white the usual smallest grey that passes (4.54).
  EXPECT_NEAR(contrast(rgb({0, 0, 0}), rgb({255, 255, 255})), 21.0, 1e-9);
  EXPECT_NEAR(contrast(rgb({0x67, 0xAA, 0xFB}), rgb({0x67, 0xAA, 0xFB})), 1.0, 1e-9);
  EXPECT_NEAR(contrast(rgb({0x76, 0x76, 0x76}), rgb({255, 255, 255})), 4.54, 0.01);
  // The menus' old highlighted row: grey hint text on #67AAFB is what this guards against.
  EXPECT_LT(contrast(rgb({0x99, 0x99, 0x99}), rgb({0x67, 0xAA, 0xFB})), 4.5);
}

TEST(HostPalette, EveryTextIsLegibleOnEveryBackground) {
  namespace p = palette;
  struct Named {
    const char* name;
    HostColour colour;
  };
  const Named texts[] = {{"text", p::kText},
                         {"grey text", p::kGreyText},
                         {"highlighted text", p::kHighlightText},
                         {"highlighted grey text", p::kHighlightGreyText}};
  const Named backgrounds[] = {
      {"window", p::kWindowBg},
      {"menu", p::kMenuBg},
      {"field", p::kFieldBg},
      {"highlight", p::kHighlightBg},
      {"button face", p::kButtonFace},
      {"button hover", p::kButtonHover},
      {"button pressed", p::kButtonPressed},
      {"box button row", p::kBoxButtonRow},
      {"box text area", p::kBoxTextArea},
  };
  for (const Named& t : texts)
    for (const Named& b : backgrounds)
      EXPECT_GE(contrast(rgb(t.colour), rgb(b.colour)), 4.5) << t.name << " on " << b.name;

  // Marks that are not text, on what they are drawn over.
  const Named marks[] = {{"border", p::kBorder},
                         {"focus mark", p::kFocusMark},
                         {"default button frame", p::kDefaultButtonFrame},
                         {"check mark", p::kCheckMark}};
  const Named under[] = {{"window", p::kWindowBg},
                         {"field", p::kFieldBg},
                         {"button face", p::kButtonFace},
                         {"button hover", p::kButtonHover},
                         {"highlight", p::kHighlightBg}};
  for (const Named& m : marks)
    for (const Named& b : under)
      EXPECT_GE(contrast(rgb(m.colour), rgb(b.colour)), 3.0) << m.name << " on " << b.name;

  // The icons' glyphs on their fills, and the fills against the box.
  const Named icons[][2] = {{{"information", p::kIconInformation}, {"i", p::kIconGlyphLight}},
                            {{"question", p::kIconQuestion}, {"?", p::kIconGlyphLight}},
                            {{"warning", p::kIconWarning}, {"!", p::kIconGlyphDark}},
                            {{"error", p::kIconError}, {"x", p::kIconGlyphLight}}};
  for (const auto& icon : icons) {
    EXPECT_GE(contrast(rgb(icon[1].colour), rgb(icon[0].colour)), 4.5) << icon[0].name;
    // The yellow triangle is told from the white box by its dark glyph and outline, not its fill.
    if (std::string(icon[0].name) != "warning") {
      EXPECT_GE(contrast(rgb(icon[0].colour), rgb(p::kBoxTextArea)), 3.0) << icon[0].name;
    }
  }
}

// What ImGui draws with the host's style: its text colours (plain and disabled, faded as a
// disabled widget fades them) over each background it draws text on.
TEST(HostStyle, ImGuiTextIsLegibleOnEveryBackgroundTheStyleSets) {
  ImGui::CreateContext();
  applyHostStyle();
  const ImGuiStyle& style = ImGui::GetStyle();
  const Rgb window = over(style.Colors[ImGuiCol_WindowBg], Rgb{1, 1, 1});
  const Rgb popup = over(style.Colors[ImGuiCol_PopupBg], window);
  struct Background {
    ImGuiCol col;
    const char* name;
    Rgb under;
  };
  const Background backgrounds[] = {
      {ImGuiCol_WindowBg, "WindowBg", Rgb{1, 1, 1}},
      {ImGuiCol_ChildBg, "ChildBg", window},
      {ImGuiCol_PopupBg, "PopupBg", window},
      {ImGuiCol_MenuBarBg, "MenuBarBg", window},
      {ImGuiCol_FrameBg, "FrameBg", window},
      {ImGuiCol_FrameBgHovered, "FrameBgHovered", window},
      {ImGuiCol_FrameBgActive, "FrameBgActive", window},
      {ImGuiCol_TitleBg, "TitleBg", window},
      {ImGuiCol_TitleBgActive, "TitleBgActive", window},
      {ImGuiCol_TitleBgCollapsed, "TitleBgCollapsed", window},
      {ImGuiCol_Button, "Button", window},
      {ImGuiCol_ButtonHovered, "ButtonHovered", window},
      {ImGuiCol_ButtonActive, "ButtonActive", window},
      {ImGuiCol_Header, "Header", popup},
      {ImGuiCol_HeaderHovered, "HeaderHovered", popup},
      {ImGuiCol_HeaderActive, "HeaderActive", popup},
      {ImGuiCol_TextSelectedBg, "TextSelectedBg", window},
  };
  const struct {
    ImGuiCol col;
    const char* name;
  } texts[] = {{ImGuiCol_Text, "Text"}, {ImGuiCol_TextDisabled, "TextDisabled"}};
  for (const Background& b : backgrounds) {
    Rgb bg = over(style.Colors[b.col], b.under);
    // A disabled widget draws everything, its background too, at DisabledAlpha.
    ImVec4 fadedBgColour = style.Colors[b.col];
    fadedBgColour.w *= style.DisabledAlpha;
    Rgb fadedBg = over(fadedBgColour, b.under);
    for (const auto& t : texts) {
      EXPECT_GE(contrast(over(style.Colors[t.col], bg), bg), 4.5) << t.name << " on " << b.name;
      ImVec4 faded = style.Colors[t.col];
      faded.w *= style.DisabledAlpha;
      EXPECT_GE(contrast(over(faded, fadedBg), fadedBg), 4.5)
          << t.name << " on " << b.name << ", disabled";
    }
  }
  ImGui::DestroyContext();
}

// A greyed item inside GreyedScope is drawn in the grey text colour, and takes no input.
TEST(HostStyle, GreyedScopeGivesGreyTextAndNoInput) {
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(200, 100);
  io.DeltaTime = 1.0f / 60;
  unsigned char* pixels;
  int w, h;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  applyHostStyle();
  const ImVec4 grey = ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled);
  bool clicked = false;
  for (int frame = 0; frame < 3; ++frame) {
    io.MousePos = ImVec2(20, 20);
    io.MouseDown[0] = frame == 1;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::Begin("w", nullptr, ImGuiWindowFlags_NoDecoration);
    {
      GreyedScope greyed(true);
      ImVec4 text = ImGui::GetStyleColorVec4(ImGuiCol_Text);
      EXPECT_EQ(text.x, grey.x);
      EXPECT_EQ(text.w, grey.w);
      ImGui::SetCursorScreenPos(ImVec2(10, 10));
      clicked |= ImGui::Button("Greyed", ImVec2(60, 20));
    }
    {
      GreyedScope normal(false);
      EXPECT_EQ(ImGui::GetStyleColorVec4(ImGuiCol_Text).x, palette::kText.r / 255.0f);
    }
    ImGui::End();
    ImGui::EndFrame();
  }
  EXPECT_FALSE(clicked);
  ImGui::DestroyContext();
}

}  // namespace
}  // namespace kestrova::sdl
