// The demo's scene on a real (emulated) device: geometry, the start-up mode switch, the camera and
// the projection of the cube's corners.
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "demo_run.h"
#include "probe_app.h"

namespace {

using demotest::ProbeApp;
using demotest::RunSettings;

// One primary driver that renders windowed, with a software and a hardware device and these modes.
kestrova::Profile profileWithModes(const std::string& modes) {
  // The argument is spliced in as the inside of the JSON array, so it must be mode objects
  // separated by commas, without brackets of its own.
  return demotest::profileFromJson(
      R"({"desktop": {"width": 1024, "height": 768, "bpp": 32},
          "drivers": [{"description": "Primary Display Driver", "name": "display",
                       "modes": [)" +
      modes + R"(],
                       "devices": [
                         {"name": "RGB Emulation", "guid": "rgb", "hardware": false,
                          "renderDepths": [16, 24, 32]},
                         {"name": "Direct3D HAL", "guid": "hal", "hardware": true,
                          "renderDepths": [16, 32]}]}]})");
}

// Only the frame count is set; the other settings keep the defaults of RunSettings, so a test that
// needs a profile or a script adds it to the returned copy.
RunSettings fewFrames(uint32_t frames) {
  RunSettings s;
  s.frames = frames;
  return s;
}

// Compares width, height and colour depth only; the refresh rate plays no part.
bool is800x600x16(const DDSURFACEDESC2& mode) {
  return mode.dwWidth == 800 && mode.dwHeight == 600 && mode.ddpfPixelFormat.dwRGBBitCount == 16;
}

D3DVECTOR vec(float x, float y, float z) {
  D3DVECTOR v;
  v.x = x;
  v.y = y;
  v.z = z;
  return v;
}

