/*
 * Checks the decision that keeps an emulated window and the real window showing it in step. A case
 * hands followWindow the emulated place now, the one it had last and the real place, then checks
 * the step that comes back. When now equals last and the real window differs, the real side leads
 * and the emulated window is told. When now differs from last, the program leads and the real
 * window is changed, unless it agrees already. Minimising follows the same rule in a table of its
 * own.
 */
#include "platform/host/sdl/window_follow.h"

#include <gtest/gtest.h>

namespace kestrova::sdl {
namespace {

// A 300 x 300 window at (32, 32) with a 4-pixel border, a 19-pixel caption and a 19-pixel menu
// bar: what the real window shows starts below the caption.
EmulatedPlace windowAt(int32_t x, int32_t y, int32_t w = 300, int32_t h = 300, bool min = false) {
  // The second rectangle is the one the real window has to match. At (32, 32) it is {36, 55, 328,
  // 328}, 292 x 273: the top loses 4 + 19 = 23 pixels, and the menu bar stays inside it.
  return EmulatedPlace{IntRect{x, y, x + w, y + h}, IntRect{x + 4, y + 23, x + w - 4, y + h - 4},
                       min};
}

// Takes the shown area itself, without a frame, so the defaults are 300 - 8 and 300 - 27, and
// realAt(36, 55) is in step with windowAt(32, 32).
RealPlace realAt(int32_t x, int32_t y, int32_t w = 292, int32_t h = 273, bool min = false) {
  return RealPlace{IntRect{x, y, x + w, y + h}, min};
}

TEST(FollowWindow, WhicheverSideMovedLeads) {
  using K = FollowStep::Kind;
  struct Case {
    const char* what;
    EmulatedPlace now, last;
    RealPlace real;
    K kind;
    IntRect rect;  // PlaceReal: the real area; TellPlace: the emulated outer rectangle
    bool moved, sized;
  };
  const Case cases[] = {
      {"in step", windowAt(32, 32), windowAt(32, 32), realAt(36, 55), K::None, {}, false, false},
      {"the window manager put the frame where the program asked for the client area",
       windowAt(32, 32),
       windowAt(32, 32),
       realAt(37, 75),
       K::TellPlace,
       {33, 52, 333, 352},
       true,
       false},
      {"the user dragged the frame",
       windowAt(32, 32),
       windowAt(32, 32),
       realAt(136, 255),
       K::TellPlace,
       {132, 232, 432, 532},
       true,
       false},
      {"the user sized the frame from its bottom-right corner",
       windowAt(32, 32),
       windowAt(32, 32),
       realAt(36, 55, 400, 300),
       K::TellPlace,
       {32, 32, 440, 359},
       false,
       true},
      {"maximised: moved and sized at once",
       windowAt(32, 32),
       windowAt(32, 32),
       realAt(0, 20, 1280, 1004),
       K::TellPlace,
       {-4, -3, 1284, 1028},
       true,
       true},
      {"the program moved its window",
       windowAt(100, 100),
       windowAt(32, 32),
       realAt(36, 55),
       K::PlaceReal,
       {104, 123, 396, 396},
       false,
       false},
      {"the program kept its window larger than the user asked (its minimum size)",
       windowAt(32, 32, 300, 300),
       windowAt(32, 32, 200, 200),
       realAt(36, 55, 192, 173),
       K::PlaceReal,
       {36, 55, 328, 328},
       false,
       false},
      {"the program's move and the real window agree already",
       windowAt(100, 100),
       windowAt(32, 32),
       realAt(104, 123),
       K::None,
       {},
       false,
       false},
  };
  for (const Case& c : cases) {
    FollowStep step = followWindow(c.now, c.last, c.real);
    EXPECT_EQ(step.kind, c.kind) << c.what;
    // For TellPlace the frame is put back around the real area: {36, 55, 436, 355} becomes {32,
    // 32, 440, 359}. None also picks outer here, but the next condition leaves it unchecked.
    const IntRect& got = c.kind == K::PlaceReal ? step.area : step.outer;
    if (c.kind == K::PlaceReal || c.kind == K::TellPlace) {
      EXPECT_EQ(got.left, c.rect.left) << c.what;
      EXPECT_EQ(got.top, c.rect.top) << c.what;
      EXPECT_EQ(got.right, c.rect.right) << c.what;
      EXPECT_EQ(got.bottom, c.rect.bottom) << c.what;
    }
    // The flags are checked only when the emulated window is told. Sizing from the bottom-right
    // corner keeps the top-left at (36, 55), so sized is set without moved.
    if (c.kind == K::TellPlace) {
      EXPECT_EQ(step.moved, c.moved) << c.what;
      EXPECT_EQ(step.sized, c.sized) << c.what;
    }
  }
}

TEST(FollowWindow, MinimisedStateComesFromWhoeverChangedIt) {
  using K = FollowStep::Kind;
  struct Case {
    const char* what;
    bool now, last, real;
    K kind;
  };
  const Case cases[] = {
      {"iconified by the window manager", false, false, true, K::TellMinimize},
      {"restored from the taskbar", true, true, false, K::TellRestore},
      {"the program minimised its window", true, false, false, K::MinimizeReal},
      {"the program restored its window", false, true, true, K::RestoreReal},
      {"the program minimised it and so did the user", true, false, true, K::None},
      {"both minimised: nothing to place", true, true, true, K::None},
  };
  for (const Case& c : cases) {
    // While minimised the emulated window sits at (-32000, -32000): never a place to follow.
    EmulatedPlace now = c.now ? windowAt(-32000, -32000, 160, 24, true) : windowAt(32, 32);
    EmulatedPlace last = c.last ? windowAt(-32000, -32000, 160, 24, true) : windowAt(32, 32);
    // The real area is the same in all cases, so with both sides minimised the rectangles are far
    // apart and the answer must still be None.
    EXPECT_EQ(followWindow(now, last, realAt(36, 55, 292, 273, c.real)).kind, c.kind) << c.what;
  }
}

}  // namespace
}  // namespace kestrova::sdl
