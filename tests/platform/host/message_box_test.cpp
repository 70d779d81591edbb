/*
 * Checks how a Win32 message box type word becomes a layout, and what the caller gets when no box
 * can be shown. A table feeds type words to boxLayoutFor() and compares buttons, icon, default and
 * escape. The second test calls showMessageBox() under SDL's dummy video driver and expects the
 * default button's id.
 */
#include "platform/host/sdl/message_box.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace kestrova::sdl {
namespace {

// The two indices are positions in buttons, not button ids; -1 means Escape has no button to
// press.
struct BoxCase {
  const char* name;
  uint32_t type;
  std::vector<int32_t> buttons;
  uint32_t icon;
  int defaultIndex;
  int escapeIndex;
};

// For example, 0x23 gives ids 6, 7, 2, and Escape takes index 2, where Cancel is.
TEST(MessageBoxLayout, TypeWordGivesButtonsIconAndKeys) {
  const BoxCase cases[] = {
      {"MB_OK", 0x0, {1}, 0, 0, 0},
      {"MB_OK | MB_ICONERROR", 0x10, {1}, SDL_MESSAGEBOX_ERROR, 0, 0},
      {"MB_OK | MB_ICONWARNING", 0x30, {1}, SDL_MESSAGEBOX_WARNING, 0, 0},
      {"MB_OK | MB_ICONINFORMATION", 0x40, {1}, SDL_MESSAGEBOX_INFORMATION, 0, 0},
      {"MB_OKCANCEL", 0x1, {1, 2}, 0, 0, 1},
      {"MB_ABORTRETRYIGNORE", 0x2, {3, 4, 5}, 0, 0, -1},
      {"MB_YESNOCANCEL | MB_ICONQUESTION", 0x23, {6, 7, 2}, SDL_MESSAGEBOX_INFORMATION, 0, 2},
      {"MB_YESNO | MB_DEFBUTTON2", 0x104, {6, 7}, 0, 1, -1},
      {"MB_RETRYCANCEL | MB_ICONERROR", 0x15, {4, 2}, SDL_MESSAGEBOX_ERROR, 0, 1},
      {"MB_CANCELTRYCONTINUE | MB_DEFBUTTON3", 0x206, {2, 10, 11}, 0, 2, 0},
      {"MB_OK | MB_DEFBUTTON3: no third button", 0x200, {1}, 0, 0, 0},
      {"an unknown type", 0xF, {1}, 0, 0, 0},
  };
  for (const BoxCase& c : cases) {
    BoxLayout box = boxLayoutFor(c.type);
    // Stops on a mismatch, since the loop below indexes c.buttons by box.count.
    ASSERT_EQ(box.count, int(c.buttons.size())) << c.name;
    for (int i = 0; i < box.count; ++i) EXPECT_EQ(box.buttons[i].id, c.buttons[i]) << c.name;
    EXPECT_EQ(box.iconFlags, c.icon) << c.name;
    EXPECT_EQ(box.defaultIndex, c.defaultIndex) << c.name;
    EXPECT_EQ(box.escapeIndex, c.escapeIndex) << c.name;
  }
}

// Where SDL cannot show a box (no video at all) the program still gets the default button.
TEST(MessageBoxLayout, UnshownBoxAnswersWithTheDefaultButton) {
  // No window system to fall back on either.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  // The hint must precede the video start, which picks the driver.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // Buttons are 6 and 7 with default index 1, hence 7.
  EXPECT_EQ(showMessageBox(nullptr, "Caption", "Text", 0x104), 7);  // MB_YESNO | MB_DEFBUTTON2
  EXPECT_EQ(showMessageBox(nullptr, "Caption", "Text", 0x10), 1);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace kestrova::sdl
