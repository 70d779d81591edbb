/*
 * Works out how large a message box must be and where its icon, text and buttons go, then paints
 * that plan into an ImGui frame and reports clicks. boxGeometryFor runs first, because the window
 * is made to the size it returns; drawBox then reads the same geometry in each frame and measures
 * nothing again but the button labels it centres. The text is measured and drawn with one wrap
 * width, so the lines break where the plan expects them. Nothing is kept between calls: the caller
 * holds the layout, the geometry and the focus index.
 */
#include "box_window.h"

#include <algorithm>

#include "host_palette.h"
#include "host_style.h"

namespace kestrova::sdl {

namespace {

constexpr float kMargin = 14.0f;  // around the text area's content
constexpr float kIconSize = 32.0f;
constexpr float kIconGap = 12.0f;      // between the icon and the text
constexpr float kRowPadding = 11.0f;   // around the buttons in their row
constexpr float kButtonWidth = 75.0f;  // at least; wider for a longer label
constexpr float kButtonHeight = 23.0f;
constexpr float kButtonGap = 8.0f;
constexpr float kLabelPadding = 10.0f;
constexpr float kCaptionExtra = 90.0f;  // the title bar's buttons and margins beside the caption
constexpr float kMinWidth = 160.0f;

// Turns an offset inside the window into the screen coordinates that the draw list takes.
ImVec2 at(ImVec2 origin, float x, float y) {
  return ImVec2(origin.x + x, origin.y + y);
}

}  // namespace

// The font and size must be the ones the frame later draws with, otherwise the text would not fit
// the extent reserved here.
BoxGeometry boxGeometryFor(const BoxLayout& box, const std::string& caption,
                           const std::string& text, ImFont* font, float fontSize) {
  BoxGeometry g;
  const char* begin = text.c_str();
  const char* end = begin + text.size();
  ImVec2 size = font->CalcTextSizeA(fontSize, FLT_MAX, kBoxTextWidth, begin, end);
  // Keeps the measured width between 0 and the wrap width, so the text can't push the box wider
  // than planned.
  size.x = std::min(std::max(size.x, 0.0f), kBoxTextWidth);

  bool icon = box.icon != BoxIcon::None;
  float textLeft = kMargin + (icon ? kIconSize + kIconGap : 0.0f);
  // The taller of icon and text sets the height, and the other is centred against it. With an icon
  // and text 16 high, the content is 32 high: the icon sits at y 14 and the text at 14 + 8 = 22.
  float contentHeight = std::max(size.y, icon ? kIconSize : 0.0f);
  g.text = BoxRect{textLeft, kMargin + (contentHeight - size.y) * 0.5f, size.x, size.y};
  if (icon)
    g.icon = BoxRect{kMargin, kMargin + (contentHeight - kIconSize) * 0.5f, kIconSize, kIconSize};

  float buttonsWidth = 0;
  // There are three slots here and in BoxGeometry, so box.count must not exceed 3.
  float widths[3] = {};
  for (int i = 0; i < box.count; ++i) {
    float label = font->CalcTextSizeA(fontSize, FLT_MAX, 0.0f, box.buttons[i].label).x;
    widths[i] = std::max(kButtonWidth, label + 2 * kLabelPadding);
    // Gaps are counted between buttons and not after the last: two buttons of 75 need 75 + 8 + 75
    // = 158.
    buttonsWidth += widths[i] + (i > 0 ? kButtonGap : 0.0f);
  }
  float captionWidth = font->CalcTextSizeA(fontSize, FLT_MAX, 0.0f, caption.c_str()).x;
  // The widest demand wins. The caption's share is capped at what a full text column would need,
  // 58 + 400 + 14 = 472 with an icon, so a very long title can't stretch the box without end.
  float width =
      std::max({textLeft + size.x + kMargin, buttonsWidth + 2 * kRowPadding, kMinWidth,
                std::min(captionWidth + kCaptionExtra, kBoxTextWidth + textLeft + kMargin)});
  // Rounded to whole pixels, since these numbers become the window's size.
  g.width = float(int(width + 0.5f));
  g.rowTop = float(int(contentHeight + 2 * kMargin + 0.5f));
  g.height = g.rowTop + kButtonHeight + 2 * kRowPadding;
  // Starting from the right edge keeps the row right-aligned. In a box 300 wide, two buttons of 75
  // start at 300 - 11 - 158 = 131 and 214, and the last ends at 289, 11 short of the edge.
  float x = g.width - kRowPadding - buttonsWidth;
  for (int i = 0; i < box.count; ++i) {
    // Only the stored position is cut to a whole pixel; x keeps its fraction, so the cuts don't
    // add up along the row.
    g.buttons[i] = BoxRect{float(int(x)), g.rowTop + kRowPadding, widths[i], kButtonHeight};
    x += widths[i] + kButtonGap;
  }
  return g;
}

// `p` is the icon's top left corner in screen coordinates. Every offset is multiplied by s, so the
// shapes keep their proportions at other sizes.
void drawBoxIcon(ImDrawList* draw, BoxIcon icon, ImVec2 p, float size) {
  namespace pal = palette;
  const float s = size / 32.0f;  // the shapes are drawn on a 32-pixel grid
  const ImVec2 c(p.x + 16 * s, p.y + 16 * s);
  const ImU32 light = pal::kIconGlyphLight.packed(), dark = pal::kIconGlyphDark.packed();
  switch (icon) {
    case BoxIcon::None:
      return;
    case BoxIcon::Information:
      draw->AddCircleFilled(c, 15.5f * s, pal::kIconInformation.packed(), 40);
      draw->AddCircleFilled(ImVec2(c.x, c.y - 8 * s), 2.3f * s, light, 16);
      draw->AddRectFilled(ImVec2(c.x - 2 * s, c.y - 3 * s), ImVec2(c.x + 2 * s, c.y + 10 * s),
                          light);
      return;
    case BoxIcon::Question:
      draw->AddCircleFilled(c, 15.5f * s, pal::kIconQuestion.packed(), 40);
      // The hook: an arc over the top and round to the right, then down to the stem.
      draw->PathArcTo(ImVec2(c.x, c.y - 4.5f * s), 5.5f * s, 3.3f, 6.28f + 1.2f, 24);
      // The line continues the arc's path, so hook and stem are stroked as one open curve.
      // PathStroke also empties the path, leaving nothing behind for the next shape.
      draw->PathLineTo(ImVec2(c.x, c.y + 3.5f * s));
      draw->PathStroke(light, 0, 3.2f * s);
      draw->AddCircleFilled(ImVec2(c.x, c.y + 9 * s), 2.2f * s, light, 16);
      return;
    case BoxIcon::Warning: {
      ImVec2 top(c.x, p.y + 2 * s), left(p.x + 1 * s, p.y + 30 * s),
          right(p.x + 31 * s, p.y + 30 * s);
      // The corners run clockwise on the screen, the order ImGui expects for the smoothed edges of
      // filled shapes.
      draw->AddTriangleFilled(top, right, left, pal::kIconWarning.packed());
      draw->AddTriangle(top, right, left, dark, 1.0f);
      draw->AddQuadFilled(ImVec2(c.x - 2.2f * s, c.y - 6 * s), ImVec2(c.x + 2.2f * s, c.y - 6 * s),
                          ImVec2(c.x + 1.4f * s, c.y + 5 * s), ImVec2(c.x - 1.4f * s, c.y + 5 * s),
                          dark);
      draw->AddCircleFilled(ImVec2(c.x, c.y + 9.5f * s), 2.0f * s, dark, 16);
      return;
    }
    case BoxIcon::Error: {
      draw->AddCircleFilled(c, 15.5f * s, pal::kIconError.packed(), 40);
      float d = 6.5f * s;
      draw->AddLine(ImVec2(c.x - d, c.y - d), ImVec2(c.x + d, c.y + d), light, 3.5f * s);
      draw->AddLine(ImVec2(c.x + d, c.y - d), ImVec2(c.x - d, c.y + d), light, 3.5f * s);
      return;
    }
  }
}

int drawBox(const BoxLayout& box, const BoxGeometry& g, const std::string& text, int focus) {
  namespace pal = palette;
  const ImGuiIO& io = ImGui::GetIO();
  // The ImGui window covers the whole host window, so window offsets and the geometry's
  // coordinates agree.
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::Begin("##kestrova-box", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
  // Begin has already read both style values, so they can be restored at once; the count must
  // match the two pushes.
  ImGui::PopStyleVar(2);
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImVec2 o = ImGui::GetWindowPos();
  // The real window may be larger than the geometry asked for. The backgrounds then stretch to its
  // edges, while the icon, text and buttons stay where they were planned.
  const float width = std::max(g.width, io.DisplaySize.x);
  const float height = std::max(g.height, io.DisplaySize.y);

  draw->AddRectFilled(o, at(o, width, g.rowTop), pal::kBoxTextArea.packed());
  draw->AddRectFilled(at(o, 0, g.rowTop), at(o, width, height), pal::kBoxButtonRow.packed());
  if (box.icon != BoxIcon::None) drawBoxIcon(draw, box.icon, at(o, g.icon.x, g.icon.y), g.icon.w);
  draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), at(o, g.text.x, g.text.y),
                pal::kText.packed(), text.c_str(), text.c_str() + text.size(), kBoxTextWidth);

