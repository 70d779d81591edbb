// Message boxes: the buttons, icon and keys the type word gives; the box's geometry; its buttons
// under the mouse (ImGui alone); and the box's own loop on SDL's dummy video driver, answered by
// keys and the close box, with the other windows' events handed back to the host.
#include "platform/host/sdl/host_message_box.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "platform/host/sdl/box_window.h"
#include "platform/host/sdl/ui_window.h"

namespace kestrova::sdl {
namespace {

// The button ids are the values the box returns, listed from left to right. The two indexes are
// positions in that list, and an escapeIndex of -1 means that Esc has no button to press.
struct BoxCase {
  const char* name;
  uint32_t type;
  std::vector<int32_t> buttons;
  BoxIcon icon;
  int defaultIndex;
  int escapeIndex;
};

TEST(MessageBoxLayout, TypeWordGivesButtonsIconAndKeys) {
  using I = BoxIcon;
  // The low hex digit picks the buttons, the next the icon and the third the default. 0x206 gives
  // {2, 10, 11} with the third as default, index 2, and Esc on Cancel (id 2), index 0. A default
  // beyond the last button falls back to the first, and unknown button and icon values give a
  // plain OK box.
  const BoxCase cases[] = {
      {"MB_OK", 0x0, {1}, I::None, 0, 0},
      {"MB_OK | MB_ICONERROR", 0x10, {1}, I::Error, 0, 0},
      {"MB_OK | MB_ICONWARNING", 0x30, {1}, I::Warning, 0, 0},
      {"MB_OK | MB_ICONINFORMATION", 0x40, {1}, I::Information, 0, 0},
      {"MB_OKCANCEL", 0x1, {1, 2}, I::None, 0, 1},
      {"MB_ABORTRETRYIGNORE", 0x2, {3, 4, 5}, I::None, 0, -1},
      {"MB_YESNOCANCEL | MB_ICONQUESTION", 0x23, {6, 7, 2}, I::Question, 0, 2},
      {"MB_YESNO | MB_DEFBUTTON2", 0x104, {6, 7}, I::None, 1, -1},
      {"MB_RETRYCANCEL | MB_ICONERROR", 0x15, {4, 2}, I::Error, 0, 1},
      {"MB_CANCELTRYCONTINUE | MB_DEFBUTTON3", 0x206, {2, 10, 11}, I::None, 2, 0},
      {"MB_OK | MB_DEFBUTTON3: no third button", 0x200, {1}, I::None, 0, 0},
      {"an unknown type and icon", 0x7F, {1}, I::None, 0, 0},
  };
  for (const BoxCase& c : cases) {
    BoxLayout box = boxLayoutFor(c.type);
    // This one is an ASSERT because the loop after it indexes the expected list by the box's own
    // count.
    ASSERT_EQ(box.count, int(c.buttons.size())) << c.name;
    for (int i = 0; i < box.count; ++i) EXPECT_EQ(box.buttons[i].id, c.buttons[i]) << c.name;
    EXPECT_EQ(box.icon, c.icon) << c.name;
    EXPECT_EQ(box.defaultIndex, c.defaultIndex) << c.name;
    EXPECT_EQ(box.escapeIndex, c.escapeIndex) << c.name;
  }
}

// An ImGui context with the host's font, no window: enough to measure and to lay out.
class BoxPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Keeps ImGui from reading or writing its settings file, which would carry window state
    // between runs.
    io.IniFilename = nullptr;
    io.DeltaTime = 1.0f / 60;
    loadHostFont();
    unsigned char* pixels;
    int w, h;
    // Asking for the pixels builds the atlas, which ImGui needs before its first frame and before
    // text can be measured. The pixels and their size are not used.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    font = io.Fonts->Fonts[0];
  }
  void TearDown() override { ImGui::DestroyContext(); }

  // Works from the layout and the font alone, so no ImGui frame has to be open.
  BoxGeometry geometry(uint32_t type, const std::string& text, const std::string& caption = "") {
    return boxGeometryFor(boxLayoutFor(type), caption, text, font, font->FontSize);
  }

