// The dialog and popup drawing turned into user actions: the dialog's keyboard as tables of keys
// and the ops they give, and the mouse driven through ImGui (no window, no renderer: ImGui only
// lays out and reacts).
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "platform/host/sdl/dialog_ui.h"
#include "platform/host/sdl/menu_ui.h"
#include "platform/host/sdl/ui_window.h"

namespace kestrova::sdl {
namespace {

using K = UserAction::Kind;
using CK = win32::ControlView::Kind;

constexpr uint32_t kTabStop = 0x00010000;

// The device dialog as the window system shows it: dialog units of 6 x 13 pixels a character,
// WS_TABSTOP on the buttons and combo boxes.
win32::DialogView deviceDialog() {
  win32::DialogView d;
  d.client = IntRect{100, 100, 100 + 210 * 6 / 4, 100 + 100 * 13 / 8};
  auto add = [&d](CK kind, int32_t id, const char* text, uint32_t style, int x, int y, int cx,
                  int cy) {
    win32::ControlView c;
    c.kind = kind;
    c.id = id;
    c.text = text;
    c.style = style | (kind == CK::Static ? 0 : kTabStop);
    c.rect = IntRect{d.client.left + x * 6 / 4, d.client.top + y * 13 / 8,
                     d.client.left + (x + cx) * 6 / 4, d.client.top + (y + cy) * 13 / 8};
    c.enabled = c.visible = true;
    d.controls.push_back(c);
  };
  add(CK::Static, -1, "&Device:", 0, 8, 10, 44, 10);
  add(CK::ComboBox, 1000, "", 3, 56, 8, 146, 100);
  add(CK::Static, 1015, "Full-screen &mode:", 0, 8, 28, 44, 18);
  add(CK::ComboBox, 1001, "", 3, 56, 26, 146, 100);
  add(CK::CheckBox, 1012, "Run in a &window", 3, 56, 46, 146, 10);
  add(CK::CheckBox, 1013, "&Stereo (full screen only)", 3, 56, 60, 146, 10);
  add(CK::PushButton, 1, "OK", 1, 96, 80, 50, 14);
  d.controls.back().defaultButton = true;
  add(CK::PushButton, 2, "Cancel", 0, 152, 80, 50, 14);
  d.controls[1].items = {"RGB Emulation", "Direct3D HAL", "Direct3D T&L HAL"};
  d.controls[1].selection = 0;
  for (const char* m :
       {"640x480x16", "640x480x32", "800x600x16", "800x600x32", "1024x768x16", "1024x768x32",
        "1280x1024x16", "1280x1024x32", "1600x1200x16", "1600x1200x32", "320x200x8"})
    d.controls[3].items.push_back(m);
  d.controls[3].selection = 2;
  return d;
}

class ModalUi : public ::testing::Test {
 protected:
  void SetUp() override {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(320, 200);
    io.DeltaTime = 1.0f / 60;
    loadHostFont();
    unsigned char* pixels;
    int w, h;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    dialog = deviceDialog();
  }
  void TearDown() override { ImGui::DestroyContext(); }

  // One frame of the dialog with the mouse at (x, y), the button down or not.
  void dialogFrame(float x, float y, bool down) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(dialog.client.width()), float(dialog.client.height()));
    io.MousePos = ImVec2(x, y);
    io.MouseDown[0] = down;
    ImGui::NewFrame();
    drawDialog(dialog, ui, out);
    ImGui::EndFrame();
  }
  // A click at a point of a control, in the dialog window's own coordinates (its middle's
  // height by default; `dy` from its top otherwise).
  void click(const win32::ControlView& c, float dy = -1) {
    float x = float(c.rect.left - dialog.client.left) + 12;
    float y = float(c.rect.top - dialog.client.top) + (dy >= 0 ? dy : 8);
    dialogFrame(x, y, false);
    dialogFrame(x, y, true);
    dialogFrame(x, y, false);
  }
  // One frame of the open list, in a window of its own size, the mouse at (x, y).
  void listFrame(float x, float y, bool down) {
    ImGuiIO& io = ImGui::GetIO();
    const win32::ControlView& combo = dialog.controls[size_t(ui.listOpen)];
    io.DisplaySize = ImVec2(float(combo.rect.width()), listRowsShown(combo) * listRowHeight() + 2);
    io.MousePos = ImVec2(x, y);
    io.MouseDown[0] = down;
    ImGui::NewFrame();
    drawComboList(combo, ui, out);
    ImGui::EndFrame();
  }

