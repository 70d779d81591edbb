/*
 * Paints single dialog controls into an ImGui draw list from a ControlLook that the caller has
 * filled in. Each function lays down background and frame first, then the text clipped to its
 * room, and for controls that can show the focus, the dotted mark last or beneath the text. The
 * one-line labels go through drawLabel, which also underlines the access letter. Nothing here
 * reads input or remembers state, so the picture depends on the arguments and the current ImGui
 * font.
 */
#include "dialog_controls.h"

#include <algorithm>

#include "host_style.h"

namespace kestrova::sdl {

namespace pal = palette;

namespace {

constexpr float kArrowWidth = 17.0f;  // the closed combo box's arrow button
constexpr float kCheckSize = 13.0f;
constexpr float kCheckGap = 5.0f;  // the check box's square to its text

ImU32 col(HostColour c) {
  return c.packed();
}

// Text on one line at `p`, the access letter underlined.
void drawLabel(ImDrawList* draw, ImVec2 p, const Label& l, HostColour colour) {
  draw->AddText(p, col(colour), l.text.c_str());
  // A negative position means the label has no access letter.
  if (l.mnemonicAt < 0) return;
  const char* s = l.text.c_str();
  // The underline runs between the widths of the text before the letter and through it. For "Save"
  // with mnemonicAt 2 it spans from the width of "Sa" to that of "Sav".
  float x0 = ImGui::CalcTextSize(s, s + l.mnemonicAt).x;
  float x1 = ImGui::CalcTextSize(s, s + l.mnemonicAt + 1).x;
  float y = float(int(p.y + ImGui::GetFontSize())) + 0.5f;
  draw->AddLine(ImVec2(float(int(p.x + x0)), y), ImVec2(float(int(p.x + x1)), y), col(colour));
}

}  // namespace

void drawPushButton(ImDrawList* draw, const ControlLook& look, bool isDefault) {
  const ImVec2 a = look.a, b = look.b;
  // Pressed needs both held and hovered, so sliding off a held button shows it released.
  HostColour face = look.held && look.hovered ? pal::kButtonPressed
                    : look.hovered            ? pal::kButtonHover
                                              : pal::kButtonFace;
  draw->AddRectFilled(a, b, col(face));
  // A disabled button gets the plain frame even when it is the default one.
  if (isDefault && look.enabled)
    draw->AddRect(a, b, col(pal::kDefaultButtonFrame), 0, 0, 2.0f);
  else
    draw->AddRect(a, b, col(pal::kBorder));
  ImVec2 size = ImGui::CalcTextSize(look.label.text.c_str());
  // A label wider than the button starts left of it after centring; the clip cuts it at both
  // sides.
  draw->PushClipRect(a, b, true);
  drawLabel(draw,
            ImVec2(float(int(a.x + (b.x - a.x - size.x) * 0.5f)),
                   float(int(a.y + (b.y - a.y - size.y) * 0.5f))),
            look.label, look.text);
  draw->PopClipRect();
  if (look.focused) drawFocusMark(draw, ImVec2(a.x + 3, a.y + 3), ImVec2(b.x - 3, b.y - 3));
}

void drawCheckBox(ImDrawList* draw, const ControlLook& look, bool checked) {
  const ImVec2 a = look.a, b = look.b;
  // The square is centred on the control's height and cut to a whole pixel: in a control 20 high
  // at y 0 it starts at int(3.5) = 3.
  ImVec2 box(a.x, float(int(a.y + (b.y - a.y - kCheckSize) * 0.5f)));
  ImVec2 boxEnd(box.x + kCheckSize, box.y + kCheckSize);
  draw->AddRectFilled(
      box, boxEnd,
      col(look.enabled ? (look.held && look.hovered ? pal::kButtonPressed : pal::kFieldBg)
                       : pal::kWindowBg));
  draw->AddRect(box, boxEnd,
                col(look.hovered && look.enabled ? pal::kDefaultButtonFrame : pal::kBorder));
  if (checked) {
    ImVec2 pts[3] = {ImVec2(box.x + 3, box.y + 6.5f), ImVec2(box.x + 5.5f, box.y + 9.5f),
                     ImVec2(box.x + 10, box.y + 3.5f)};
    draw->AddPolyline(pts, 3, col(look.enabled ? pal::kCheckMark : pal::kGreyText), 0, 2.0f);
  }
  ImVec2 size = ImGui::CalcTextSize(look.label.text.c_str());
  ImVec2 t(boxEnd.x + kCheckGap, float(int(a.y + (b.y - a.y - size.y) * 0.5f)));
  // The clip may reach below the control when the text is taller than it, so descenders aren't
  // cut; to the right it stops at the control's edge.
  draw->PushClipRect(a, ImVec2(b.x, std::max(b.y, t.y + size.y + 2)), true);
  drawLabel(draw, t, look.label, look.text);
  draw->PopClipRect();
  // The mark goes round the text and not the square, and is held to the control's right edge for a
  // long label.
  if (look.focused)
    drawFocusMark(draw, ImVec2(t.x - 2, t.y - 1),
                  ImVec2(std::min(t.x + size.x + 2, b.x), t.y + size.y + 2));
}

void drawComboField(ImDrawList* draw, const ControlLook& look, const char* current, bool listOpen) {
  const ImVec2 a = look.a, b = look.b;
  draw->AddRectFilled(a, b, col(look.enabled ? pal::kFieldBg : pal::kWindowBg));
  draw->AddRect(a, b, col(look.hovered && look.enabled ? pal::kDefaultButtonFrame : pal::kBorder));
  ImVec2 arrowA(b.x - kArrowWidth, a.y + 1), arrowB(b.x - 1, b.y - 1);
  draw->AddRectFilled(
      arrowA, arrowB,
      col(listOpen || (look.held && look.hovered) ? pal::kButtonPressed : pal::kButtonFace));
  float cx = (arrowA.x + arrowB.x) * 0.5f, cy = (arrowA.y + arrowB.y) * 0.5f;
  draw->AddTriangleFilled(ImVec2(cx - 4, cy - 2), ImVec2(cx + 4, cy - 2), ImVec2(cx, cy + 2),
                          col(look.text));
  // The field ends before the arrow button, so neither the highlight nor a long item runs under
  // the arrow.
  ImVec2 fieldA(a.x + 2, a.y + 2), fieldB(arrowA.x - 1, b.y - 2);
  if (look.focused) {
    draw->AddRectFilled(fieldA, fieldB, col(pal::kHighlightBg));
    drawFocusMark(draw, fieldA, fieldB);
  }
  // Pushed after the highlight is filled, so the text lands on top of it.
  draw->PushClipRect(fieldA, fieldB, true);
  draw->AddText(
      ImVec2(a.x + kFieldPadding, float(int(a.y + (b.y - a.y - ImGui::GetFontSize()) * 0.5f))),
      col(look.focused ? pal::kHighlightText : look.text), current);
  draw->PopClipRect();
}

void drawGroupBox(ImDrawList* draw, const ControlLook& look) {
  const ImVec2 a = look.a, b = look.b;
  float textH = ImGui::GetFontSize();
  // The top line runs through the middle of the caption's height.
  draw->AddRect(ImVec2(a.x, a.y + textH * 0.5f), b, col(pal::kBorder));
  if (look.label.text.empty()) return;
  ImVec2 size = ImGui::CalcTextSize(look.label.text.c_str());
  ImVec2 t(a.x + 6, a.y);
  // Paints over the frame's top line behind the caption; it must come after the frame and before
  // the text.
  draw->AddRectFilled(t, ImVec2(t.x + size.x + 4, t.y + size.y), col(pal::kWindowBg));
  drawLabel(draw, ImVec2(t.x + 2, t.y), look.label, look.text);
}

void drawEditField(ImDrawList* draw, const ControlLook& look, const char* text) {
  const ImVec2 a = look.a, b = look.b;
  draw->AddRectFilled(a, b, col(look.enabled ? pal::kFieldBg : pal::kWindowBg));
  draw->AddRect(a, b, col(pal::kBorder));
  draw->PushClipRect(ImVec2(a.x + 1, a.y + 1), ImVec2(b.x - 1, b.y - 1), true);
  draw->AddText(ImVec2(a.x + kFieldPadding, a.y + 2), col(look.text), text);
  draw->PopClipRect();
  if (look.focused) drawFocusMark(draw, ImVec2(a.x + 2, a.y + 2), ImVec2(b.x - 2, b.y - 2));
}

void drawStatic(ImDrawList* draw, const ControlLook& look, uint32_t style) {
  constexpr uint32_t kSsTypeMask = 0x1F, kSsCenter = 0x1, kSsRight = 0x2;
  const ImVec2 a = look.a, b = look.b;
  const float w = b.x - a.x, h = b.y - a.y;
  ImVec4 clip(a.x, a.y, b.x, b.y);
  float line = ImGui::GetTextLineHeight();
  const char* text = look.label.text.c_str();
  ImVec2 size = ImGui::CalcTextSize(text, nullptr, false, -1.0f);
  // Breaks lines when two fit and the text is too wide. With lines of 13, text 260 wide in a
  // control 200 wide wraps at height 30 (30 >= 26) but at height 20 stays on one line and is
  // clipped.
  bool wrap = h >= 2 * line && size.x > w;
  uint32_t type = style & kSsTypeMask;
  float left = a.x;
  if (!wrap && type == kSsCenter) left = a.x + (w - size.x) * 0.5f;
  if (!wrap && type == kSsRight) left = a.x + w - size.x;
  // Centred or right-aligned text that is too wide would begin left of the control; this keeps its
  // beginning visible.
  left = float(int(std::max(left, a.x)));
  if (!wrap) {
    draw->PushClipRect(a, b, true);
    drawLabel(draw, ImVec2(left, a.y), look.label, look.text);
    draw->PopClipRect();
    return;
  }
  // drawLabel handles a single line, so wrapped text is drawn directly, from the left edge and
  // without the underline. The clip rectangle cuts lines that fall below the control.
  draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(left, a.y), col(look.text), text,
                nullptr, w, &clip);
}

}  // namespace kestrova::sdl
