#include "dialog_ui.h"

#include <imgui.h>

#include "menu_ui.h"

namespace kestrova::sdl {

namespace {

constexpr int32_t kIdOk = 1, kIdCancel = 2;

UserAction dialogOp(DialogOp::Kind kind, int32_t control, int32_t index = 0) {
  UserAction a;
  a.kind = UserAction::Kind::Dialog;
  a.ops.push_back(DialogOp{kind, control, index});
  return a;
}

// Static text as the control would draw it: aligned by SS_LEFT/SS_CENTER/SS_RIGHT, broken into
// lines only where the control is tall enough for more than one, and never outside it.
void drawStatic(const win32::ControlView& c, const char* label, float x, float y, float w,
                float h) {
  constexpr uint32_t kSsTypeMask = 0x1F, kSsCenter = 0x1, kSsRight = 0x2;
  ImVec2 origin = ImGui::GetWindowPos();
  ImVec4 clip(origin.x + x, origin.y + y, origin.x + x + w, origin.y + y + h);
  ImDrawList* draw = ImGui::GetWindowDrawList();
  ImU32 colour = ImGui::GetColorU32(c.enabled ? ImGuiCol_Text : ImGuiCol_TextDisabled);
  float line = ImGui::GetTextLineHeight();
  bool wrap = h >= 2 * line;
  ImVec2 size = ImGui::CalcTextSize(label, nullptr, false, wrap ? w : -1.0f);
  uint32_t type = c.style & kSsTypeMask;
  float left = x;
  if (!wrap && type == kSsCenter) left = x + (w - size.x) * 0.5f;
  if (!wrap && type == kSsRight) left = x + w - size.x;
  if (left < x) left = x;
  draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(origin.x + left, origin.y + y),
                colour, label, nullptr, wrap ? w : 0.0f, &clip);
}

}  // namespace

int32_t defaultButtonOf(const win32::DialogView& view) {
  for (const win32::ControlView& c : view.controls)
    if (c.kind == win32::ControlView::Kind::PushButton && c.defaultButton && c.enabled) return c.id;
  return kIdOk;
}

void drawDialog(const win32::DialogView& view, std::vector<UserAction>& out) {
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                           ImGuiWindowFlags_NoSavedSettings |
                           ImGuiWindowFlags_NoBringToFrontOnFocus;
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
  ImGui::Begin("##kestrova-dialog", nullptr, flags);
  ImGui::PopStyleVar(2);

  char label[256], hint[8];
  for (const win32::ControlView& c : view.controls) {
    if (!c.visible) continue;
    float x = float(c.rect.left - view.client.left), y = float(c.rect.top - view.client.top);
    float w = float(c.rect.width()), h = float(c.rect.height());
    menuLabel(c.text, label, sizeof label, hint, sizeof hint);
    ImGui::PushID(c.id);
    ImGui::PushID(static_cast<int>(c.kind));
    ImGui::SetCursorPos(ImVec2(x, y));
    ImGui::BeginDisabled(!c.enabled);
    using K = win32::ControlView::Kind;
    switch (c.kind) {
      case K::PushButton:
        if (c.defaultButton)
          ImGui::PushStyleColor(ImGuiCol_Border, ImGui::GetStyleColorVec4(ImGuiCol_CheckMark));
        if (ImGui::Button(label, ImVec2(w, h)))
          out.push_back(dialogOp(DialogOp::Kind::Click, c.id));
        if (c.defaultButton) ImGui::PopStyleColor();
        break;
      case K::CheckBox: {
        bool checked = c.check != 0;
        if (ImGui::Checkbox(label, &checked)) out.push_back(dialogOp(DialogOp::Kind::Click, c.id));
        break;
      }
      case K::ComboBox: {
        ImGui::SetNextItemWidth(w);
        const char* current = c.selection >= 0 && size_t(c.selection) < c.items.size()
                                  ? c.items[c.selection].c_str()
                                  : "";
        if (ImGui::BeginCombo("##combo", current)) {
          for (size_t i = 0; i < c.items.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            bool selected = static_cast<int32_t>(i) == c.selection;
            if (ImGui::Selectable(c.items[i].c_str(), selected))
              out.push_back(dialogOp(DialogOp::Kind::Select, c.id, static_cast<int32_t>(i)));
            if (selected) ImGui::SetItemDefaultFocus();
            ImGui::PopID();
          }
          ImGui::EndCombo();
        }
        break;
      }
      case K::GroupBox: {
        ImDrawList* draw = ImGui::GetWindowDrawList();
        ImVec2 origin = ImGui::GetWindowPos();
        float textH = ImGui::GetFontSize();
        ImVec2 a(origin.x + x, origin.y + y + textH * 0.5f), b(origin.x + x + w, origin.y + y + h);
        draw->AddRect(a, b, ImGui::GetColorU32(ImGuiCol_Border));
        if (label[0]) {
          ImVec2 size = ImGui::CalcTextSize(label);
          ImVec2 t(origin.x + x + 6, origin.y + y);
          draw->AddRectFilled(t, ImVec2(t.x + size.x + 4, t.y + size.y),
                              ImGui::GetColorU32(ImGuiCol_WindowBg));
          draw->AddText(ImVec2(t.x + 2, t.y), ImGui::GetColorU32(ImGuiCol_Text), label);
        }
        break;
      }
      case K::Edit:
        ImGui::PushStyleColor(ImGuiCol_ChildBg, ImGui::GetStyleColorVec4(ImGuiCol_FrameBg));
        ImGui::BeginChild("##edit", ImVec2(w, h), true);
        ImGui::TextUnformatted(c.text.c_str());
        ImGui::EndChild();
        ImGui::PopStyleColor();
        break;
      case K::Static:
      case K::Other:
        drawStatic(c, label, x, y, w, h);
        break;
    }
    ImGui::EndDisabled();
    ImGui::PopID();
    ImGui::PopID();
  }

  // The dialog manager's keys, unless a combo box's list has them.
  if (!ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId)) {
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false))
      out.push_back(dialogOp(DialogOp::Kind::Click, defaultButtonOf(view)));
    else if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
      out.push_back(dialogOp(DialogOp::Kind::Click, kIdCancel));
  }
  ImGui::End();
}

}  // namespace kestrova::sdl