  int pressed = -1;
  for (int i = 0; i < box.count; ++i) {
    const BoxRect& r = g.buttons[i];
    // All the buttons share one label, so the index is what gives each its own ImGui identity.
    ImGui::PushID(i);
    // The cursor takes window offsets, while the drawing below needs screen coordinates; hence r
    // here and at(o, ...) there.
    ImGui::SetCursorPos(ImVec2(r.x, r.y));
    if (ImGui::InvisibleButton("##button", ImVec2(r.w, r.h))) pressed = i;
    // These ask about the item just submitted, so they must come before any other item.
    bool hovered = ImGui::IsItemHovered(), held = ImGui::IsItemActive();
    ImGui::PopID();
    ImVec2 a = at(o, r.x, r.y), b = at(o, r.x + r.w, r.y + r.h);
    // A button held while the mouse has slid off it shows its normal face, matching the fact that
    // letting go there does not press it.
    HostColour face = held && hovered ? pal::kButtonPressed
                      : hovered       ? pal::kButtonHover
                                      : pal::kButtonFace;
    draw->AddRectFilled(a, b, face.packed());
    if (i == focus) {
      // The focused button is the one Enter presses: framed as the default, with the focus mark.
      draw->AddRect(a, b, pal::kDefaultButtonFrame.packed(), 0, 0, 2.0f);
      drawFocusMark(draw, ImVec2(a.x + 3, a.y + 3), ImVec2(b.x - 3, b.y - 3));
    } else {
      draw->AddRect(a, b, pal::kBorder.packed());
    }
    // The label is centred and cut to whole pixels.
    ImVec2 label = ImGui::CalcTextSize(box.buttons[i].label);
    draw->AddText(
        ImVec2(float(int(a.x + (r.w - label.x) * 0.5f)), float(int(a.y + (r.h - label.y) * 0.5f))),
        pal::kText.packed(), box.buttons[i].label);
  }
  ImGui::End();
  return pressed;
}

}  // namespace kestrova::sdl
