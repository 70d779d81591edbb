/*
 * Sets the host's colours and square shapes in ImGui and supplies two drawing aids that use the
 * same palette. applyHostStyle writes to the current context's style, so that context must be
 * current first. GreyedScope relies on two values set there: the full disabled alpha and the grey
 * text colour. drawFocusMark reads the palette directly and only adds rectangles to the list it is
 * given.
 */
#include "host_style.h"

#include <imgui.h>

#include "host_palette.h"

namespace kestrova::sdl {

namespace {

ImVec4 vec(HostColour c, float alpha = 1.0f) {
  return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, alpha);
}

}  // namespace

void applyHostStyle() {
  namespace p = palette;
  ImGuiStyle& style = ImGui::GetStyle();
  // Fills the whole colour table first, so that an entry not set below keeps a light value.
  ImGui::StyleColorsLight(&style);
  style.WindowRounding = 0;
  style.ChildRounding = 0;
  style.FrameRounding = 0;
  style.PopupRounding = 0;
  style.ScrollbarRounding = 0;
  style.GrabRounding = 0;
  style.WindowBorderSize = 1;
  style.PopupBorderSize = 1;
  style.FrameBorderSize = 1;
  style.DisabledAlpha = 1.0f;  // greyed text is its own colour, never a faded one

  ImVec4* c = style.Colors;
  c[ImGuiCol_Text] = vec(p::kText);
  c[ImGuiCol_TextDisabled] = vec(p::kGreyText);
  c[ImGuiCol_WindowBg] = vec(p::kWindowBg);
  c[ImGuiCol_ChildBg] = vec(p::kWindowBg);
  c[ImGuiCol_PopupBg] = vec(p::kMenuBg);
  c[ImGuiCol_Border] = vec(p::kBorder);
  // Alpha 0 makes the border shadow invisible.
  c[ImGuiCol_BorderShadow] = vec(p::kWindowBg, 0.0f);
  c[ImGuiCol_FrameBg] = vec(p::kFieldBg);
  c[ImGuiCol_FrameBgHovered] = vec(p::kButtonHover);
  c[ImGuiCol_FrameBgActive] = vec(p::kButtonPressed);
  c[ImGuiCol_TitleBg] = vec(p::kHighlightBg);
  c[ImGuiCol_TitleBgActive] = vec(p::kHighlightBg);
  c[ImGuiCol_TitleBgCollapsed] = vec(p::kHighlightBg);
  c[ImGuiCol_MenuBarBg] = vec(p::kMenuBg);
  c[ImGuiCol_ScrollbarBg] = vec(p::kWindowBg);
  c[ImGuiCol_ScrollbarGrab] = vec(p::kScrollGrab);
  c[ImGuiCol_ScrollbarGrabHovered] = vec(p::kBorder);
  c[ImGuiCol_ScrollbarGrabActive] = vec(p::kGreyText);
  c[ImGuiCol_CheckMark] = vec(p::kCheckMark);
  c[ImGuiCol_SliderGrab] = vec(p::kScrollGrab);
  c[ImGuiCol_SliderGrabActive] = vec(p::kBorder);
  c[ImGuiCol_Button] = vec(p::kButtonFace);
  c[ImGuiCol_ButtonHovered] = vec(p::kButtonHover);
  c[ImGuiCol_ButtonActive] = vec(p::kButtonPressed);
  c[ImGuiCol_Header] = vec(p::kHighlightBg);
  c[ImGuiCol_HeaderHovered] = vec(p::kHighlightBg);
  c[ImGuiCol_HeaderActive] = vec(p::kButtonPressed);
  c[ImGuiCol_Separator] = vec(p::kBorder);
  c[ImGuiCol_SeparatorHovered] = vec(p::kBorder);
  c[ImGuiCol_SeparatorActive] = vec(p::kBorder);
  c[ImGuiCol_TextSelectedBg] = vec(p::kHighlightBg);
  c[ImGuiCol_NavHighlight] = vec(p::kFocusMark);
}

// Corners are cut to whole pixels so that each dot covers exactly one. From (0,0) to (5,4) the
// dots fall at x = 0, 2, 4 in rows 0 and 3, and at y = 2 in columns 0 and 4.
void drawFocusMark(ImDrawList* draw, const ImVec2& a, const ImVec2& b) {
  const ImU32 colour = palette::kFocusMark.packed();
  float x0 = float(int(a.x)), y0 = float(int(a.y)), x1 = float(int(b.x)), y1 = float(int(b.y));
  // Under two pixels either way, opposite edges would fall on the same pixels, so nothing is
  // drawn.
  if (x1 - x0 < 2 || y1 - y0 < 2) return;
  for (float x = x0; x < x1; x += 2) {
    draw->AddRectFilled(ImVec2(x, y0), ImVec2(x + 1, y0 + 1), colour);
    draw->AddRectFilled(ImVec2(x, y1 - 1), ImVec2(x + 1, y1), colour);
  }
  // Starts two down, since the top row has its dot and the next pixel is the gap; the bottom row
  // is already drawn.
  for (float y = y0 + 2; y < y1 - 1; y += 2) {
    draw->AddRectFilled(ImVec2(x0, y), ImVec2(x0 + 1, y + 1), colour);
    draw->AddRectFilled(ImVec2(x1 - 1, y), ImVec2(x1, y + 1), colour);
  }
}

// BeginDisabled is called even when greyed is false, so the destructor can call EndDisabled
// unconditionally.
GreyedScope::GreyedScope(bool greyed) : greyed_(greyed) {
  ImGui::BeginDisabled(greyed);
  if (greyed_)
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
}

GreyedScope::~GreyedScope() {
  if (greyed_) ImGui::PopStyleColor();
  ImGui::EndDisabled();
}

}  // namespace kestrova::sdl