// The memset clears the twelve off-diagonal elements, which the assignment to the diagonal leaves
// alone.
D3DMATRIX identity() {
  D3DMATRIX m;
  std::memset(&m, 0, sizeof m);
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

// Passing 0 for y turns this into the distance from the vertical axis, which is how the radius
// checks below use it.
float length3(float x, float y, float z) {
  return std::sqrt(x * x + y * y + z * z);
}

// --- Geometry
// -------------------------------------------------------------------------------------

TEST(SceneGeometry, BandIsAClosedWallWithInwardNormals) {
  // The run has to come first: the vertices are static members of DemoApp that are read after it
  // has ended.
  ProbeApp app;
  ASSERT_EQ(demotest::runDemo(fewFrames(2), [&] { return demotest::runProbe(app); }), 0);

  const D3DVERTEX* band = DemoApp::bandVertices;
  // The strip has five pairs of vertices and then the first pair again, so entries 10 and 11 must
  // land on 0 and 1. The tolerances mean the closing pair need not match bit for bit.
  for (int k : {0, 1}) {
    EXPECT_NEAR(band[10 + k].x, band[k].x, 1e-4f);
    EXPECT_NEAR(band[10 + k].y, band[k].y, 1e-6f);
    EXPECT_NEAR(band[10 + k].z, band[k].z, 1e-4f);
    EXPECT_NEAR(band[10 + k].nx, band[k].nx, 1e-5f);
    EXPECT_NEAR(band[10 + k].nz, band[k].nz, 1e-5f);
  }
  // The loop takes in the closing pair too, so the repeated vertices must meet the same rules as
  // the first ten.
  for (int i = 0; i < 12; ++i) {
    const D3DVERTEX& v = band[i];
    SCOPED_TRACE(i);
    // Each pair is one vertical edge: the even entry is its lower end at y = -1, the odd entry its
    // upper end at y = 1.
    EXPECT_FLOAT_EQ(v.y, i % 2 ? 1.0f : -1.0f);
    EXPECT_NEAR(length3(v.x, 0, v.z), 10.0f, 1e-4f);
    // Unit normals in the horizontal plane, pointing at the vertical axis.
    EXPECT_NEAR(length3(v.nx, v.ny, v.nz), 1.0f, 1e-5f);
    EXPECT_EQ(v.ny, 0.0f);
    // The normal is the horizontal position divided by the radius and negated. Vertex 0 at (0, -1,
    // 10) therefore has the normal (0, 0, -1), which points back at the axis.
    EXPECT_NEAR(v.nx, -v.x / 10.0f, 1e-5f);
    EXPECT_NEAR(v.nz, -v.z / 10.0f, 1e-5f);
    EXPECT_EQ(v.tu, 0.0f);
    EXPECT_EQ(v.tv, 0.0f);
  }
  // Five distinct corners 72 degrees apart: the first pair sits straight ahead on +z.
  EXPECT_NEAR(band[0].x, 0.0f, 1e-6f);
  EXPECT_NEAR(band[0].z, 10.0f, 1e-6f);
  // 1.2566371 is 72 degrees in radians, a fifth of a turn. Vertex 2 starts the second corner, so
  // its x is 10 * sin(72 degrees), about 9.51, and the corners advance from +z towards +x.
  EXPECT_NEAR(band[2].x, 10.0f * std::sin(1.2566371f), 1e-4f);
}

TEST(SceneGeometry, FanIsAClosedConeWithUnitRimNormals) {
  ProbeApp app;
  ASSERT_EQ(demotest::runDemo(fewFrames(2), [&] { return demotest::runProbe(app); }), 0);

  // Entry 0 is the tip of the cone with a normal straight up. Entries 1 to 20 are the rim, 3 units
  // below it.
  const PositionNormalVertex* fan = DemoApp::fanVertices;
  EXPECT_EQ(fan[0].x, 0.0f);
  EXPECT_EQ(fan[0].y, 1.5f);
  EXPECT_EQ(fan[0].z, 0.0f);
  EXPECT_EQ(fan[0].nx, 0.0f);
  EXPECT_EQ(fan[0].ny, 1.0f);
  EXPECT_EQ(fan[0].nz, 0.0f);

  // The last rim entry repeats the first, which closes the fan without a gap; entries 1 to 19 hold
  // the rim points before the repeat.
  EXPECT_NEAR(fan[20].x, fan[1].x, 1e-5f);
  EXPECT_NEAR(fan[20].z, fan[1].z, 1e-5f);
  EXPECT_NEAR(fan[20].nx, fan[1].nx, 1e-5f);
  EXPECT_NEAR(fan[20].nz, fan[1].nz, 1e-5f);

  for (int i = 1; i <= 20; ++i) {
    const PositionNormalVertex& v = fan[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(v.y, -1.5f);
    EXPECT_NEAR(length3(v.x, 0, v.z), 1.0f, 1e-5f);
    EXPECT_NEAR(length3(v.nx, v.ny, v.nz), 1.0f, 1e-5f);
    // The constants are 1/sqrt(5) here and 2/sqrt(5) below, so the normal is (2x, 1, 2z) /
    // sqrt(5). For the rim point (0, -1.5, 1) that gives (0, 0.447, 0.894), and 0.2 + 0.8 = 1
    // keeps it at unit length.
    EXPECT_NEAR(v.ny, 0.4472136f, 1e-5f);
    // The normal leans out over its own rim point.
    EXPECT_NEAR(v.nx, v.x * 0.8944272f, 1e-5f);
    EXPECT_NEAR(v.nz, v.z * 0.8944272f, 1e-5f);
  }
}

// The order of the indices is checked as well as the set of corners, because the order of a
// triangle's corners sets its winding, which decides the side that culling treats as the front.
TEST(SceneGeometry, CubeIndicesNameTheSixFaces) {
  ProbeApp app;
  ASSERT_EQ(demotest::runDemo(fewFrames(1), [&] { return demotest::runProbe(app); }), 0);

  // Six indices make one face, as two triangles that share a diagonal. Read as a three-bit number,
  // a corner keeps one bit fixed over a face: the first six use corners 0 to 3 (bit 2 clear), the
  // next six 4 to 7 (bit 2 set), and the last six 1, 3, 5 and 7 (bit 0 set).
  const WORD expected[36] = {1, 2, 3, 2, 1, 0, 4, 5, 6, 6, 5, 7, 3, 2, 6, 3, 6, 7,
                             0, 1, 4, 4, 1, 5, 2, 0, 4, 2, 4, 6, 1, 3, 5, 5, 3, 7};
  for (int i = 0; i < 36; ++i) EXPECT_EQ(DemoApp::cubeIndices[i], expected[i]) << "entry " << i;
}

// --- The start-up mode switch
// -----------------------------------------------------------------------

TEST(StartupSwitch, SwitchesToTheListedModeAndBuildsTheSceneTwice) {
  ProbeApp app;
  // The callback stores the record's address but copies the mode. useWindow is read through that
  // address after the run, so the record has to outlive the run.
  DeviceRecord* record = nullptr;
  DDSURFACEDESC2 chosen = {};
  ASSERT_EQ(demotest::runDemo(fewFrames(3),
                              [&] {
                                return demotest::runProbe(app, [&](ProbeApp& a) {
                                  record = a.record();
                                  chosen = record->chosenMode;
                                });
                              }),
            0);
  // Stops here if the callback was not reached, since the checks below dereference the pointer.
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(is800x600x16(chosen));
  EXPECT_EQ(record->useWindow, 0);
  EXPECT_TRUE(DemoApp::modeSwitchAttempted);
  // The nested build on the new device, then the outer one resuming.
  EXPECT_EQ(app.builds, 2);
  auto frames = demotest::frameEvents();
  ASSERT_EQ(frames.size(), 3u);
  for (const auto& f : frames) {
    EXPECT_EQ(f.width, 800u);
    EXPECT_EQ(f.height, 600u);
    EXPECT_EQ(f.bpp, 16u);
    EXPECT_TRUE(f.fullscreen);
  }
  EXPECT_EQ(demotest::messageBoxCount(), 0u);
}

TEST(StartupSwitch, WithoutTheModeStaysInTheWindowAndBuildsOnce) {
  RunSettings s = fewFrames(3);
  // Each entry misses the wanted 800 x 600 x 16 in one respect: the first and last have the depth
  // but another size, the middle one has the size but a depth of 32. A partial match must not be
  // taken.
  s.profile = profileWithModes(
      R"({"width": 640, "height": 480, "bpp": 16}, {"width": 800, "height": 600, "bpp": 32},
         {"width": 1024, "height": 768, "bpp": 16})");
  ProbeApp app;
  ASSERT_EQ(demotest::runDemo(s, [&] { return demotest::runProbe(app); }), 0);

  EXPECT_EQ(app.builds, 1);
  // The flag records the attempt and not its success: it is set although no display mode was
  // changed, as the empty log count below shows.
  EXPECT_TRUE(DemoApp::modeSwitchAttempted);
  EXPECT_EQ(kestrova::machine().log.count("displaymode"), 0u);
  auto frames = demotest::frameEvents();
  ASSERT_EQ(frames.size(), 3u);
  for (const auto& f : frames) EXPECT_FALSE(f.fullscreen);
  EXPECT_EQ(demotest::messageBoxCount(), 0u);
  EXPECT_EQ(demotest::exitCode(), 0);
}

// Two entries with the switch's width, height and depth (DirectDraw lists each mode once, so the
// test puts a second copy into the record's list): the earlier one is taken, whatever follows.
TEST(StartupSwitch, OfTwoMatchingModesTakesTheEarlier) {
  ProbeApp app;
  // The starting values differ from the expected results, so a callback that does not run cannot
  // pass for a successful switch.
  HRESULT switched = E_FAIL;
  DWORD modeIndex = 99;
  DWORD chosenRefresh = 0;
  bool fullscreenAfter = false;
  ASSERT_EQ(demotest::runDemo(fewFrames(2),
                              [&] {
                                return demotest::runProbe(app, [&](ProbeApp& a) {
                                  DeviceRecord* r = a.record();
                                  // Copied from the chosen mode so that it keeps the depth of 16
                                  // and fails to match by its size alone.
                                  DDSURFACEDESC2 small = r->chosenMode;
                                  small.dwWidth = 640;
                                  small.dwHeight = 480;
                                  DDSURFACEDESC2 first = r->chosenMode, second = r->chosenMode;
                                  // The refresh rate is the only difference between the two
                                  // matches, and it tells afterwards which one was taken.
                                  first.dwRefreshRate = 60;
                                  second.dwRefreshRate = 85;
                                  // The matches sit at indices 1 and 2 with a non-matching mode on
                                  // either side, so taking the first entry, the last entry or the
                                  // last match would each give a wrong index.
                                  std::vector<DDSURFACEDESC2> list = {small, first, second, small};
                                  DDSURFACEDESC2* savedList = r->modeList;
                                  DWORD savedCount = r->modeCount;
                                  // The record now points into a local vector. Its own pointer and
                                  // count must be put back before the callback returns, because
                                  // the vector is destroyed there.
                                  r->modeList = list.data();
                                  r->modeCount = static_cast<DWORD>(list.size());
                                  switched = a.switchToMode(800, 600, 0, 16);
                                  modeIndex = r->modeIndex;
                                  chosenRefresh = r->chosenMode.dwRefreshRate;
                                  fullscreenAfter = r->useWindow == 0;
                                  r->modeList = savedList;
                                  r->modeCount = savedCount;
                                });
                              }),
            0);
  EXPECT_EQ(switched, S_OK);
  EXPECT_EQ(modeIndex, 1u);
  EXPECT_EQ(chosenRefresh, 60u);
  EXPECT_TRUE(fullscreenAfter);
  // Two at start-up, and one inside the test's own switch, which runs outside any build.
  EXPECT_EQ(app.builds, 3);
}

// A switch that no device can make in full screen. On the hardware device it fails, the shell
// warns and falls back to the software device, which runs in a window. When that fails too, the
// window is closed from inside the build, start-up reports one fatal error after the warning, and
// the program ends with 0 without drawing.
struct FailedSwitchCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  // JSON script that injects the faults, set up at frame 0.
  const char* script;
  // Whether start-up succeeds, so that the callback is reached and the five requested frames are
  // drawn.
  bool runs;
  int builds;
  // The icons of the expected message boxes, in the order in which they appear.
  std::vector<std::string> icons;
};

// GoogleTest finds this overload through the type's namespace and prints the case by name instead
// of dumping its bytes.
void PrintTo(const FailedSwitchCase& c, std::ostream* os) {
  *os << c.name;
}

class FailedSwitch : public testing::TestWithParam<FailedSwitchCase> {};

TEST_P(FailedSwitch, WindsDownOrFallsBack) {
  const FailedSwitchCase& c = GetParam();
  RunSettings s = fewFrames(5);
  s.script = c.script;
  ProbeApp app;
  bool ran = false;
  bool windowedAfter = false;
  // The result must be 0 in both cases, even when start-up fails and nothing is drawn.
  ASSERT_EQ(demotest::runDemo(s,
                              [&] {
                                return demotest::runProbe(app, [&](ProbeApp& a) {
                                  ran = true;
                                  windowedAfter = a.record()->useWindow != 0;
                                });
                              }),
            0);
  EXPECT_EQ(ran, c.runs);
  EXPECT_TRUE(DemoApp::modeSwitchAttempted);
  EXPECT_EQ(app.builds, c.builds);
  auto frames = demotest::frameEvents();
  EXPECT_EQ(frames.size(), c.runs ? 5u : 0u);
  for (const auto& f : frames) EXPECT_FALSE(f.fullscreen);
  // windowedAfter is filled in by the callback, so it means something only in a case that reaches
  // it.
  if (c.runs) {
    EXPECT_TRUE(windowedAfter);
  }
  auto boxes = kestrova::machine().log.ofKind("messagebox");
  // The equal sizes must be asserted before the loop, which indexes the expected icons by the
  // number of boxes found.
  ASSERT_EQ(boxes.size(), c.icons.size());
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(boxes[i]["icon"], c.icons[i]);
    EXPECT_EQ(boxes[i]["caption"], "Kestrova");
  }
  if (!c.runs) {
    EXPECT_FALSE(IsWindow(app.mainWindow()));
  }
  EXPECT_EQ(demotest::exitCode(), 0);
}