  win32::DialogView dialog;
  DialogUi ui;
  std::vector<UserAction> out;
};

// What a run of keys gave, as text: "click 1", "select 1000 2", one per op.
std::vector<std::string> opsOf(const std::vector<UserAction>& actions) {
  std::vector<std::string> ops;
  for (const UserAction& a : actions) {
    if (a.kind == K::Close) {
      ops.push_back("close");
      continue;
    }
    EXPECT_EQ(a.kind, K::Dialog);
    for (const DialogOp& op : a.ops) {
      ops.push_back(op.kind == DialogOp::Kind::Click
                        ? "click " + std::to_string(op.control)
                        : "select " + std::to_string(op.control) + " " + std::to_string(op.index));
    }
  }
  return ops;
}

TEST_F(ModalUi, TabVisitsTheTabStopsInTemplateOrderAndSkipsTheRest) {
  const struct {
    const char* name;
    void (*change)(win32::DialogView&);
    std::vector<int> forwards;  // the controls Tab visits from the start, once round
  } cases[] = {
      {"the device dialog", [](win32::DialogView&) {}, {1, 3, 4, 5, 6, 7}},
      {"a disabled and a hidden control",
       [](win32::DialogView& d) {
         d.controls[5].enabled = false;
         d.controls[3].visible = false;
       },
       {1, 4, 6, 7}},
      {"a control without WS_TABSTOP",
       [](win32::DialogView& d) { d.controls[4].style = 3; },
       {1, 3, 5, 6, 7}},
      {"static text and a group box even with WS_TABSTOP",
       [](win32::DialogView& d) {
         d.controls[0].style |= kTabStop;
         d.controls[2].kind = CK::GroupBox;
         d.controls[2].style |= kTabStop;
       },
       {1, 3, 4, 5, 6, 7}},
  };
  for (const auto& c : cases) {
    win32::DialogView d = deviceDialog();
    c.change(d);
    std::vector<int> seen;
    int at = -1;
    for (size_t i = 0; i < c.forwards.size(); ++i) seen.push_back(at = nextFocus(d, at, false));
    EXPECT_EQ(seen, c.forwards) << c.name;
    EXPECT_EQ(nextFocus(d, at, false), c.forwards.front()) << c.name << ": Tab wraps round";
    EXPECT_EQ(nextFocus(d, c.forwards.front(), true), c.forwards.back())
        << c.name << ": Shift+Tab wraps back";
    for (size_t i = 1; i < c.forwards.size(); ++i)
      EXPECT_EQ(nextFocus(d, c.forwards[i], true), c.forwards[i - 1]) << c.name;
  }
  win32::DialogView none;
  none.controls.push_back(deviceDialog().controls[0]);
  EXPECT_EQ(nextFocus(none, -1, false), -1) << "a dialog of static text has no focus";
}

struct KeyCase {
  const char* name;
  std::vector<std::pair<SDL_Keycode, uint16_t>> keys;
  std::vector<std::string> ops;
  int focus;  // the focused control afterwards
};