  // One frame of the box with the mouse at (x, y), the button down or not.
  int frame(const BoxLayout& box, const BoxGeometry& g, float x, float y, bool down) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(g.width, g.height);
    io.MousePos = ImVec2(x, y);
    io.MouseDown[0] = down;
    ImGui::NewFrame();
    int pressed = drawBox(box, g, "Text", box.defaultIndex);
    // EndFrame without Render is enough, since only the pressed index is wanted and nothing is
    // shown.
    ImGui::EndFrame();
    return pressed;
  }

  ImFont* font = nullptr;
};

// Touching the edge still counts as inside. Passing the top of the button row as the height checks
// that a part stays above the buttons.
bool inside(const BoxRect& r, float width, float height) {
  return r.x >= 0 && r.y >= 0 && r.x + r.w <= width && r.y + r.h <= height;
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool overlap(const BoxRect& a, const BoxRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST_F(BoxPicture, TextWrapsAtItsWidthAndEveryPartFitsTheWindow) {
  std::string sentence = "The quick brown fox jumps over the lazy dog again and again. ";
  std::string paragraph;
  // Twelve sentences with no line break, so the many lines expected of this text further down can
  // only come from wrapping.
  for (int i = 0; i < 12; ++i) paragraph += sentence;
  const struct {
    const char* name;
    uint32_t type;
    std::string text;
  } cases[] = {
      {"short, no icon", 0x0, "OK?"},
      {"short, error icon", 0x10, "Could not set Cooperative Level\n\nThis sample will now exit."},
      {"long, warning icon", 0x30, paragraph},
      {"one word longer than the width", 0x40, std::string(300, 'W')},
      {"three wide buttons", 0x206, "x"},
      {"an empty text", 0x23, ""},
  };
  for (const auto& c : cases) {
    BoxLayout box = boxLayoutFor(c.type);
    BoxGeometry g = geometry(c.type, c.text);
    // The 300 letters without a space must obey this limit too, so a word wider than the line has
    // to be broken.
    EXPECT_LE(g.text.w, kBoxTextWidth) << c.name;
    EXPECT_TRUE(inside(g.text, g.width, g.rowTop)) << c.name;
    if (box.icon != BoxIcon::None) {
      EXPECT_EQ(g.icon.w, 32.0f) << c.name;
      EXPECT_TRUE(inside(g.icon, g.width, g.rowTop)) << c.name;
      EXPECT_FALSE(overlap(g.icon, g.text)) << c.name;
    }
    for (int i = 0; i < box.count; ++i) {
      EXPECT_TRUE(inside(g.buttons[i], g.width, g.height)) << c.name << ", button " << i;
      EXPECT_GE(g.buttons[i].y, g.rowTop) << c.name;
      EXPECT_GE(g.buttons[i].w, 75.0f) << c.name;
      if (i > 0) {
        EXPECT_GT(g.buttons[i].x, g.buttons[i - 1].x + g.buttons[i - 1].w) << c.name;
      }
    }
    // Right-aligned: the last button keeps the row's margin from the right edge.
    const BoxRect& last = g.buttons[box.count - 1];
    EXPECT_NEAR(g.width - (last.x + last.w), 11.0f, 1.0f) << c.name;
  }

  BoxGeometry longText = geometry(0x30, paragraph);
  EXPECT_GT(longText.text.w, kBoxTextWidth - 60) << "a long text uses the width";
  EXPECT_GT(longText.text.h, 8 * font->FontSize) << "and runs over many lines";
  // The 32 + 12 is the room an icon adds beside the text; the caption test, whose box has no icon,
  // uses the same limit without it. The final 1 leaves room for rounding.
  EXPECT_LE(longText.width, kBoxTextWidth + 32 + 12 + 2 * 14 + 1);
  // Four lines: "one", "two", an empty one and "four".
  BoxGeometry lines = geometry(0x10, "one\ntwo\n\nfour");
  EXPECT_NEAR(lines.text.h, 4 * font->FontSize, 1.0f) << "line breaks and empty lines count";
  BoxGeometry twoLines = geometry(0x10, "one\ntwo\n");
  EXPECT_NEAR(twoLines.text.h, 2 * font->FontSize, 1.0f) << "a final line break adds no line";
}

TEST_F(BoxPicture, CaptionWidensTheBoxAsFarAsTheTextWidth) {
  BoxGeometry plain = geometry(0x0, "Hi");
  BoxGeometry captioned = geometry(0x0, "Hi", "A rather long caption for a box that says hi");
  EXPECT_GT(captioned.width, plain.width);
  // A caption of 400 letters would ask for far more than the text width, so this reaches the cap.
  BoxGeometry huge = geometry(0x0, "Hi", std::string(400, 'C'));
  EXPECT_LE(huge.width, kBoxTextWidth + 2 * 14 + 1);
}

TEST_F(BoxPicture, ClickOnAButtonPressesItAndNothingElseDoes) {
  BoxLayout box = boxLayoutFor(0x3);  // Yes, No, Cancel
  BoxGeometry g = geometry(0x3, "Save the changes?");
  for (int i = 0; i < box.count; ++i) {
    float x = g.buttons[i].x + g.buttons[i].w / 2, y = g.buttons[i].y + g.buttons[i].h / 2;
    int pressed = -1;
    // The mouse rests on the button for one frame, goes down and comes up again. Whichever frame
    // reports the press, the last index that is not negative is kept.
    for (bool down : {false, true, false}) {
      int p = frame(box, g, x, y, down);
      if (p >= 0) pressed = p;
    }
    EXPECT_EQ(pressed, i);
  }
  // Pressed on the text, released on a button: no button.
  int pressed = -1;
  // drawBox gives a negative number while nothing is pressed, so the running maximum stays at -1
  // unless some frame reports a button.
  pressed = std::max(pressed, frame(box, g, g.text.x + 2, g.text.y + 2, false));
  pressed = std::max(pressed, frame(box, g, g.text.x + 2, g.text.y + 2, true));
  pressed = std::max(pressed, frame(box, g, g.buttons[0].x + 5, g.buttons[0].y + 5, true));
  pressed = std::max(pressed, frame(box, g, g.buttons[0].x + 5, g.buttons[0].y + 5, false));
  EXPECT_EQ(pressed, -1);
}

// The box's own loop on the dummy video driver (a window nobody sees): the test types into it
// through SDL's event queue once the loop runs.
class BoxLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    // The driver is chosen when the video subsystem starts, so the hint has to come before it.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Stands in for the application's own window, so that a test can tell its events from the
    // box's.
    program = SDL_CreateWindow("Program", 0, 0, 300, 300, 0);
    ASSERT_NE(program, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    SDL_DestroyWindow(program);
    // Balances SetUp's call. The last test in this file needs video to be down when it starts.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Probes the ids one by one, since SDL returns null for an id that has no window. Only ids below
  // 256 are looked at.
  static SDL_Window* windowTitled(const char* title) {
    for (uint32_t id = 1; id < 256; ++id) {
      SDL_Window* w = SDL_GetWindowFromID(id);
      if (w && std::string(SDL_GetWindowTitle(w)) == title) return w;
    }
    return nullptr;
  }

  // The window id stays 0, which answer() takes as "meant for the box" and fills in once the box
  // exists.
  static SDL_Event key(SDL_Keycode sym, uint16_t mod = 0, uint8_t repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    e.key.state = SDL_PRESSED;
    return e;
  }
  static SDL_Event closeBox() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    return e;
  }

  // Shows a box and, once its loop runs, sends it `events` (keys without a window go to the
  // box's).
  int32_t answer(uint32_t type, std::vector<SDL_Event> events, BoxHooks hooks = {}) {
    bool sent = false;
    // The caller's hook is copied out and captured by value because hooks.idle is about to be
    // replaced; calling through hooks.idle inside the lambda would recurse. The other captures are
    // references, which hold because showMessageBox does not return until the box is answered.
    auto idle = hooks.idle;
    hooks.idle = [&, idle] {
      ++idleCalls;
      if (idle) idle();
      // The loop calls idle again and again, but the events must be queued only once.
      if (sent) return;
      sent = true;
      SDL_Window* box = windowTitled("Kestrova box");
      EXPECT_NE(box, nullptr) << "the box's window has the caption as its title";
      if (!box) {  // answer whatever window the box has, so that the test ends
        // If the title does not match, Esc and Enter replace the test's events: Enter answers a
        // box in which Esc has no button, so the loop still ends and the failure is reported.
        events = {key(SDLK_ESCAPE), key(SDLK_RETURN)};
        for (uint32_t id = 1; id < 256 && !box; ++id) {
          SDL_Window* w = SDL_GetWindowFromID(id);
          if (w && w != program) box = w;
        }
      }
      // Read while the loop is running, because the window is gone by the time showMessageBox
      // returns.
      boxShown = box && (SDL_GetWindowFlags(box) & SDL_WINDOW_SHOWN);
      for (SDL_Event& e : events) {
        // A key that already names a window, such as the program's, keeps it.
        if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && !e.key.windowID)
          e.key.windowID = SDL_GetWindowID(box);
        if (e.type == SDL_WINDOWEVENT) e.window.windowID = SDL_GetWindowID(box);
        // SDL copies the event into its queue, so pointing at the loop's element is fine.
        SDL_PushEvent(&e);
      }
    };
    return showMessageBox(nullptr, "Kestrova box", "Text of the box", type, hooks);
  }

  SDL_Window* program = nullptr;
  int idleCalls = 0;
  bool boxShown = false;
};