// In the first case only the mode change fails, so the software device can still build the scene:
// two builds and one warning. The second case also makes the creation of that device fail, which
// leaves one build and adds the fatal error after the warning.
INSTANTIATE_TEST_SUITE_P(Cases, FailedSwitch,
                         testing::Values(FailedSwitchCase{"SoftwareInTheWindow",
                                                          R"({"steps": [{"frame": 0, "do": "fault",
                             "call": "IDirectDraw7::SetDisplayMode", "hr": "E_FAIL", "count": 0}]})",
                                                          true,
                                                          2,
                                                          {"warning"}},
                                         FailedSwitchCase{"NothingWorks",
                                                          R"({"steps": [{"frame": 0, "do": "fault",
                             "call": "IDirectDraw7::SetDisplayMode", "hr": "E_FAIL", "count": 0},
                            {"frame": 0, "do": "fault", "call": "IDirect3D7::CreateDevice",
                             "hr": "E_FAIL", "count": 0, "match": "RGB Emulation"}]})",
                                                          false,
                                                          1,
                                                          {"warning", "error"}}),
                         [](const testing::TestParamInfo<FailedSwitchCase>& info) {
                           return std::string(info.param.name);
                         });

// --- Camera and projection
// --------------------------------------------------------------------------

TEST(Camera, AtSecondZeroLooksFromAboveTheFrontOfTheCircle) {
  ProbeApp app;
  D3DMATRIX view = {};
  ASSERT_EQ(demotest::runDemo(fewFrames(1),
                              [&] {
                                return demotest::runProbe(app, [&](ProbeApp& a) {
                                  // The scene is set to second 0 explicitly, so the view matrix
                                  // read back does not depend on how much time the run has taken.
                                  a.advanceScene(0.0f);
                                  a.device()->GetTransform(D3DTRANSFORMSTATE_VIEW, &view);
                                });
                              }),
            0);
  D3DMATRIX expected;
  // The eye is at (0, 3, 5). The target's x and z are 4 * sin(0.1) and 4 * cos(0.1), a point on a
  // circle of radius 4 about the vertical axis, 0.1 radian on from +z.
  ASSERT_EQ(DemoApp::buildLookAtMatrix(expected, vec(0, 3, 5), vec(0.39933f, 2.5f, 3.98002f),
                                       vec(0, 1, 0)),
            S_OK);
  float got[16], want[16];
  // Copying to plain arrays lets the sixteen elements be compared in a loop; it relies on
  // D3DMATRIX being sixteen floats in a row.
  std::memcpy(got, &view, sizeof got);
  std::memcpy(want, &expected, sizeof want);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << "element " << i;
}