TEST_F(ModalUi, KeysGiveTheDialogManagersOps) {
  const SDL_Keycode kTab = SDLK_TAB, kEnter = SDLK_RETURN, kEsc = SDLK_ESCAPE, kSpace = SDLK_SPACE,
                    kDown = SDLK_DOWN, kUp = SDLK_UP;
  const uint16_t kShift = KMOD_LSHIFT, kAlt = KMOD_LALT;
  const KeyCase cases[] = {
      {"Enter on a combo box presses the default button", {{kEnter, 0}}, {"click 1"}, 1},
      {"Esc presses Cancel", {{kEsc, 0}}, {"click 2"}, 1},
      {"Alt+F4 is the close box, even on a combo box", {{SDLK_F4, kAlt}}, {"close"}, 1},
      {"Enter on the focused Cancel presses Cancel", {{kTab, kShift}, {kEnter, 0}}, {"click 2"}, 7},
      {"Tab to the check box, Space toggles it",
       {{kTab, 0}, {kTab, 0}, {kSpace, 0}},
       {"click 1012"},
       4},
      {"Space on OK presses it", {{kTab, kShift}, {kTab, kShift}, {kSpace, 0}}, {"click 1"}, 6},
      {"Space on a combo box does nothing", {{kSpace, 0}}, {}, 1},
      {"Down and Up change the choice, one Select each",
       {{kDown, 0}, {kDown, 0}, {kDown, 0}, {kUp, 0}},
       {"select 1000 1", "select 1000 2", "select 1000 1"},
       1},
      {"Left and Right as Up and Down",
       {{SDLK_RIGHT, 0}, {SDLK_LEFT, 0}},
       {"select 1000 1", "select 1000 0"},
       1},
      {"Up on the first item changes nothing", {{kUp, 0}, {SDLK_HOME, 0}}, {}, 1},
      {"End, Home, PgDn on the mode list",
       {{kTab, 0}, {SDLK_END, 0}, {SDLK_HOME, 0}, {SDLK_PAGEDOWN, 0}},
       {"select 1001 10", "select 1001 0", "select 1001 8"},
       3},
      {"a letter picks the next item that begins with it",
       {{SDLK_d, 0}, {SDLK_d, 0}, {SDLK_d, 0}},
       {"select 1000 1", "select 1000 2", "select 1000 1"},
       1},
      {"F4 opens the list: the arrows move in it and change the choice, Enter keeps it",
       {{SDLK_F4, 0}, {kDown, 0}, {kDown, 0}, {kDown, 0}, {kEnter, 0}},
       {"select 1000 1", "select 1000 2"},
       1},
      {"Esc closes the open list unchanged, the next Esc cancels",
       {{kDown, kAlt}, {kDown, 0}, {kEsc, 0}, {kEsc, 0}},
       {"select 1000 1", "select 1000 0", "click 2"},
       1},
      {"Tab from the open list takes its highlighted item",
       {{kUp, kAlt}, {kDown, 0}, {kTab, 0}},
       {"select 1000 1"},
       3},
      {"Alt+W toggles the check box with that access letter", {{SDLK_w, kAlt}}, {"click 1012"}, 4},
      {"Alt+M focuses the mode list after its caption", {{SDLK_m, kAlt}}, {}, 3},
      {"a letter alone on a check box is an access letter",
       {{kTab, 0}, {kTab, 0}, {SDLK_s, 0}},
       {"click 1013"},
       5},
      {"the arrows move the focus on check boxes and buttons",
       {{kTab, 0}, {kTab, 0}, {kDown, 0}, {kDown, 0}, {kEnter, 0}},
       {"click 1"},
       6},
  };
  for (const KeyCase& c : cases) {
    DialogUi keys;
    out.clear();
    for (const auto& [key, mod] : c.keys) dialogKey(dialog, keys, key, mod, out);
    EXPECT_EQ(opsOf(out), c.ops) << c.name;
    EXPECT_EQ(keys.focus, c.focus) << c.name;
  }
}

TEST_F(ModalUi, DefaultButtonIsTheFocusedPushButtonElseTheMarkedOneElseIdOk) {
  DialogUi at;
  at.focus = 1;
  EXPECT_EQ(defaultButtonOf(dialog, at), 1) << "BS_DEFPUSHBUTTON";
  at.focus = 7;
  EXPECT_EQ(defaultButtonOf(dialog, at), 2) << "the focused push button";
  at.focus = 4;
  dialog.controls[6].defaultButton = false;
  EXPECT_EQ(defaultButtonOf(dialog, at), 1) << "IDOK, with no default button";
  dialog.controls[7].defaultButton = true;
  EXPECT_EQ(defaultButtonOf(dialog, at), 2) << "the marked one, wherever it is";
}