// Keys that should do nothing are followed by ones that give a telling answer. In the F4 case Tab
// moves from Yes to No and Enter returns 7, so neither F4 closed the box or moved the focus.
// Shift+Tab from the first of {6, 7, 2} wraps to the last and gives 2. If the repeated Enter
// counted as a press, the box would return 6 instead of 7.
TEST_F(BoxLoop, KeysAndTheCloseBoxAnswerAsOnWindows) {
  const SDL_Keycode kEnter = SDLK_RETURN, kEsc = SDLK_ESCAPE, kTab = SDLK_TAB;
  const struct {
    const char* name;
    uint32_t type;
    std::vector<SDL_Event> events;
    int32_t answer;
  } cases[] = {
      {"MB_OK, Enter", 0x0, {key(kEnter)}, 1},
      {"MB_OK, Esc", 0x10, {key(kEsc)}, 1},
      {"MB_OK, close box", 0x30, {closeBox()}, 1},
      {"MB_OKCANCEL, Esc", 0x1, {key(kEsc)}, 2},
      {"MB_OKCANCEL, close box", 0x1, {closeBox()}, 2},
      {"MB_OKCANCEL, Alt+F4", 0x1, {key(SDLK_F4, KMOD_LALT)}, 2},
      {"MB_YESNO: F4 alone and Alt+F4 do nothing",
       0x4,
       {key(SDLK_F4), key(SDLK_F4, KMOD_RALT), key(kTab), key(kEnter)},
       7},
      {"MB_YESNO | MB_DEFBUTTON2, Enter", 0x104, {key(kEnter)}, 7},
      {"MB_YESNO: Esc and the close box do nothing", 0x4, {key(kEsc), closeBox(), key(kEnter)}, 6},
      {"MB_YESNOCANCEL, Tab then Enter", 0x23, {key(kTab), key(kEnter)}, 7},
      {"MB_YESNOCANCEL, Shift+Tab wraps, Space", 0x3, {key(kTab, KMOD_LSHIFT), key(SDLK_SPACE)}, 2},
      {"MB_ABORTRETRYIGNORE, Right Right Enter",
       0x2,
       {key(SDLK_RIGHT), key(SDLK_RIGHT), key(kEnter)},
       5},
      {"MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, Tab wraps to the first",
       0x206,
       {key(kTab), key(SDLK_KP_ENTER)},
       2},
      {"a held Enter's repeats are not a press",
       0x4,
       {key(kEnter, 0, 1), key(kTab), key(kEnter)},
       7},
      {"letters do nothing", 0x1, {key(SDLK_y), key(SDLK_n), key(kEnter)}, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(answer(c.type, c.events), c.answer) << c.name;
    EXPECT_TRUE(boxShown) << c.name;
    // Each case opens a box with the same title, so one left behind could be mistaken for the
    // next.
    EXPECT_EQ(windowTitled("Kestrova box"), nullptr) << c.name << ": the box's window is gone";
  }
}

TEST_F(BoxLoop, KeysHeldAsTheBoxComesUpAnswerNothingUntilLetGo) {
  // The display repeats an Esc held since before the box, as fresh presses (SDL never saw the
  // first one); Enter pressed afresh is the answer. Once Esc has come up it counts again.
  auto release = [](SDL_Keycode sym) {
    // Starts from a key press and changes both type and state; answer() addresses KEYUP events to
    // the box as it does presses.
    SDL_Event e = key(sym);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    return e;
  };
  BoxHooks held;
  // This hook reports Esc as held however often it is asked, so its release reaches the box only
  // through the KEYUP event.
  held.keyHeld = [](SDL_Keycode k) { return k == SDLK_ESCAPE; };
  const SDL_Keycode kEsc = SDLK_ESCAPE;
  EXPECT_EQ(
      answer(0x1, {key(kEsc), key(kEsc), release(kEsc), key(SDLK_TAB), key(SDLK_RETURN)}, held), 2)
      << "the repeats of the held Esc did not press Cancel; Tab and Enter did";
  EXPECT_EQ(answer(0x1, {key(kEsc), release(kEsc), key(kEsc)}, held), 2)
      << "Esc pressed again after it came up is the user's";
  EXPECT_EQ(answer(0x1, {key(kEsc)}, BoxHooks{}), 2) << "nothing held: Esc answers at once";
}

TEST_F(BoxLoop, OtherWindowsEventsGoToTheHostWhileTheBoxWaits) {
  std::vector<SDL_Event> seen;
  BoxHooks hooks;
  // The event is copied, since the reference need not outlive the call.
  hooks.otherEvent = [&](const SDL_Event& e) { seen.push_back(e); };
  SDL_Event programKey = key(SDLK_q);
  // With the program's id set, answer() leaves this key alone and the box has to pass it on.
  programKey.key.windowID = SDL_GetWindowID(program);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(answer(0x1, {programKey, quit, key(SDLK_ESCAPE)}, hooks), 2);
  EXPECT_GE(idleCalls, 1);
  bool sawKey = false, sawQuit = false;
  for (const SDL_Event& e : seen) {
    sawKey |= e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_q;
    sawQuit |= e.type == SDL_QUIT;
    EXPECT_FALSE(e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)
        << "the box's own key went to the host";
  }
  EXPECT_TRUE(sawKey);
  EXPECT_TRUE(sawQuit);
}

TEST_F(BoxLoop, WithoutAHookAnEndRequestWaitsForTheBoxToClose) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // The box has no Cancel, and the answer is Yes from the Enter that follows, so the end request
  // did not answer it.
  EXPECT_EQ(answer(0x4, {quit, key(SDLK_RETURN)}), 6);
  SDL_PumpEvents();
  // With a null buffer SDL_PeepEvents only counts the matching events and leaves them queued.
  // Exactly one means the request was neither lost nor doubled.
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 1)
      << "the end request is back in the queue for the host";
}