TEST(Camera, CubeStaysInFrontOfTheEyeOverTheWholeOrbit) {
  ProbeApp app;
  int checked = 0;
  ASSERT_EQ(demotest::runDemo(fewFrames(1),
                              [&] {
                                return demotest::runProbe(app, [&](ProbeApp& a) {
                                  // The range to 6.3 is just over 2 * pi. Steps of 0.05 make about
                                  // 126 positions, and with eight corners each that is 1008
                                  // checks, slightly above the minimum demanded below.
                                  for (float t = 0.0f; t < 6.3f; t += 0.05f) {
                                    a.advanceScene(t);
                                    for (const D3DTLVERTEX& v : DemoApp::cubeVertices) {
                                      // Must hold before the division: a zero would give no finite
                                      // w, and a negative value would mean a corner behind the
                                      // eye.
                                      ASSERT_GT(v.rhw, 0.0f) << "t " << t;
                                      float w = 1.0f / v.rhw;
                                      EXPECT_GT(w, 3.7f) << "t " << t;
                                      EXPECT_LT(w, 7.3f) << "t " << t;
                                      EXPECT_GT(v.sz, 0.0f);
                                      EXPECT_LT(v.sz, 1.0f);
                                      ++checked;
                                    }
                                  }
                                });
                              }),
            0);
  // A failed ASSERT inside the callback leaves only the callback, and one that is not reached
  // checks nothing; the count shows that the loop really went round.
  EXPECT_GT(checked, 1000);
  // The corner number picks the colour by its bits: bit 0 takes away red, bit 1 green and bit 2
  // blue. Corner 0 is white, corner 3 has bits 0 and 1 set and is blue, and corner 7 is black.
  const D3DCOLOR colours[8] = {0xFFFFFFFF, 0xFF00FFFF, 0xFFFF00FF, 0xFF0000FF,
                               0xFFFFFF00, 0xFF00FF00, 0xFFFF0000, 0xFF000000};
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(DemoApp::cubeVertices[k].color, colours[k]) << "corner " << k;
    EXPECT_EQ(DemoApp::cubeVertices[k].specular, 0u);
  }
}

