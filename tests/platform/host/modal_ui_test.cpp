// The dialog and popup drawing turned into user actions, driven through ImGui with a simulated
// mouse and keyboard (no window, no renderer: ImGui only lays out and reacts).
#include <gtest/gtest.h>
#include <imgui.h>

#include "platform/host/sdl/dialog_ui.h"
#include "platform/host/sdl/menu_ui.h"

namespace kestrova::sdl {
namespace {

using K = UserAction::Kind;

class ModalUi : public ::testing::Test {
 protected:
  void SetUp() override {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(320, 200);
    io.DeltaTime = 1.0f / 60;
    unsigned char* pixels;
    int w, h;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    io.KeyMap[ImGuiKey_Enter] = kEnter;
    io.KeyMap[ImGuiKey_Escape] = kEscape;

    dialog.client = IntRect{100, 100, 420, 300};
    dialog.controls.push_back(control(win32::ControlView::Kind::PushButton, 1, "OK", 200, 160));
    dialog.controls.back().defaultButton = true;
    dialog.controls.push_back(control(win32::ControlView::Kind::PushButton, 2, "Cancel", 260, 160));
    dialog.controls.push_back(
        control(win32::ControlView::Kind::CheckBox, 1012, "&Window", 20, 100));
    dialog.controls.push_back(control(win32::ControlView::Kind::PushButton, 7, "Off", 20, 160));
    dialog.controls.back().enabled = false;
  }
  void TearDown() override { ImGui::DestroyContext(); }

  win32::ControlView control(win32::ControlView::Kind kind, int id, const char* text, int x,
                             int y) {
    win32::ControlView c;
    c.kind = kind;
    c.id = id;
    c.text = text;
    c.rect = IntRect{dialog.client.left + x, dialog.client.top + y, dialog.client.left + x + 50,
                     dialog.client.top + y + 20};
    c.enabled = c.visible = true;
    return c;
  }

  // One frame of the dialog with the mouse at (x, y) (button down or not) and a key down or not.
  void dialogFrame(float x, float y, bool down, int key = -1) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(x, y);
    io.MouseDown[0] = down;
    for (bool& k : io.KeysDown) k = false;
    if (key >= 0) io.KeysDown[key] = true;
    ImGui::NewFrame();
    drawDialog(dialog, out);
    ImGui::EndFrame();
  }
  // A click in the middle of a control's rectangle, in the dialog window's own coordinates.
  void click(const win32::ControlView& c) {
    float x = float(c.rect.left - dialog.client.left) + 12;
    float y = float(c.rect.top - dialog.client.top) + 8;
    dialogFrame(x, y, false);
    dialogFrame(x, y, true);
    dialogFrame(x, y, false);
  }
  void press(int key) {
    dialogFrame(-100, -100, false);
    dialogFrame(-100, -100, false, key);
    dialogFrame(-100, -100, false);
  }

  static constexpr int kEnter = 10, kEscape = 11;
  win32::DialogView dialog;
  std::vector<UserAction> out;
};

TEST_F(ModalUi, ButtonsAndCheckBoxesBecomeClicksOnTheirControls) {
  click(dialog.controls[2]);
  click(dialog.controls[1]);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, K::Dialog);
  ASSERT_EQ(out[0].ops.size(), 1u);
  EXPECT_EQ(out[0].ops[0].kind, DialogOp::Kind::Click);
  EXPECT_EQ(out[0].ops[0].control, 1012);
  EXPECT_EQ(out[1].ops[0].control, 2);
}

TEST_F(ModalUi, DisabledControlTakesNoClick) {
  click(dialog.controls[3]);
  EXPECT_TRUE(out.empty());
}

TEST_F(ModalUi, EnterPressesTheDefaultButtonAndEscCancels) {
  press(kEnter);
  press(kEscape);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].ops[0].control, 1);
  EXPECT_EQ(out[1].ops[0].control, 2);

  out.clear();
  dialog.controls[0].defaultButton = false;
  dialog.controls[1].defaultButton = true;
  press(kEnter);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].ops[0].control, 2) << "Enter follows the default button";
}

TEST_F(ModalUi, ComboBoxPickSelectsTheItemByIndex) {
  win32::ControlView combo = control(win32::ControlView::Kind::ComboBox, 1000, "", 20, 20);
  combo.items = {"RGB Emulation", "Direct3D HAL", "Direct3D T&L HAL"};
  combo.selection = 0;
  dialog.controls.push_back(combo);
  click(dialog.controls.back());  // opens the list
  ASSERT_TRUE(out.empty());
  // The list opens below the box, one line per item; take the third.
  float lineHeight = ImGui::GetTextLineHeightWithSpacing();
  float y = 20 + 20 + 2.5f * lineHeight + ImGui::GetStyle().WindowPadding.y;
  dialogFrame(30, y, false);
  dialogFrame(30, y, true);
  dialogFrame(30, y, false);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].ops[0].kind, DialogOp::Kind::Select);
  EXPECT_EQ(out[0].ops[0].control, 1000);
  EXPECT_EQ(out[0].ops[0].index, 2);
}

class PopupUi : public ModalUi {
 protected:
  void SetUp() override {
    ModalUi::SetUp();
    popup.items.resize(3);
    popup.items[0].text = "&Stop/start animation\tSpace";
    popup.items[0].id = 40004;
    popup.items[1].separator = true;
    popup.items[2].text = "E&xit\tEsc";
    popup.items[2].id = 40006;
  }
  void popupFrame(float x, float y, bool down) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(x, y);
    io.MouseDown[0] = down;
    ImGui::NewFrame();
    drawPopup(popup, 50, 40, state, out);
    ImGui::EndFrame();
  }
  void clickAt(float x, float y) {
    popupFrame(x, y, false);
    popupFrame(x, y, true);
    popupFrame(x, y, false);
  }
  win32::PopupView popup;
  PopupState state;
};

TEST_F(PopupUi, ChoiceSendsTheItemsId) {
  popupFrame(0, 0, false);  // opens at (50, 40)
  popupFrame(0, 0, false);
  float pad = ImGui::GetStyle().WindowPadding.y;
  float line = ImGui::GetTextLineHeightWithSpacing();
  // Below the first item and the separator: the last item.
  clickAt(60, 40 + pad + line + ImGui::GetStyle().ItemSpacing.y + line * 0.6f);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].kind, K::Menu);
  EXPECT_EQ(out[0].id, 40006);
}

TEST_F(PopupUi, ClickElsewhereDismissesWithIdZero) {
  popupFrame(0, 0, false);
  popupFrame(0, 0, false);
  ASSERT_TRUE(out.empty()) << "an open popup waits";
  clickAt(300, 190);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].kind, K::Menu);
  EXPECT_EQ(out[0].id, 0);
}

}  // namespace
}  // namespace kestrova::sdl