TEST_F(ModalUi, ButtonsAndCheckBoxesBecomeClicksOnTheirControlsAndTakeTheFocus) {
  click(dialog.controls[4]);
  EXPECT_EQ(ui.focus, 4);
  click(dialog.controls[7]);
  EXPECT_EQ(ui.focus, 7);
  EXPECT_EQ(opsOf(out), (std::vector<std::string>{"click 1012", "click 2"}));
}

TEST_F(ModalUi, DisabledControlTakesNoClick) {
  dialog.controls[7].enabled = false;
  dialog.controls[5].enabled = false;
  click(dialog.controls[7]);
  click(dialog.controls[5]);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(ui.focus, 1);
}

TEST_F(ModalUi, ClosedComboBoxIsOneLineAndCoversNothingBelow) {
  const win32::ControlView& device = dialog.controls[1];
  ASSERT_GT(device.rect.height(), 100) << "the template's height includes the list";
  // Inside the template's rectangle but below the closed box: the check box there takes it.
  float below = float(dialog.controls[4].rect.top - device.rect.top) + 5;
  click(device, below);
  EXPECT_EQ(ui.listOpen, -1);
  EXPECT_EQ(opsOf(out), (std::vector<std::string>{"click 1012"}));
  EXPECT_LE(comboFieldHeight(), float(dialog.controls[3].rect.top - device.rect.top))
      << "the closed device box ends above the mode box";
}

TEST_F(ModalUi, ComboListOpensOnAClickAndAPickSelectsTheItemByIndex) {
  click(dialog.controls[3]);  // the mode list: eleven items, more than it shows
  ASSERT_EQ(ui.listOpen, 3);
  EXPECT_EQ(ui.focus, 3);
  EXPECT_EQ(ui.listHot, 2) << "the list opens at the current choice";
  EXPECT_EQ(listRowsShown(dialog.controls[3]), 8) << "as many rows as the template's height has";
  ASSERT_TRUE(out.empty());
  float row = listRowHeight();
  listFrame(20, 1 + 4.5f * row, false);
  listFrame(20, 1 + 4.5f * row, true);
  listFrame(20, 1 + 4.5f * row, false);
  EXPECT_EQ(ui.listOpen, -1);
  EXPECT_EQ(opsOf(out), (std::vector<std::string>{"select 1001 4"}));
}

TEST_F(ModalUi, PressWhileTheListIsOpenOnlyClosesIt) {
  click(dialog.controls[1]);
  ASSERT_EQ(ui.listOpen, 1);
  click(dialog.controls[6]);  // OK, under where the list would be in a window of its own
  EXPECT_EQ(ui.listOpen, -1);
  EXPECT_TRUE(out.empty()) << "the press that closed the list pressed nothing";
  click(dialog.controls[6]);
  EXPECT_EQ(opsOf(out), (std::vector<std::string>{"click 1"}));
}

// The window system lays dialogs out in base units of 6 x 13 pixels a character; the host's face
// must be of that size for the controls' texts to fit them. The base units as Windows measures a
// font: the width of the 52 letters, (w / 26 + 1) / 2, and the line height.
TEST_F(ModalUi, HostFontHasTheDialogBaseUnits) {
  std::FILE* f = std::fopen(kHostFontFile, "rb");
  if (!f) GTEST_SKIP() << kHostFontFile << " is not installed";
  std::fclose(f);
  ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
  float letters = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0,
                                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")
                      .x;
  int baseX = (int(letters + 0.5f) / 26 + 1) / 2;
  int baseY = int(font->FontSize + 0.5f);
  EXPECT_EQ(baseX, 6) << "letters " << letters;
  EXPECT_EQ(baseY, 13);
  // And the widest text of the device dialog fits its control.
  const win32::ControlView& stereo = dialog.controls[5];
  float text = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, "Stereo (full screen only)").x;
  EXPECT_LE(text + 13 + 5, float(stereo.rect.width()));
}

}  // namespace
}  // namespace kestrova::sdl