struct ProjectionCase {
  // The point to project, in camera space because the world and view matrices are the identity.
  float x, y, z;
  // The expected screen position, depth and reciprocal w.
  float sx, sy, sz, rhw;
};

// Identity world and view, the scene's projection, and the viewport of the given size.
std::vector<D3DTLVERTEX> projectWithIdentityView(ProbeApp& a,
                                                 const std::vector<ProjectionCase>& cases,
                                                 DWORD* viewportWidth, DWORD* viewportHeight) {
  // With both matrices at identity, only the projection and the viewport shape the result. They
  // stay set on the device afterwards.
  D3DMATRIX id = identity();
  a.device()->SetTransform(D3DTRANSFORMSTATE_WORLD, &id);
  a.device()->SetTransform(D3DTRANSFORMSTATE_VIEW, &id);
  D3DVIEWPORT7 vp = {};
  a.device()->GetViewport(&vp);
  *viewportWidth = vp.dwWidth;
  *viewportHeight = vp.dwHeight;
  std::vector<D3DTLVERTEX> vertices(cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    // The projection works in place: the point goes in through the screen fields and is
    // overwritten there by its screen position.
    vertices[i].sx = cases[i].x;
    vertices[i].sy = cases[i].y;
    vertices[i].sz = cases[i].z;
    // Starts at zero so that a correct value can only come from the projection.
    vertices[i].rhw = 0.0f;
    // Colours and texture coordinates get recognisable values, which expectProjected compares
    // again to show that the projection leaves them alone.
    vertices[i].color = 0x12345678;
    vertices[i].specular = 0x9ABCDEF0;
    vertices[i].tu = 0.25f;
    vertices[i].tv = 0.75f;
  }
  EXPECT_EQ(a.projectToScreen(vertices.data(), static_cast<DWORD>(vertices.size())), S_OK);
  return vertices;
}