TEST_F(BoxLoop, BoxOverAParentIsCentredOverIt) {
  SDL_SetWindowPosition(program, 200, 150);
  int boxX = -1, boxY = -1, boxW = 0, boxH = 0;
  BoxHooks hooks;
  // Calls showMessageBox directly instead of through answer(), which passes no parent. The place
  // and size are read before Enter is queued, while the box is still open.
  hooks.idle = [&] {
    if (SDL_Window* box = windowTitled("Over the program")) {
      SDL_GetWindowPosition(box, &boxX, &boxY);
      SDL_GetWindowSize(box, &boxW, &boxH);
      SDL_Event e = key(SDLK_RETURN);
      e.key.windowID = SDL_GetWindowID(box);
      SDL_PushEvent(&e);
    }
  };
  EXPECT_EQ(showMessageBox(program, "Over the program", "Centred", 0x40, hooks), 1);
  // Fails if the box was never found by its title, in which case the positions below would mean
  // nothing.
  ASSERT_GT(boxW, 0);
  // The program window is 300 by 300 at (200, 150), so its centre is (350, 300). Two pixels are
  // allowed for halving and rounding.
  EXPECT_NEAR(boxX + boxW / 2, 200 + 150, 2);
  EXPECT_NEAR(boxY + boxH / 2, 150 + 150, 2);
}

// Where SDL has no video at all the program still gets the default button.
TEST(MessageBoxUnshown, AnswersWithTheDefaultButton) {
  // showMessageBox must start without video here, so the fixtures that ran earlier have to have
  // shut it down again.
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  testing::internal::CaptureStderr();
  // The second button is the default, so 7 (No) shows that the type word is still honoured and not
  // just the first button returned.
  EXPECT_EQ(showMessageBox(nullptr, "Caption", "Text", 0x104), 7);  // MB_YESNO | MB_DEFBUTTON2
  EXPECT_EQ(showMessageBox(nullptr, "Caption", "Text", 0x10), 1);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("kestrova: Caption: Text (message box not shown: no video)"),
            std::string::npos)
      << said;
}

}  // namespace
}  // namespace kestrova::sdl
