/*
 * Drives translateInput with hand-built SDL events and checks the UserAction entries it adds to
 * out. Each helper fills one event and passes it on at once with the fixture's geometry, state and
 * out. The calls in a test therefore form one continuous input sequence, and actions pile up until
 * out is cleared. Expected key values are Windows virtual-key codes, and positions are either
 * client or screen points depending on the action.
 */
#include "platform/host/sdl/input_translate.h"

#include <cstring>

#include <gtest/gtest.h>

namespace kestrova::sdl {
namespace {

using K = UserAction::Kind;

class InputTranslate : public ::testing::Test {
 protected:
  void SetUp() override {
    // The client area starts at screen point (100, 50), and the menu bar takes the window's top 20
    // rows. Window point (10, 30) is thus client point (10, 10) and screen point (110, 60).
    geometry.clientLeft = 100;
    geometry.clientTop = 50;
    geometry.menuBarHeight = 20;
  }

  void key(bool down, SDL_Keycode sym, SDL_Scancode sc, uint16_t mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    translateInput(e, geometry, state, out);
  }
  void text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // strncpy adds no terminator when it fills its limit; the last byte stays zero because the
    // event was zeroed.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    translateInput(e, geometry, state, out);
  }
  void button(bool down, uint8_t which, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    translateInput(e, geometry, state, out);
  }
  void motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    translateInput(e, geometry, state, out);
  }

  WindowGeometry geometry;
  InputState state;
  std::vector<UserAction> out;
};

TEST_F(InputTranslate, AltEnterIsASystemKeyWithoutACharacter) {
  key(true, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT);
  key(true, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
  key(false, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
  key(false, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].kind, K::KeyDown);
  EXPECT_EQ(out[0].vk, 0x12);
  EXPECT_EQ(out[1].kind, K::KeyDown);
  EXPECT_EQ(out[1].vk, 0x0D);
  EXPECT_TRUE(out[1].alt);
  EXPECT_FALSE(out[1].ctrl);
  EXPECT_EQ(out[2].kind, K::KeyUp);
  EXPECT_EQ(out[3].kind, K::KeyUp);
  EXPECT_EQ(out[3].vk, 0x12);
}

// TranslateMessage types the characters of key codes; a Char of the host's would type them twice.
TEST_F(InputTranslate, KeysComeWithoutCharactersOfTheirOwn) {
  key(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
  key(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_LSHIFT);
  text("a");
  // Three events give two actions: the text event for an ASCII letter adds nothing.
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, K::KeyDown);
  EXPECT_EQ(out[0].vk, 0x0D);
  EXPECT_EQ(out[1].kind, K::KeyDown);
  EXPECT_EQ(out[1].vk, 0x1B);
  EXPECT_TRUE(out[1].shift);
}

// The menu bar is the window system's business: F10 and Alt reach it as keys.
TEST_F(InputTranslate, AltAndF10AreKeysLikeTheOthers) {
  key(true, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT);
  key(false, SDLK_LALT, SDL_SCANCODE_LALT);
  key(true, SDLK_F10, SDL_SCANCODE_F10);
  key(false, SDLK_F10, SDL_SCANCODE_F10);
  ASSERT_EQ(out.size(), 4u);
  const int32_t vks[] = {0x12, 0x12, 0x79, 0x79};
  const K kinds[] = {K::KeyDown, K::KeyUp, K::KeyDown, K::KeyUp};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(out[i].kind, kinds[i]) << i;
    EXPECT_EQ(out[i].vk, vks[i]) << i;
  }
}

TEST_F(InputTranslate, TextBeyondAsciiBecomesEightBitCharacters) {
  // a, e acute, the euro sign (no 8-bit code), !, y diaeresis
  text("a\xC3\xA9\xE2\x82\xAC!\xC3\xBF");
  // C3 A9 decodes to 0xE9 and C3 BF to 0xFF, which both fit in eight bits. The euro sign is U+20AC
  // and is dropped, as are the ASCII characters.
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, K::Char);
  EXPECT_EQ(out[0].x, 0xE9);
  EXPECT_EQ(out[1].x, 0xFF);
  out.clear();
  text("\xC3");  // cut short
  EXPECT_TRUE(out.empty());
}

// Unlike moves and left clicks, a right click keeps client coordinates: x stays 30 and y is 40 -
// 20 = 20.
TEST_F(InputTranslate, RightClickGivesClientCoordinatesWhenTheButtonGoesUp) {
  button(true, SDL_BUTTON_RIGHT, 30, 40);
  EXPECT_TRUE(out.empty());
  button(false, SDL_BUTTON_RIGHT, 30, 40);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].kind, K::RightClick);
  EXPECT_EQ(out[0].x, 30);
  EXPECT_EQ(out[0].y, 20);  // below a 20-pixel menu bar
  out.clear();
  button(false, SDL_BUTTON_RIGHT, 30, 10);
  EXPECT_TRUE(out.empty()) << "a click on the menu bar is the menu bar's";
}

// The repeated point and the one over the menu bar add nothing, so four motions leave two actions.
TEST_F(InputTranslate, MouseMovesAreScreenPointsSentOnce) {
  motion(10, 30);
  motion(10, 30);
  motion(11, 30);
  motion(11, 5);  // over the menu bar
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, K::MouseMove);
  EXPECT_EQ(out[0].x, 110);
  EXPECT_EQ(out[0].y, 60);
  EXPECT_EQ(out[1].x, 111);
}

TEST_F(InputTranslate, LeftButtonIsReportedAtTheScreenPoint) {
  // Row 20 is the first below the menu bar, so it already counts as client area and maps to y = 50
  // + 20 - 20 = 50.
  button(true, SDL_BUTTON_LEFT, 0, 20);
  button(false, SDL_BUTTON_LEFT, 0, 20);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, K::MouseButton);
  EXPECT_EQ(out[0].button, 0);
  EXPECT_TRUE(out[0].down);
  EXPECT_FALSE(out[1].down);
  EXPECT_EQ(out[1].x, 100);
  EXPECT_EQ(out[1].y, 50);
}

}  // namespace
}  // namespace kestrova::sdl