void expectProjected(const std::vector<D3DTLVERTEX>& got,
                     const std::vector<ProjectionCase>& cases) {
  // Guards the indexing below. A failure returns from this helper only, not from the calling test.
  ASSERT_EQ(got.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const ProjectionCase& c = cases[i];
    SCOPED_TRACE(testing::Message() << "vertex (" << c.x << ", " << c.y << ", " << c.z << ")");
    EXPECT_NEAR(got[i].sx, c.sx, 1e-3f);
    EXPECT_NEAR(got[i].sy, c.sy, 1e-3f);
    EXPECT_NEAR(got[i].sz, c.sz, 1e-6f);
    EXPECT_NEAR(got[i].rhw, c.rhw, 1e-6f);
    EXPECT_EQ(got[i].color, 0x12345678u);
    EXPECT_EQ(got[i].specular, 0x9ABCDEF0u);
    EXPECT_EQ(got[i].tu, 0.25f);
    EXPECT_EQ(got[i].tv, 0.75f);
  }
}

// The expected values follow sx = 400 + 400 * 2x/z, sy = 300 - 300 * 2y/z, sz = 1 - 1/z and rhw =
// 1/z. For (2, -1, 4), 2x/z is 1 and 2y/z is -0.5, which gives 800, 450, 0.75 and 0.25. A point at
// z = 1 has depth 0.
TEST(Projection, IdentityViewOn800x600) {
  const std::vector<ProjectionCase> cases = {
      {0, 0, 2, 400, 300, 0.5f, 0.5f},    {1, 1, 2, 800, 0, 0.5f, 0.5f},
      {-1, -1, 2, 0, 600, 0.5f, 0.5f},    {0, 0, 1, 400, 300, 0.0f, 1.0f},
      {2, -1, 4, 800, 450, 0.75f, 0.25f},
  };
  ProbeApp app;
  std::vector<D3DTLVERTEX> got;
  DWORD w = 0, h = 0;
  ASSERT_EQ(demotest::runDemo(fewFrames(1),
                              [&] {
                                return demotest::runProbe(app, [&](ProbeApp& a) {
                                  got = projectWithIdentityView(a, cases, &w, &h);
                                });
                              }),
            0);
  // Checked first, since the expected positions hold only for this viewport size.
  ASSERT_EQ(w, 800u);
  ASSERT_EQ(h, 600u);
  expectProjected(got, cases);
}

