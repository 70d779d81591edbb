// The whole program on the headless host, from WinMain to its exit code: the start-up in
// 800 x 600 x 16, what a frame shows, keys, and the scripted runs of the examples folder.
#include <cstdlib>
#include <map>
#include <ostream>

#include <gtest/gtest.h>

#include "demo_run.h"
#include "probe_app.h"

namespace {

using demotest::FrameEvent;
using demotest::RunSettings;

RunSettings frames(uint32_t count) {
  RunSettings s;
  s.frames = count;
  return s;
}

uint32_t red(uint32_t rgb) {
  return (rgb >> 16) & 0xFF;
}
uint32_t green(uint32_t rgb) {
  return (rgb >> 8) & 0xFF;
}
uint32_t blue(uint32_t rgb) {
  return rgb & 0xFF;
}

void expectAll(const std::vector<FrameEvent>& events, uint32_t from, uint32_t to, uint32_t width,
               uint32_t height, uint32_t bpp, bool fullscreen) {
  for (const FrameEvent& f : events) {
    if (f.index < from || f.index > to) continue;
    SCOPED_TRACE(testing::Message() << "frame " << f.index);
    EXPECT_EQ(f.width, width);
    EXPECT_EQ(f.height, height);
    EXPECT_EQ(f.bpp, bpp);
    EXPECT_EQ(f.fullscreen, fullscreen);
  }
}

TEST(Program, RunsInFullScreen800x600x16AndExitsWithZero) {
  ASSERT_EQ(demotest::runDemo(frames(40)), 0);
  auto events = demotest::frameEvents();
  ASSERT_EQ(events.size(), 40u);
  expectAll(events, 1, 40, 800, 600, 16, true);
  EXPECT_EQ(demotest::messageBoxCount(), 0u);
  EXPECT_EQ(demotest::exitCode(), 0);
  auto modes = kestrova::machine().log.ofKind("displaymode");
  ASSERT_FALSE(modes.empty());
  EXPECT_EQ(modes.front()["width"], 800);
  EXPECT_EQ(modes.front()["height"], 600);
  EXPECT_EQ(modes.front()["bpp"], 16);
}

TEST(Program, WithoutThe800x600x16ModeRunsInTheWindow) {
  RunSettings s = frames(20);
  s.profile = demotest::exampleProfile("machine-without-800x600x16.json");
  ASSERT_EQ(demotest::runDemo(s), 0);
  auto events = demotest::frameEvents();
  ASSERT_EQ(events.size(), 20u);
  for (const FrameEvent& f : events) EXPECT_FALSE(f.fullscreen) << "frame " << f.index;
  // The window's client area, in the desktop's depth.
  EXPECT_LT(events[0].width, 300u);
  EXPECT_LT(events[0].height, 300u);
  EXPECT_EQ(events[0].bpp, 32u);
  EXPECT_EQ(kestrova::machine().log.count("displaymode"), 0u);
  EXPECT_EQ(demotest::messageBoxCount(), 0u);
}

// A key the accelerators do not know ends the program; Space is a command and does not.
struct KeyCase {
  const char* name;
  const char* vk;
  bool ends;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

class ProgramKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(ProgramKeys, EndOrCarryOn) {
  const KeyCase& c = GetParam();
  RunSettings s = frames(40);
  s.script = std::string(R"({"steps": [{"frame": 10, "do": "key", "vk": ")") + c.vk + "\"}]}";
  ASSERT_EQ(demotest::runDemo(s), 0);
  size_t drawn = demotest::frameEvents().size();
  if (c.ends) {
    EXPECT_GE(drawn, 10u);
    EXPECT_LE(drawn, 11u);
  } else {
    EXPECT_EQ(drawn, 40u);
  }
  EXPECT_EQ(demotest::messageBoxCount(), 0u);
  EXPECT_EQ(demotest::exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, ProgramKeys,
                         testing::Values(KeyCase{"Letter", "A", true}, KeyCase{"F5", "F5", true},
                                         KeyCase{"EscapeIsExit", "ESCAPE", true},
                                         KeyCase{"SpaceStopsTheAnimation", "SPACE", false}),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                           return std::string(info.param.name);
                         });

// Every case runs in its own process: the program's statics (the start-up switch among them)
// start afresh only there.
struct StepCase {
  const char* name;
  const char* steps;  // the script's steps, without the brackets
};

void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.name;
}

class ProgramEnds : public testing::TestWithParam<StepCase> {};

TEST_P(ProgramEnds, ThroughTheClosePath) {
  RunSettings s = frames(40);
  s.script = std::string(R"({"steps": [)") + GetParam().steps + "]}";
  ASSERT_EQ(demotest::runDemo(s), 0);
  EXPECT_GE(demotest::frameEvents().size(), 5u);
  EXPECT_LE(demotest::frameEvents().size(), 6u);
  EXPECT_EQ(demotest::messageBoxCount(), 0u);
  EXPECT_EQ(demotest::exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ProgramEnds,
    testing::Values(StepCase{"ExitCommand", R"({"frame": 5, "do": "command", "id": 40006})"},
                    StepCase{"ExitFromTheMenuBar", R"({"frame": 5, "do": "menu", "id": 40006})"},
                    StepCase{"CloseBox", R"({"frame": 5, "do": "close"})"}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// The About box opens from its key and from the menu bar, and the program carries on after OK.
// A dialog step with no dialog open would leave a platform note.
class AboutBox : public testing::TestWithParam<StepCase> {};

TEST_P(AboutBox, OpensAndTheProgramCarriesOn) {
  RunSettings s = frames(30);
  s.script = std::string(R"({"steps": [)") + GetParam().steps +
             R"(, {"frame": 10, "do": "dialog", "ops": [{"click": "IDOK"}]}]})";
  ASSERT_EQ(demotest::runDemo(s), 0);
  EXPECT_EQ(kestrova::machine().log.count("note"), 0u);
  EXPECT_EQ(demotest::frameEvents().size(), 30u);
  expectAll(demotest::frameEvents(), 1, 30, 800, 600, 16, true);
  EXPECT_EQ(demotest::messageBoxCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AboutBox,
    testing::Values(StepCase{"F1", R"({"frame": 10, "do": "key", "vk": "F1"})"},
                    StepCase{"MenuBar", R"({"frame": 10, "do": "menu", "id": 40001})"}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(Program, MenuCommandStopsTheAnimation) {
  std::map<uint32_t, float> cornerX;
  RunSettings s = frames(30);
  s.script = R"({"steps": [{"frame": 10, "do": "menu", "id": 40004}]})";
  s.onFrame = [&](const kestrova::PresentedFrame&, uint32_t index) {
    cornerX[index] = DemoApp::cubeVertices[0].sx;
  };
  ASSERT_EQ(demotest::runDemo(s), 0);
  ASSERT_EQ(cornerX.size(), 30u);
  EXPECT_NE(cornerX[5], cornerX[6]);
  for (uint32_t i = 12; i <= 30; ++i) EXPECT_EQ(cornerX[i], cornerX[11]) << "frame " << i;
}

// --- What a frame shows -------------------------------------------------------------------------

struct ScreenPoint {
  float x = -1, y = -1, rhw = 0;
};

ScreenPoint project(demotest::ProbeApp& app, float x, float y, float z) {
  D3DTLVERTEX v = {};
  v.sx = x;
  v.sy = y;
  v.sz = z;
  app.projectToScreen(&v, 1);
  return {v.sx, v.sy, v.rhw};
}

TEST(Picture, BlueSkyLitWallAndShadedCube) {
  demotest::ProbeApp app;
  ScreenPoint cubeTop, wallPanel;
  // The top face's centre, on its diagonal from corner 3 (blue) to corner 6 (red); the middle of
  // the wall panel between 72 and 144 degrees, on its diagonal from the lit top of the 72-degree
  // edge (N.L = (sin 72 + cos 72) / sqrt 3) to the unlit bottom of the 144-degree edge.
  app.afterAdvance = [&](demotest::ProbeApp& a) {
    cubeTop = project(a, 0.0f, 1.0f, 0.0f);
    wallPanel = project(a, 7.6942f, 0.0f, -2.5f);
  };
  std::map<const char*, uint32_t> seen;
  int yellowInCorner = 0;
  RunSettings s = frames(3);
  s.onFrame = [&](const kestrova::PresentedFrame& frame, uint32_t index) {
    if (index != 1) return;
    ASSERT_EQ(frame.visible.width(), 800);
    ASSERT_EQ(frame.visible.height(), 600);
    seen["sky middle"] = demotest::visiblePixel(frame, 400, 3);
    seen["sky right"] = demotest::visiblePixel(frame, 780, 10);
    ASSERT_GT(cubeTop.rhw, 0.0f);
    ASSERT_GT(wallPanel.rhw, 0.0f);
    seen["cube top"] = demotest::visiblePixel(frame, int(cubeTop.x + 0.5f), int(cubeTop.y + 0.5f));
    seen["wall"] = demotest::visiblePixel(frame, int(wallPanel.x + 0.5f), int(wallPanel.y + 0.5f));
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 250; ++x) {
        uint32_t p = demotest::visiblePixel(frame, x, y);
        if (red(p) > 200 && green(p) > 200 && blue(p) < 60) ++yellowInCorner;
      }
  };
  ASSERT_EQ(demotest::runDemo(s, [&] { return demotest::runProbe(app); }), 0);
  ASSERT_EQ(seen.size(), 4u);

  EXPECT_EQ(seen["sky middle"], 0x0000FFu);
  EXPECT_EQ(seen["sky right"], 0x0000FFu);

  uint32_t cube = seen["cube top"];
  EXPECT_NEAR(double(red(cube)), 128.0, 12.0) << std::hex << cube;
  EXPECT_LE(green(cube), 12u) << std::hex << cube;
  EXPECT_NEAR(double(blue(cube)), 128.0, 12.0) << std::hex << cube;

  // White light on a white material: grey, half of the lit corner's 0.7275.
  uint32_t wall = seen["wall"];
  EXPECT_NEAR(double(red(wall)), 93.0, 10.0) << std::hex << wall;
  EXPECT_NEAR(double(green(wall)), 93.0, 10.0) << std::hex << wall;
  EXPECT_NEAR(double(blue(wall)), 93.0, 10.0) << std::hex << wall;

  // The frame-rate line in yellow.
  EXPECT_GT(yellowInCorner, 20);
}

// --- Scripted runs (the examples folder) --------------------------------------------------------

RunSettings example(const char* script, uint32_t count) {
  RunSettings s = frames(count);
  s.script = demotest::exampleScript(script);
  return s;
}

void expectCleanEnd(size_t framesWanted) {
  EXPECT_EQ(demotest::frameEvents().size(), framesWanted);
  EXPECT_EQ(demotest::messageBoxCount(), 0u);
  EXPECT_EQ(demotest::exitCode(), 0);
}

TEST(Scripted, AltEnterToTheWindowAndBack) {
  ASSERT_EQ(demotest::runDemo(example("toggle-fullscreen.json", 90)), 0);
  expectCleanEnd(90);
  auto events = demotest::frameEvents();
  expectAll(events, 1, 30, 800, 600, 16, true);
  ASSERT_GT(events.size(), 45u);
  EXPECT_FALSE(events[40].fullscreen);
  EXPECT_EQ(events[40].bpp, 32u);
  expectAll(events, 31, 60, events[40].width, events[40].height, 32, false);
  expectAll(events, 61, 90, 800, 600, 16, true);
}

TEST(Scripted, DeviceDialogChoosesAnotherDevice) {
  ASSERT_EQ(demotest::runDemo(example("change-device.json", 50)), 0);
  expectCleanEnd(50);
  auto events = demotest::frameEvents();
  expectAll(events, 1, 20, 800, 600, 16, true);
  // The hardware device's own mode, in full screen since the windowed box was cleared.
  expectAll(events, 21, 50, 640, 480, 16, true);
}

TEST(Scripted, StoppedCubeHoldsStillBetweenSingleSteps) {
  std::map<uint32_t, std::pair<float, float>> corner;
  RunSettings s = example("single-step.json", 60);
  s.onFrame = [&](const kestrova::PresentedFrame&, uint32_t index) {
    corner[index] = {DemoApp::cubeVertices[0].sx, DemoApp::cubeVertices[0].sy};
  };
  ASSERT_EQ(demotest::runDemo(s), 0);
  expectCleanEnd(60);
  ASSERT_EQ(corner.size(), 60u);

  for (uint32_t i = 22; i <= 30; ++i) EXPECT_EQ(corner[i], corner[21]) << "frame " << i;
  EXPECT_NE(corner[32], corner[30]);
  for (uint32_t i = 33; i <= 40; ++i) EXPECT_EQ(corner[i], corner[32]) << "frame " << i;
  EXPECT_NE(corner[42], corner[40]);
  for (uint32_t i = 43; i <= 50; ++i) EXPECT_EQ(corner[i], corner[42]) << "frame " << i;
  // Running again.
  EXPECT_NE(corner[55], corner[54]);
  EXPECT_NE(corner[56], corner[55]);
  // Before the stop it moved every frame.
  EXPECT_NE(corner[11], corner[10]);
}

TEST(Scripted, ResizingTheWindowKeepsDrawingAtTheNewSize) {
  ASSERT_EQ(demotest::runDemo(example("resize.json", 45)), 0);
  expectCleanEnd(45);
  auto events = demotest::frameEvents();
  ASSERT_EQ(events.size(), 45u);
  const FrameEvent& small = events[15];   // 300 x 300 window
  const FrameEvent& large = events[25];   // 640 x 480
  const FrameEvent& medium = events[40];  // 400 x 350
  EXPECT_FALSE(small.fullscreen);
  EXPECT_FALSE(large.fullscreen);
  EXPECT_FALSE(medium.fullscreen);
  EXPECT_GT(large.width, small.width);
  EXPECT_GT(large.height, small.height);
  EXPECT_LT(large.width, 640u);
  EXPECT_LT(large.height, 480u);
  EXPECT_LT(medium.width, large.width);
  EXPECT_GT(medium.width, small.width);
  EXPECT_LT(medium.width, 400u);
}

TEST(Scripted, MinimisedWindowDrawsNothingUntilRestored) {
  ASSERT_EQ(demotest::runDemo(example("minimize-restore.json", 40)), 0);
  expectCleanEnd(40);
  auto log = kestrova::machine().log.ofKind("frame");
  ASSERT_EQ(log.size(), 40u);
  // Frame 21 is the first after the restore at 5 s.
  EXPECT_LT(log[19]["ms"].get<uint64_t>(), 1000u);
  EXPECT_GE(log[20]["ms"].get<uint64_t>(), 5000u);
  EXPECT_EQ(log[20]["width"], log[19]["width"]);
  EXPECT_EQ(log[20]["height"], log[19]["height"]);
}

TEST(Scripted, LostFullScreenComesBack) {
  ASSERT_EQ(demotest::runDemo(example("lost-fullscreen.json", 40)), 0);
  expectCleanEnd(40);
  auto log = kestrova::machine().log.ofKind("frame");
  ASSERT_EQ(log.size(), 40u);
  EXPECT_LT(log[19]["ms"].get<uint64_t>(), 1000u);
  EXPECT_GE(log[20]["ms"].get<uint64_t>(), 3000u);
  expectAll(demotest::frameEvents(), 1, 40, 800, 600, 16, true);
}

}  // namespace

namespace {

// A right click opens the context menu; its items carry the same commands as the menu bar.
TEST(Scripted, ContextMenuCarriesTheCommands) {
  std::map<uint32_t, float> cornerX;
  RunSettings s = example("context-menu.json", 40);
  s.onFrame = [&](const kestrova::PresentedFrame&, uint32_t index) {
    cornerX[index] = DemoApp::cubeVertices[0].sx;
  };
  ASSERT_EQ(demotest::runDemo(s), 0);
  expectCleanEnd(40);
  EXPECT_EQ(kestrova::machine().log.count("note"), 0u);
  auto events = demotest::frameEvents();
  expectAll(events, 1, 10, 800, 600, 16, true);
  ASSERT_EQ(events.size(), 40u);
  expectAll(events, 11, 40, events[10].width, events[10].height, 32, false);
  EXPECT_NE(cornerX[15], cornerX[16]);
  for (uint32_t i = 22; i <= 40; ++i) EXPECT_EQ(cornerX[i], cornerX[21]) << "frame " << i;
}

}  // namespace

namespace {

// A frame whose BeginScene fails shows only the background (and the overlay), still counts as
// drawn, and the scene is ended all the same; the next frame draws again.
TEST(Picture, FailedBeginSceneDrawsNothingAndCarriesOn) {
  demotest::ProbeApp app;
  ScreenPoint cubeTop;
  app.afterAdvance = [&](demotest::ProbeApp& a) { cubeTop = project(a, 0.0f, 1.0f, 0.0f); };
  std::map<uint32_t, uint32_t> atCube;
  RunSettings s = frames(8);
  s.script = R"({"steps": [{"frame": 0, "do": "fault", "call": "IDirect3DDevice7::BeginScene",
                            "hr": "E_FAIL", "after": 4, "count": 1}]})";
  s.onFrame = [&](const kestrova::PresentedFrame& frame, uint32_t index) {
    atCube[index] = demotest::visiblePixel(frame, int(cubeTop.x + 0.5f), int(cubeTop.y + 0.5f));
  };
  ASSERT_EQ(demotest::runDemo(s, [&] { return demotest::runProbe(app); }), 0);
  EXPECT_EQ(demotest::frameEvents().size(), 8u);
  EXPECT_EQ(demotest::messageBoxCount(), 0u);
  ASSERT_EQ(atCube.size(), 8u);
  EXPECT_NE(atCube[4], 0x0000FFu);
  EXPECT_EQ(atCube[5], 0x0000FFu);
  EXPECT_NE(atCube[6], 0x0000FFu);
  const kestrova::FaultRegistry& faults = kestrova::machine().faults;
  EXPECT_EQ(faults.callCount("IDirect3DDevice7::EndScene"),
            faults.callCount("IDirect3DDevice7::BeginScene"));
}

}  // namespace
