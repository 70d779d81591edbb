#include "menu_ui.h"

#include <cctype>

#include <imgui.h>

namespace kestrova::sdl {

namespace {

UserAction menuAction(uint32_t id) {
  UserAction a;
  a.kind = UserAction::Kind::Menu;
  a.id = static_cast<int32_t>(id);
  return a;
}

void drawItems(const std::vector<win32::MenuItemView>& items, std::vector<UserAction>& out) {
  for (size_t i = 0; i < items.size(); ++i) {
    const win32::MenuItemView& item = items[i];
    if (item.separator) {
      ImGui::Separator();
      continue;
    }
    char label[128], hint[64];
    menuLabel(item.text, label, sizeof label, hint, sizeof hint);
    ImGui::PushID(static_cast<int>(i));
    if (!item.popup.empty()) {
      if (ImGui::BeginMenu(label, !item.grayed)) {
        drawItems(item.popup, out);
        ImGui::EndMenu();
      }
    } else if (ImGui::MenuItem(label, hint[0] ? hint : nullptr, item.checked, !item.grayed)) {
      out.push_back(menuAction(item.id));
    }
    ImGui::PopID();
  }
}

}  // namespace

char menuLabel(const std::string& text, char* label, size_t labelSize, char* hint,
               size_t hintSize) {
  char mnemonic = 0;
  size_t n = 0, h = 0;
  bool inHint = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (!inHint && c == '\t') {
      inHint = true;
      continue;
    }
    if (inHint) {
      if (h + 1 < hintSize) hint[h++] = c;
      continue;
    }
    if (c == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        ++i;  // "&&" is a literal ampersand
      } else {
        if (!mnemonic && i + 1 < text.size())
          mnemonic = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
        continue;
      }
    }
    if (n + 1 < labelSize) label[n++] = c;
  }
  if (labelSize) label[n] = 0;
  if (hintSize) hint[h] = 0;
  return mnemonic;
}

int menuIndexForMnemonic(const std::vector<win32::MenuItemView>& items, char letter) {
  char label[128], hint[8];
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].separator || items[i].grayed) continue;
    if (menuLabel(items[i].text, label, sizeof label, hint, sizeof hint) == letter)
      return static_cast<int>(i);
  }
  return -1;
}

bool drawMenuBar(const std::vector<win32::MenuItemView>& items, float height, MenuBarState& state,
                 std::vector<UserAction>& out) {
  bool anyOpen = false;
  float padY = (height - ImGui::GetFontSize()) * 0.5f;
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                      ImVec2(ImGui::GetStyle().FramePadding.x, padY > 0 ? padY : 0));
  if (ImGui::BeginMainMenuBar()) {
    for (size_t i = 0; i < items.size(); ++i) {
      const win32::MenuItemView& item = items[i];
      if (item.separator) continue;
      char label[128], hint[64];
      menuLabel(item.text, label, sizeof label, hint, sizeof hint);
      ImGui::PushID(static_cast<int>(i));
      if (state.openRequest == static_cast<int>(i)) {
        ImGui::OpenPopup(label);
        state.openRequest = -1;
      }
      if (item.popup.empty()) {
        // A command straight on the bar.
        if (ImGui::MenuItem(label, nullptr, false, !item.grayed))
          out.push_back(menuAction(item.id));
      } else if (ImGui::BeginMenu(label, !item.grayed)) {
        anyOpen = true;
        drawItems(item.popup, out);
        ImGui::EndMenu();
      }
      ImGui::PopID();
    }
    ImGui::EndMainMenuBar();
  }
  ImGui::PopStyleVar();
  if (state.openRequest >= 0) state.openRequest = -1;  // no such menu
  return anyOpen;
}

void drawPopup(const win32::PopupView& popup, float x, float y, PopupState& state,
               std::vector<UserAction>& out) {
  static const char kId[] = "##kestrova-popup";
  if (!state.shown) {
    ImGui::SetNextWindowPos(ImVec2(x, y));
    ImGui::OpenPopup(kId);
    state.shown = true;
  }
  size_t before = out.size();
  if (ImGui::BeginPopup(kId)) {
    drawItems(popup.items, out);
    ImGui::EndPopup();
    if (out.size() == before) return;  // still choosing
  } else if (out.size() == before) {
    out.push_back(menuAction(0));  // closed by a click elsewhere or Esc
  }
  state.shown = false;
}

}  // namespace kestrova::sdl