// Odd viewport sizes are halved with the remainder dropped: 801 x 601 maps like 800 x 600.
TEST(Projection, OddViewportDropsTheRemainder) {
  const std::vector<ProjectionCase> cases = {
      {0, 0, 2, 400, 300, 0.5f, 0.5f},
      {1, 1, 2, 800, 0, 0.5f, 0.5f},
      {-1, -1, 2, 0, 600, 0.5f, 0.5f},
  };
  RunSettings s = fewFrames(1);
  // The list has no 800 x 600 x 16 mode, so start-up stays in the window and the switch to the odd
  // size is made by the callback.
  s.profile = profileWithModes(
      R"({"width": 640, "height": 480, "bpp": 16}, {"width": 801, "height": 601, "bpp": 16})");
  ProbeApp app;
  std::vector<D3DTLVERTEX> got;
  DWORD w = 0, h = 0;
  HRESULT switched = E_FAIL;
  ASSERT_EQ(demotest::runDemo(s,
                              [&] {
                                return demotest::runProbe(app, [&](ProbeApp& a) {
                                  switched = a.switchToMode(801, 601, 0, 16);
                                  // Projects only after a successful switch; otherwise the
                                  // viewport would have another size and the failure would be
                                  // reported in the wrong place.
                                  if (switched >= 0)
                                    got = projectWithIdentityView(a, cases, &w, &h);
                                });
                              }),
            0);
  ASSERT_EQ(switched, S_OK);
  // Half of 801 is taken as 400 and half of 601 as 300, so the point (0, 0, 2) lands on 400, 300
  // and not on 400.5, 300.5.
  ASSERT_EQ(w, 801u);
  ASSERT_EQ(h, 601u);
  expectProjected(got, cases);
}

TEST(Projection, CountZeroTouchesNoVertex) {
  ProbeApp app;
  D3DTLVERTEX vertex;
  // A fill pattern instead of zeros makes a stray write of zero visible in the byte comparison at
  // the end.
  std::memset(&vertex, 0x5A, sizeof vertex);
  D3DTLVERTEX before = vertex;
  HRESULT result = E_FAIL;
  ASSERT_EQ(demotest::runDemo(fewFrames(1),
                              [&] {
                                return demotest::runProbe(app, [&](ProbeApp& a) {
                                  result = a.projectToScreen(&vertex, 0);
                                });
                              }),
            0);
  EXPECT_EQ(result, S_OK);
  EXPECT_EQ(std::memcmp(&vertex, &before, sizeof vertex), 0);
}

}  // namespace
