// DisplayFramework on the emulated DirectDraw and Direct3D: set-up in a window and in full screen,
// every failing step with its trace lines and code, the depth-buffer search, clean-up with its
// reference-count checks, and presentation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "appbase/result_codes.h"
#include "d3dframe/d3dframe.h"
#include "d3dframe/test_support.h"
#include "platform/machine/machine.h"

// Reads the framework's private state; the accessors hand out only five pointers.
struct DisplayFrameworkProbe {
  // A reference rather than a copy, so each accessor reads the framework as it stands at that
  // moment. The probe must not outlive the framework it was made from.
  const DisplayFramework& f;
  RECT screenRect() const { return f.screenRect; }
  LONG width() const { return f.width; }
  LONG height() const { return f.height; }
  BOOL fullscreen() const { return f.fullscreen; }
  BOOL stereo() const { return f.stereo; }
  HWND window() const { return f.window; }
  DWORD depthMemoryCaps() const { return f.depthMemoryCaps; }
  IDirectDrawSurface7* frontBuffer() const { return f.frontBuffer; }
  IDirectDrawSurface7* depthBuffer() const { return f.depthBuffer; }
  // Looks at the interface pointers only. The rectangle and the full-screen flag keep their values
  // through a clean-up, so including them here would make a correct release look incomplete.
  bool holdsNothing() const {
    return !f.directDraw && !f.direct3D && !f.device3D && !f.frontBuffer && !f.backBuffer &&
           !f.leftBackBuffer && !f.depthBuffer;
  }
};

namespace {

using d3dframe_test::device;
using d3dframe_test::mode;
using d3dframe_test::traceTexts;

// A general failure code that says nothing about the step it came from, so a FrameFail code coming
// back shows that the framework did the mapping. Its value, 80004005, reappears in the trace text
// expected for the windowed back buffer.
constexpr HRESULT kFail = E_FAIL;

// Right and bottom are edges, not sizes: a 280x220 client area at (100, 50) is compared with 100,
// 50, 380, 270.
bool sameRect(const RECT& r, LONG l, LONG t, LONG rt, LONG b) {
  return r.left == l && r.top == t && r.right == rt && r.bottom == b;
}

// Gives "100,50,380,270" for that same area. It is streamed into the rectangle checks so that a
// failing one shows the actual edges.
std::string rectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// A primary driver with a stereo mode, plain modes, and one device of each kind.
kestrova::Profile testMachine() {
  auto hal = device("Direct3D HAL", kestrova::guids::halDevice, true, {16, 32});
  auto tnl = device("Direct3D T&L HAL", kestrova::guids::tnlHalDevice, true, {16, 32});
  auto rgb = device("RGB Emulation", kestrova::guids::rgbDevice, false, {16, 24, 32});
  // Several tests depend on this list. 640x480x16 is the mode with stereo, 800x600x16 is offered
  // at 75 but not at 60, and 320x200 appears in both 8 and 16 bits so that the standard VGA case
  // can be told from its neighbour. Changing a mode here means checking the tests that ask for it.
  return d3dframe_test::singleDriver(
      {mode(320, 200, 8), mode(320, 200, 16), mode(320, 240, 8), mode(640, 480, 16, 0, true),
       mode(640, 480, 32), mode(800, 600, 16, 75)},
      {rgb, hal, tnl});
}

// Builds the mode description that initialize takes for full screen. A refresh of 0 asks for no
// particular rate: 800x600x16 is accepted with 0 as well as with 75.
DDSURFACEDESC2 fullscreenMode(DWORD width, DWORD height, DWORD bpp, bool stereo = false,
                              DWORD refresh = 0) {
  DDSURFACEDESC2 m;
  // Cleared first so that fields not set below, the stereo caps among them, read as zero instead
  // of whatever was on the stack.
  std::memset(&m, 0, sizeof m);
  m.dwSize = sizeof m;
  m.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
  m.dwWidth = width;
  m.dwHeight = height;
  m.dwRefreshRate = refresh;
  m.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  m.ddpfPixelFormat.dwFlags = DDPF_RGB;
  m.ddpfPixelFormat.dwRGBBitCount = bpp;
  // Stereo is marked on the mode as well as in the flags given to initialize. With FrameFlagStereo
  // but without this bit, the request is dropped and set-up goes on with a single back buffer.
  if (stereo) m.ddsCaps.dwCaps2 = DDSCAPS2_STEREOSURFACELEFT;
  return m;
}

LRESULT CALLBACK plainWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(w, m, wp, lp);
}

// A borderless window: its client area is at (x, y) on the screen with the given size.
HWND makeWindow(int x, int y, int width, int height) {
  WNDCLASSA cls;
  std::memset(&cls, 0, sizeof cls);
  cls.lpfnWndProc = plainWindowProc;
  cls.hInstance = GetModuleHandleA(nullptr);
  cls.lpszClassName = "FrameworkTestWindow";
  // The result is ignored because the class may already be registered by an earlier call in the
  // same process. What counts is the window itself, and start() checks that it is not null.
  RegisterClassA(&cls);
  return CreateWindowExA(0, "FrameworkTestWindow", "test", WS_POPUP | WS_VISIBLE, x, y, width,
                         height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

DDSURFACEDESC2 describe(IDirectDrawSurface7* surface) {
  DDSURFACEDESC2 d;
  std::memset(&d, 0, sizeof d);
  // DirectDraw uses dwSize to recognise the structure version, so it has to be filled in before
  // the call.
  d.dwSize = sizeof d;
  // A non-fatal check, because googletest's fatal assertions can only be used in functions
  // returning void. After a failure the caller still gets a description back, and its own size
  // checks then fail too.
  EXPECT_EQ(surface->GetSurfaceDesc(&d), DD_OK);
  return d;
}

// The depth surface attached to `surface`, or null; the reference the lookup adds is given back.
IDirectDrawSurface7* attachedDepth(IDirectDrawSurface7* surface) {
  DDSCAPS2 caps;
  std::memset(&caps, 0, sizeof caps);
  caps.dwCaps = DDSCAPS_ZBUFFER;
  IDirectDrawSurface7* depth = nullptr;
  // A failed lookup is an ordinary answer here, not a test failure: a surface with no depth buffer
  // gives null, which callers compare with nullptr.
  if (FAILED(surface->GetAttachedSurface(&caps, &depth)) || depth == nullptr) return nullptr;
  // The attachment and the framework keep the surface alive, so the pointer stays good for
  // comparison. Keeping the extra reference would disturb the reference counts that destroyObjects
  // checks.
  depth->Release();
  return depth;
}

class Framework : public ::testing::Test {
 protected:
  // Replaces the whole emulated machine and then makes a window on it, in that order, since the
  // reset comes before anything the test uses. A test that needs another profile calls this again
  // before its first initialize, and the window member then refers to the new window.
  void start(const kestrova::Profile& profile) {
    kestrova::machine().reset(profile);
    window = makeWindow(100, 50, 280, 220);
    ASSERT_NE(window, nullptr);
    // Drops what the reset and the window creation may have logged, so that checks for an empty
    // log or for exact trace lines speak only of the framework.
    kestrova::machine().log.clear();
  }
  // Runs before each test body, and so also once for each parameter of the parameterised suites.
  // No fault, log entry or call count set by one test is meant to reach the next.
  void SetUp() override { start(testMachine()); }

  DisplayFrameworkProbe probe() const { return DisplayFrameworkProbe{frame}; }
  void addFault(const char* call, HRESULT hr, const char* match = "", uint32_t after = 0) {
    kestrova::machine().faults.add({call, hr, match, after, 1});
  }
  // Counts by the full name of the call, interface and method together. A count of 0 shows that
  // the framework decided not to make a call, which its return value alone could not tell.
  uint32_t calls(const char* call) const { return kestrova::machine().faults.callCount(call); }

  HWND window = nullptr;
  // Writable copies of the device identifiers, because initialize is handed a pointer to a GUID
  // and the library's constants are const.
  GUID hal = IID_IDirect3DHALDevice;
  GUID tnl = IID_IDirect3DTnLHalDevice;
  GUID rgb = IID_IDirect3DRGBDevice;
  // Before setting up again, tests either call destroyObjects or rely on a failed initialize
  // having released everything. Setting up over a live set of objects is not exercised here.
  DisplayFramework frame;
};

// --- Set-up -------------------------------------------------------------------------------------

TEST_F(Framework, WindowedSetUpCoversTheClientAreaInScreenCoordinates) {
  ASSERT_EQ(frame.initialize(window, nullptr, &hal, nullptr, 0), S_OK);
  // The window's origin plus its size: 100 + 280 = 380 and 50 + 220 = 270. Width and height below
  // are the differences of those edges.
  EXPECT_TRUE(sameRect(probe().screenRect(), 100, 50, 380, 270)) << rectText(probe().screenRect());
  EXPECT_EQ(probe().width(), 280);
  EXPECT_EQ(probe().height(), 220);
  ASSERT_NE(frame.getBackBuffer(), nullptr);
  // In a window the back buffer takes the size of the client area, not of the desktop.
  DDSURFACEDESC2 back = describe(frame.getBackBuffer());
  EXPECT_EQ(back.dwWidth, 280u);
  EXPECT_EQ(back.dwHeight, 220u);
  EXPECT_NE(frame.getDirectDraw(), nullptr);
  EXPECT_NE(frame.getDirect3D(), nullptr);
  EXPECT_NE(frame.getDevice3D(), nullptr);
  // The left buffer needs a stereo full-screen chain and the depth surface needs FrameFlagZBuffer.
  // Flags of 0 ask for neither, so both stay null while set-up still succeeds.
  EXPECT_EQ(frame.getLeftBackBuffer(), nullptr);
  EXPECT_EQ(probe().depthBuffer(), nullptr);
  EXPECT_EQ(probe().fullscreen(), 0);
  EXPECT_TRUE(traceTexts().empty());
}

TEST_F(Framework, WindowedFramesGoToTheClientAreaAndFollowAMove) {
  ASSERT_EQ(frame.initialize(window, nullptr, &hal, nullptr, 0), S_OK);
  EXPECT_EQ(frame.showFrame(), DD_OK);
  // A move changes the origin and keeps the size: 200 + 280 = 480 and 120 + 220 = 340. No new
  // initialize is needed before the next frame.
  frame.move(200, 120);
  EXPECT_TRUE(sameRect(probe().screenRect(), 200, 120, 480, 340)) << rectText(probe().screenRect());
  EXPECT_EQ(frame.showFrame(), DD_OK);
}

TEST_F(Framework, FullScreenSetUpChangesTheModeAndIgnoresMoves) {
  DDSURFACEDESC2 m = fullscreenMode(800, 600, 16, false, 75);
  ASSERT_EQ(frame.initialize(window, nullptr, &hal, &m, FrameFlagFullscreen), S_OK);
  EXPECT_TRUE(sameRect(probe().screenRect(), 0, 0, 800, 600)) << rectText(probe().screenRect());
  auto modes = kestrova::machine().log.ofKind("displaymode");
  ASSERT_FALSE(modes.empty());
  // The last logged change is the mode in force after set-up, so the checks use back().
  EXPECT_EQ(modes.back().value("width", 0), 800);
  EXPECT_EQ(modes.back().value("height", 0), 600);
  EXPECT_EQ(modes.back().value("bpp", 0), 16);
  DDSURFACEDESC2 back = describe(frame.getBackBuffer());
  EXPECT_EQ(back.dwWidth, 800u);
  EXPECT_EQ(back.ddpfPixelFormat.dwRGBBitCount, 16u);

  // In full screen the rectangle is the whole display, starting at (0, 0). Taking over the new
  // position would shift it off the screen, so the call must leave it alone.
  frame.move(30, 40);
  EXPECT_TRUE(sameRect(probe().screenRect(), 0, 0, 800, 600)) << rectText(probe().screenRect());
  EXPECT_EQ(frame.showFrame(), DD_OK);
  // One showFrame gives one flip: full-screen frames are presented by flipping the chain, while
  // windowed ones go through Blt.
  EXPECT_EQ(calls("IDirectDrawSurface7::Flip"), 1u);
}

TEST_F(Framework, DisplayModeIsSetAsAskedForWithStandardVgaOnlyFor320x200x8) {
  struct Case {
    DWORD width, height, bpp, refresh;
    bool offered;  // the driver has this mode at this refresh rate
  };
  // The platform refuses DDSDM_STANDARDVGAMODE for any mode but 320x200x8, and a refresh rate
  // that the mode does not have.
  const Case cases[] = {
      {320, 200, 8, 0, true},   {320, 200, 16, 0, true}, {320, 240, 8, 0, true},
      {800, 600, 16, 75, true}, {800, 600, 16, 0, true}, {800, 600, 16, 60, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" +
                 std::to_string(c.bpp) + "@" + std::to_string(c.refresh));
    // Cleared in each round, so the traces and the first mode entry read below belong to this case
    // and not to an earlier one.
    kestrova::machine().log.clear();
    DDSURFACEDESC2 m = fullscreenMode(c.width, c.height, c.bpp, false, c.refresh);
    const HRESULT hr = frame.initialize(window, nullptr, &rgb, &m, FrameFlagFullscreen);
    const std::vector<std::string> traces = traceTexts();
    const bool modeRefused =
        std::find(traces.begin(), traces.end(), "Can't set display mode") != traces.end();
    EXPECT_EQ(modeRefused, !c.offered);
    if (!c.offered) {
      EXPECT_EQ(hr, FrameFailDisplayMode);
    } else {
      // Only the mode step is judged. The RGB device of this machine lists 16, 24 and 32 bits, so
      // an 8-bit mode may still be turned down by a later step with a different code, and
      // demanding S_OK would mix the two questions.
      EXPECT_NE(hr, FrameFailDisplayMode);
      // The first entry is the mode that was asked for. If a later step fails, the clean-up may
      // already have changed the mode again, so back() could show something else.
      auto modes = kestrova::machine().log.ofKind("displaymode");
      ASSERT_FALSE(modes.empty());
      EXPECT_EQ(modes.front().value("width", 0u), c.width);
      EXPECT_EQ(modes.front().value("height", 0u), c.height);
      EXPECT_EQ(modes.front().value("bpp", 0u), c.bpp);
    }
    // Done in every round, whatever initialize returned, so that the next mode starts from an
    // empty framework. The result is not checked because this test is about the mode alone.
    frame.destroyObjects();
  }
}

TEST_F(Framework, DriverGuidChoosesTheDisplayDriver) {
  kestrova::Profile p = testMachine();
  kestrova::DriverProfile second;
  second.description = "Second Display Adapter";
  second.name = "display2";
  second.guid = d3dframe_test::madeUpGuid(0xd2);
  second.modes = {mode(640, 480, 16)};
  second.devices = {device("Second HAL", d3dframe_test::madeUpGuid(3), true, {16})};
  p.drivers.push_back(second);
  start(p);
  GUID driver;
  // The profile keeps its identifiers in a type of its own, so the bytes are copied into the GUID
  // that initialize expects.
  std::memcpy(&driver, &second.guid, sizeof driver);
  GUID secondHal;
  std::memcpy(&secondHal, &second.devices[0].guid, sizeof secondHal);
  // The fault matches only the second driver, and its final 0 keeps it active until it is cleared.
  // Failing with &driver and succeeding with a null GUID therefore shows that the identifier
  // decides which driver is opened.
  kestrova::machine().faults.add({"DirectDrawCreateEx", kFail, "display2", 0, 0});
  DDSURFACEDESC2 m = fullscreenMode(640, 480, 16);
  EXPECT_EQ(frame.initialize(window, &driver, &secondHal, &m, FrameFlagFullscreen),
            FrameFailNoDirectDraw);
  EXPECT_EQ(frame.initialize(window, nullptr, &hal, &m, FrameFlagFullscreen), S_OK);
  EXPECT_EQ(frame.destroyObjects(), S_OK);
  // With the fault gone, the same arguments that failed first must succeed, so the fault was the
  // only cause of that failure.
  kestrova::machine().faults.clear();
  EXPECT_EQ(frame.initialize(window, &driver, &secondHal, &m, FrameFlagFullscreen), S_OK);
}

TEST_F(Framework, ViewportCoversTheWholeSurface) {
  DDSURFACEDESC2 m = fullscreenMode(640, 480, 32);
  ASSERT_EQ(frame.initialize(window, nullptr, &hal, &m, FrameFlagFullscreen), S_OK);
  D3DVIEWPORT7 vp;
  // Filled with a non-zero pattern because several expected values are 0. If GetViewport wrote
  // nothing, a cleared structure would let those checks pass.
  std::memset(&vp, 0xcd, sizeof vp);
  ASSERT_EQ(frame.getDevice3D()->GetViewport(&vp), D3D_OK);
  EXPECT_EQ(vp.dwX, 0u);
  EXPECT_EQ(vp.dwY, 0u);
  EXPECT_EQ(vp.dwWidth, 640u);
  EXPECT_EQ(vp.dwHeight, 480u);
  EXPECT_EQ(vp.dvMinZ, 0.0f);
  EXPECT_EQ(vp.dvMaxZ, 1.0f);
}

TEST_F(Framework, InvalidArgumentsChangeNothingAndCallNothing) {
  DDSURFACEDESC2 m = fullscreenMode(640, 480, 16);
  struct Case {
    const char* name;
    bool window;
    bool deviceGuid;
    bool mode;
    DWORD flags;
  };
  // Each row leaves out one required argument and supplies the others, so E_INVALIDARG can only
  // come from the missing one. The last row also asks for a depth buffer, to see that the depth
  // settings stay untouched as well.
  const Case cases[] = {
      {"no window", false, true, true, 0},
      {"no device GUID", true, false, true, FrameFlagFullscreen},
      {"no mode in full screen", true, true, false, FrameFlagFullscreen | FrameFlagZBuffer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(frame.initialize(c.window ? window : nullptr, nullptr, c.deviceGuid ? &hal : nullptr,
                               c.mode ? &m : nullptr, c.flags),
              E_INVALIDARG);
    // The arguments have to be checked before any member is written. Otherwise a refused call
    // would leave a window or a full-screen flag behind with no objects to go with them.
    EXPECT_EQ(probe().window(), nullptr);
    EXPECT_EQ(probe().fullscreen(), 0);
    EXPECT_EQ(probe().depthMemoryCaps(), 0u);
  }
  EXPECT_EQ(calls("DirectDrawCreateEx"), 0u);
  EXPECT_TRUE(kestrova::machine().log.ofKind("debug").empty());
}

TEST_F(Framework, StereoChainHasALeftBufferAndOneDepthSurfaceForBoth) {
  DDSURFACEDESC2 m = fullscreenMode(640, 480, 16, true);
  ASSERT_EQ(frame.initialize(window, nullptr, &hal, &m,
                             FrameFlagFullscreen | FrameFlagStereo | FrameFlagZBuffer),
            S_OK);
  EXPECT_EQ(probe().stereo(), 1);
  // The platform builds left-eye buffers only for a primary asked for with the stereo caps.
  ASSERT_NE(frame.getLeftBackBuffer(), nullptr);
  EXPECT_NE(frame.getLeftBackBuffer(), frame.getBackBuffer());
  ASSERT_NE(probe().depthBuffer(), nullptr);
  // Both eyes must report the very same surface, compared by pointer. Two separate depth surfaces
  // of equal size would fail here.
  EXPECT_EQ(attachedDepth(frame.getBackBuffer()), probe().depthBuffer());
  EXPECT_EQ(attachedDepth(frame.getLeftBackBuffer()), probe().depthBuffer());
  EXPECT_EQ(frame.showFrame(), DD_OK);
  EXPECT_EQ(frame.destroyObjects(), S_OK);
}

TEST_F(Framework, FullScreenBackBuffersCarryTwoReferencesAndGoWithTheirChain) {
  DDSURFACEDESC2 m = fullscreenMode(640, 480, 16, true);
  ASSERT_EQ(frame.initialize(window, nullptr, &hal, &m, FrameFlagFullscreen | FrameFlagStereo),
            S_OK);
  IDirectDrawSurface7* back = frame.getBackBuffer();
  IDirectDrawSurface7* left = frame.getLeftBackBuffer();
  ASSERT_NE(left, nullptr);
  // The lookup's reference and the framework's own, plus ours. The device holds its render target.
  const ULONG backHeld = back->AddRef();
  EXPECT_EQ(left->AddRef(), 3u);
  EXPECT_GE(backHeld, 3u);
  // One of the framework's two references goes back; the chain dies with its front buffer all the
  // same, and DirectDraw's last Release comes to 0.
  EXPECT_EQ(frame.destroyObjects(), S_OK);
  // Traced for the left buffer: 3 before the clean-up, 2 after the framework gives one back, 1
  // after this Release. The right buffer ends at the same count because the device's reference has
  // gone with the device.
  EXPECT_EQ(back->Release(), 1u);
  EXPECT_EQ(left->Release(), 1u);
  EXPECT_TRUE(traceTexts().empty());
}

TEST_F(Framework, StereoRequestIsDroppedWithoutFullScreenOrAStereoMode) {
  struct Case {
    const char* name;
    DWORD flags;
    bool stereoMode;
  };
  const Case cases[] = {
      {"windowed", FrameFlagStereo, true},
      {"mode without stereo", FrameFlagFullscreen | FrameFlagStereo, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row lacks one condition only. The windowed one has a stereo mode but no full-screen
    // flag, and the other has the flag but a mode without the stereo bit.
    DDSURFACEDESC2 m = fullscreenMode(800, 600, 16, c.stereoMode);
    ASSERT_EQ(frame.initialize(window, nullptr, &hal, &m, c.flags), S_OK);
    EXPECT_EQ(probe().stereo(), 0);
    EXPECT_EQ(frame.getLeftBackBuffer(), nullptr);
    EXPECT_EQ(frame.destroyObjects(), S_OK);
  }
  // Dropping stereo counts as a normal outcome, so it must not leave a trace line either.
  EXPECT_TRUE(traceTexts().empty());
}

TEST_F(Framework, EightBitDesktopIsRefusedInWindowAndFullScreenAlike) {
  kestrova::Profile p = testMachine();
  // Set before start(), because the reset builds the machine from the profile it is given.
  p.desktop = mode(1024, 768, 8);
  start(p);
  DDSURFACEDESC2 m = fullscreenMode(640, 480, 16);
  // DWORD{0} rather than a plain 0, since the elements of a braced list in a range-for must all
  // have one type.
  for (DWORD flags : {DWORD{0}, FrameFlagFullscreen}) {
    SCOPED_TRACE(flags);
    // The full-screen round asks for a 16-bit mode and is still refused, so the check looks at the
    // desktop's depth and not at the requested one.
    EXPECT_EQ(frame.initialize(window, nullptr, &hal, &m, flags), FrameFailDesktopDepth);
    EXPECT_TRUE(probe().holdsNothing());
  }
  // No trace line: not even "still referenced", so the last Release of DirectDraw gave 0.
  EXPECT_TRUE(kestrova::machine().log.ofKind("debug").empty());
}

// --- Every failing step -------------------------------------------------------------------------

struct StepFault {
  const char* name;
  DWORD flags;  // FrameFlagFullscreen: 640x480x16 (stereo with FrameFlagStereo)
  const char* call;
  // Narrows the fault to one use of a call. Set-up creates several surfaces through the same
  // CreateSurface, and words such as "primary", "backbuffer" or "zbuffer" pick out the one that
  // should fail.
  const char* match;
  // Matching calls to let through before the fault strikes. With 1, the depth surface is attached
  // to the first buffer normally and the attachment to the left one fails.
  uint32_t after;
  HRESULT hr;
  // What initialize must return, usually the step's own code and not hr. Running out of video
  // memory while creating a surface is passed on unchanged, yet the same code from CreateClipper
  // becomes FrameFailNoClipper.
  HRESULT expected;
  std::vector<std::string> traces;
};

// googletest finds this through the type's namespace, so it has to stay beside StepFault. Without
// it, a failing case would be printed as raw bytes.
void PrintTo(const StepFault& c, std::ostream* os) {
  *os << c.name;
}

class FailingStep : public Framework, public ::testing::WithParamInterface<StepFault> {};

TEST_P(FailingStep, TracesReturnsItsCodeAndReleasesEverything) {
  const StepFault& c = GetParam();
  // The final 1 limits the fault to a single hit, so the clean-up that follows runs on a machine
  // that behaves normally.
  kestrova::machine().faults.add({c.call, c.hr, c.match, c.after, 1});
  DDSURFACEDESC2 m = fullscreenMode(640, 480, 16, (c.flags & FrameFlagStereo) != 0);
  EXPECT_EQ(frame.initialize(window, nullptr, &hal, &m, c.flags), c.expected);
  EXPECT_TRUE(probe().holdsNothing());
  // The exact lines: no "still referenced" line, so the last Release of DirectDraw returned 0.
  EXPECT_EQ(traceTexts(), c.traces);
  for (const auto& line : d3dframe_test::traceLines()) EXPECT_EQ(line.file, "d3dframe.cpp");
  // After a failed set-up the framework must act as if it had never been set up, so presenting is
  // refused instead of touching a released surface.
  EXPECT_EQ(frame.showFrame(), FrameFailNotReady);
  // The machine is left as good as new: the next set-up works.
  kestrova::machine().faults.clear();
  EXPECT_EQ(frame.initialize(window, nullptr, &hal, &m, c.flags), S_OK);
}

constexpr DWORD kFull = FrameFlagFullscreen;
// Without the full-screen flag, the cases that use this alone run in the window.
constexpr DWORD kZ = FrameFlagZBuffer;
// Includes the depth flag because attaching to the left buffer needs both a stereo chain and a
// depth surface.
constexpr DWORD kStereo = FrameFlagFullscreen | FrameFlagStereo | FrameFlagZBuffer;

// A row pairs a broken call with the flags that make set-up reach it: full-screen steps need
// kFull, depth steps kZ, left-buffer steps kStereo. Some trace texts contain the failing code in
// hexadecimal, as with DDERR_NOTFOUND giving "hr=887600ff", so changing hr in such a row means
// changing its text. Rows that run out of video memory expect a second line after the first. The
// names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Steps, FailingStep,
    ::testing::Values(
        StepFault{"DirectDrawCreateEx",
                  0,
                  "DirectDrawCreateEx",
                  "",
                  0,
                  kFail,
                  FrameFailNoDirectDraw,
                  {"Could not create DirectDraw"}},
        StepFault{"CooperativeLevel",
                  kFull,
                  "IDirectDraw7::SetCooperativeLevel",
                  "",
                  0,
                  kFail,
                  FrameFailCoopLevel,
                  {"Couldn't set coop level"}},
        StepFault{"DisplayMode",
                  kFull,
                  "IDirectDraw7::SetDisplayMode",
                  "",
                  0,
                  kFail,
                  FrameFailDisplayMode,
                  {"Can't set display mode"}},
        StepFault{"FullScreenPrimary",
                  kFull,
                  "IDirectDraw7::CreateSurface",
                  "flipchain",
                  0,
                  kFail,
                  FrameFailNoPrimary,
                  {"Error: Can't create primary surface"}},
        StepFault{"FullScreenPrimaryOutOfVideoMemory",
                  kFull,
                  "IDirectDraw7::CreateSurface",
                  "flipchain",
                  0,
                  DDERR_OUTOFVIDEOMEMORY,
                  DDERR_OUTOFVIDEOMEMORY,
                  {"Error: Can't create primary surface", "Error: Out of video memory"}},
        StepFault{"BackBufferLookup",
                  kFull,
                  "IDirectDrawSurface7::GetAttachedSurface",
                  "frontbuffer",
                  0,
                  DDERR_NOTFOUND,
                  FrameFailNoBackBuffer,
                  {"Error: Can't get the backbuffer(hr=887600ff)"}},
        StepFault{"LeftBackBufferLookup",
                  kStereo,
                  "IDirectDrawSurface7::GetAttachedSurface",
                  "backbuffer",
                  0,
                  DDERR_NOTFOUND,
                  FrameFailNoBackBuffer,
                  {"Error: Can't get the left backbuffer(hr=887600ff)"}},
        StepFault{"WindowedPrimary",
                  0,
                  "IDirectDraw7::CreateSurface",
                  "primary",
                  0,
                  kFail,
                  FrameFailNoPrimary,
                  {"Error: Can't create primary surface"}},
        StepFault{"WindowedPrimaryOutOfVideoMemory",
                  0,
                  "IDirectDraw7::CreateSurface",
                  "primary",
                  0,
                  DDERR_OUTOFVIDEOMEMORY,
                  DDERR_OUTOFVIDEOMEMORY,
                  {"Error: Can't create primary surface", "Error: Out of video memory"}},
        StepFault{"Clipper",
                  0,
                  "IDirectDraw7::CreateClipper",
                  "",
                  0,
                  DDERR_OUTOFVIDEOMEMORY,
                  FrameFailNoClipper,
                  {"Error: Couldn't create clipper"}},
        StepFault{"WindowedBackBuffer",
                  0,
                  "IDirectDraw7::CreateSurface",
                  "backbuffer",
                  0,
                  kFail,
                  FrameFailNoBackBuffer,
                  {"Error: Couldn't create the backbuffer(hr=80004005)"}},
        StepFault{
            "WindowedBackBufferOutOfVideoMemory",
            0,
            "IDirectDraw7::CreateSurface",
            "backbuffer",
            0,
            DDERR_OUTOFVIDEOMEMORY,
            DDERR_OUTOFVIDEOMEMORY,
            {"Error: Couldn't create the backbuffer(hr=8876017c)", "Error: Out of video memory"}},
        StepFault{"Direct3DInterface",
                  0,
                  "IDirectDraw7::QueryInterface",
                  "",
                  0,
                  E_NOINTERFACE,
                  FrameFailNoDirect3D,
                  {"Couldn't get the Direct3D interface"}},
        StepFault{"Device",
                  0,
                  "IDirect3D7::CreateDevice",
                  "",
                  0,
                  kFail,
                  FrameFailNoDevice,
                  {"Couldn't create the D3DDevice"}},
        StepFault{"Viewport",
                  0,
                  "IDirect3DDevice7::SetViewport",
                  "",
                  0,
                  kFail,
                  FrameFailNoViewport,
                  {"Error: Couldn't set current viewport to device"}},
        StepFault{"DepthSurface",
                  kZ,
                  "IDirectDraw7::CreateSurface",
                  "zbuffer",
                  0,
                  kFail,
                  FrameFailNoZBuffer,
                  {"Error: Couldn't create a ZBuffer surface"}},
        StepFault{"DepthSurfaceOutOfVideoMemory",
                  kZ,
                  "IDirectDraw7::CreateSurface",
                  "zbuffer",
                  0,
                  DDERR_OUTOFVIDEOMEMORY,
                  DDERR_OUTOFVIDEOMEMORY,
                  {"Error: Couldn't create a ZBuffer surface", "Error: Out of video memory"}},
        StepFault{"AttachDepth",
                  kZ,
                  "IDirectDrawSurface7::AddAttachedSurface",
                  "",
                  0,
                  kFail,
                  FrameFailNoZBuffer,
                  {"Error: Couldn't attach zbuffer to render surface"}},
        StepFault{"AttachDepthToLeft",
                  kStereo,
                  "IDirectDrawSurface7::AddAttachedSurface",
                  "",
                  1,
                  kFail,
                  FrameFailNoZBuffer,
                  {"Error: Couldn't attach zbuffer to left render surface"}},
        StepFault{"RenderTarget",
                  kZ,
                  "IDirect3DDevice7::SetRenderTarget",
                  "",
                  0,
                  kFail,
                  FrameFailNoZBuffer,
                  {"Error: SetRenderTarget() failed after attaching zbuffer!"}}),
    [](const ::testing::TestParamInfo<StepFault>& info) { return std::string(info.param.name); });

// --- Depth buffer -------------------------------------------------------------------------------

TEST(MatchZBufferFormat, TakesTheFirstFormatOfTheWantedDepthWhole) {
  // Serves as question and answer at once: the wanted bit depth goes in, and on a match the
  // device's complete format comes out.
  DDPIXELFORMAT wanted;
  std::memset(&wanted, 0, sizeof wanted);
  wanted.dwZBufferBitDepth = 16;

  DDPIXELFORMAT deeper;
  std::memset(&deeper, 0, sizeof deeper);
  deeper.dwSize = sizeof deeper;
  deeper.dwFlags = DDPF_ZBUFFER;
  deeper.dwZBufferBitDepth = 24;
  // D3DENUMRET_OK asks the enumeration to go on to the next format. The size still being 0
  // afterwards shows that a rejected format leaves the structure alone.
  EXPECT_EQ(DisplayFramework::matchZBufferFormat(&deeper, &wanted), D3DENUMRET_OK);
  EXPECT_EQ(wanted.dwSize, 0u);

  DDPIXELFORMAT match = deeper;
  match.dwZBufferBitDepth = 16;
  match.dwZBitMask = 0xffff;
  match.dwFlags = DDPF_ZBUFFER | DDPF_STENCILBUFFER;  // flags are not looked at
  // Cancelling ends the enumeration, which is what makes the first match win over later ones of
  // the same depth.
  EXPECT_EQ(DisplayFramework::matchZBufferFormat(&match, &wanted), D3DENUMRET_CANCEL);
  // The mask and the flags have to arrive too, not just the depth, since the result describes the
  // surface to be created.
  EXPECT_EQ(std::memcmp(&wanted, &match, sizeof wanted), 0);
}

// One search for a depth format: what the device offers, how deep the back buffer is, and which
// surface, if any, must result. Rows that expect a failure set depthBits and memory to 0.
struct DepthCase {
  const char* name;
  uint32_t desktopBpp;  // the windowed back buffer's depth
  std::vector<uint32_t> formats;
  const char* deviceName;
  HRESULT expected;
  uint32_t depthBits;  // 0: no depth surface
  // Exactly one of the two memory bits is expected on success: video memory for the hardware
  // devices, system memory for the RGB one.
  DWORD memory;
  std::vector<std::string> traces;
};

void PrintTo(const DepthCase& c, std::ostream* os) {
  *os << c.name;
}

class DepthBuffer : public Framework, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(DepthBuffer, SearchesTheBackBufferDepthThenSixteenBits) {
  const DepthCase& c = GetParam();
  kestrova::Profile p = testMachine();
  p.desktop = mode(1024, 768, c.desktopBpp);
  // All devices of the driver get the same list, so the outcome depends on the row and not on
  // which device it picks.
  for (auto& d : p.drivers[0].devices) d.zbufferFormats = c.formats;
  start(p);
  // Any name other than "hal" or "tnl" selects the RGB device, so a mistyped name in a row would
  // quietly test that one.
  GUID* guid = std::string(c.deviceName) == "hal"   ? &hal
               : std::string(c.deviceName) == "tnl" ? &tnl
                                                    : &rgb;
  EXPECT_EQ(frame.initialize(window, nullptr, guid, nullptr, FrameFlagZBuffer), c.expected);
  EXPECT_EQ(traceTexts(), c.traces);
  // A failing row ends here: there is no surface to describe, only the release of everything to
  // confirm.
  if (c.depthBits == 0) {
    EXPECT_TRUE(probe().holdsNothing());
    return;
  }
  ASSERT_NE(probe().depthBuffer(), nullptr);
  EXPECT_EQ(attachedDepth(frame.getBackBuffer()), probe().depthBuffer());
  DDSURFACEDESC2 depth = describe(probe().depthBuffer());
  EXPECT_EQ(depth.ddpfPixelFormat.dwZBufferBitDepth, c.depthBits);
  // Masking with both memory bits also catches a surface that carries the wrong one or both.
  EXPECT_EQ(depth.ddsCaps.dwCaps & (DDSCAPS_VIDEOMEMORY | DDSCAPS_SYSTEMMEMORY), c.memory);
  EXPECT_TRUE(depth.ddsCaps.dwCaps & DDSCAPS_ZBUFFER);
  EXPECT_EQ(depth.dwWidth, 280u);
  EXPECT_EQ(depth.dwHeight, 220u);
}

// With a 32-bit back buffer and formats 24 and 16, no 32 is found, so the second search takes 16
// and passes over 24 although it is listed first. With 16 and 32 listed, the first search already
// finds 32. With a 16-bit back buffer and formats 24 and 32, both searches want 16 and set-up
// fails, since a deeper format is not accepted as a substitute.
INSTANTIATE_TEST_SUITE_P(
    Search, DepthBuffer,
    ::testing::Values(
        DepthCase{
            "Deep32TakesSixteenOver24", 32, {24, 16}, "hal", S_OK, 16, DDSCAPS_VIDEOMEMORY, {}},
        DepthCase{
            "Deep32TakesItsOwnDepthFirst", 32, {16, 32}, "tnl", S_OK, 32, DDSCAPS_VIDEOMEMORY, {}},
        DepthCase{"SoftwareDeviceUsesSystemMemory",
                  32,
                  {24, 16},
                  "rgb",
                  S_OK,
                  16,
                  DDSCAPS_SYSTEMMEMORY,
                  {}},
        DepthCase{"Deep16WithoutSixteen",
                  16,
                  {24, 32},
                  "hal",
                  FrameFailNoZBuffer,
                  0,
                  0,
                  {"Device doesn't support requested zbuffer format"}}),
    [](const ::testing::TestParamInfo<DepthCase>& info) { return std::string(info.param.name); });

TEST_F(Framework, DeviceWithoutZBufferNeedGetsNoDepthSurface) {
  kestrova::Profile p = testMachine();
  // Marks the devices as able to remove hidden surfaces without a depth buffer. The request for
  // one is then skipped and still counts as success, before any format is enumerated.
  for (auto& d : p.drivers[0].devices) d.zbufferlessHsr = true;
  start(p);
  ASSERT_EQ(frame.initialize(window, nullptr, &hal, nullptr, FrameFlagZBuffer), S_OK);
  EXPECT_EQ(probe().depthBuffer(), nullptr);
  EXPECT_EQ(attachedDepth(frame.getBackBuffer()), nullptr);
  EXPECT_EQ(calls("IDirect3D7::EnumZBufferFormats"), 0u);
}

// --- Clean-up -----------------------------------------------------------------------------------

TEST_F(Framework, DestroyObjectsOnAnEmptyFrameworkDoesNothing) {
  // Must hold for an empty framework because callers may clean up without knowing whether set-up
  // succeeded, as the display-mode test does after a refused mode.
  EXPECT_EQ(frame.destroyObjects(), S_OK);
  EXPECT_EQ(calls("IDirectDraw7::SetCooperativeLevel"), 0u);
  EXPECT_TRUE(kestrova::machine().log.ofKind("debug").empty());
}

TEST_F(Framework, DestroyObjectsTwiceReleasesOnce) {
  DDSURFACEDESC2 m = fullscreenMode(640, 480, 16);
  ASSERT_EQ(frame.initialize(window, nullptr, &hal, &m, FrameFlagFullscreen | FrameFlagZBuffer),
            S_OK);
  EXPECT_EQ(frame.destroyObjects(), S_OK);
  EXPECT_TRUE(probe().holdsNothing());
  // Taken after the first clean-up, because releasing may itself set the cooperative level. The
  // second call must not add to the count.
  const uint32_t levelCalls = calls("IDirectDraw7::SetCooperativeLevel");
  EXPECT_EQ(frame.destroyObjects(), S_OK);
  EXPECT_EQ(calls("IDirectDraw7::SetCooperativeLevel"), levelCalls);
  EXPECT_TRUE(traceTexts().empty());
  // Scalars survive a clean-up.
  EXPECT_TRUE(sameRect(probe().screenRect(), 0, 0, 640, 480));
  EXPECT_EQ(probe().fullscreen(), 1);
}

TEST_F(Framework, LeakedDirectDrawIsReportedAfterEverythingElseIsReleased) {
  ASSERT_EQ(frame.initialize(window, nullptr, &hal, nullptr, 0), S_OK);
  IDirectDraw7* kept = frame.getDirectDraw();
  // The extra reference keeps the count above 0 at the framework's last Release, which is how the
  // leak is noticed.
  kept->AddRef();
  EXPECT_EQ(frame.destroyObjects(), FrameFailRefCount);
  EXPECT_EQ(traceTexts(), std::vector<std::string>{"Error: DDraw object is still referenced!"});
  EXPECT_TRUE(probe().holdsNothing());
  // Reaching 0 here shows that the framework gave back all of its own references and forgot the
  // pointer, even though it reported an error.
  EXPECT_EQ(kept->Release(), 0u);
}

TEST_F(Framework, LeakedDeviceIsReportedAndReleasingGoesOn) {
  ASSERT_EQ(frame.initialize(window, nullptr, &hal, nullptr, 0), S_OK);
  IDirect3DDevice7* kept = frame.getDevice3D();
  kept->AddRef();
  EXPECT_EQ(frame.destroyObjects(), FrameFailRefCount);
  std::vector<std::string> traces = traceTexts();
  ASSERT_FALSE(traces.empty());
  // Only the first line is fixed. A device that stays alive may hold on to other objects, so
  // further "still referenced" lines can follow.
  EXPECT_EQ(traces.front(), "Error: D3DDevice object is still referenced!");
  EXPECT_TRUE(probe().holdsNothing());
  EXPECT_EQ(kept->Release(), 0u);
}

// --- Presentation and the desktop ---------------------------------------------------------------

TEST_F(Framework, ShowFrameWithoutAFrontBufferIsNotReady) {
  EXPECT_EQ(frame.showFrame(), FrameFailNotReady);
  ASSERT_EQ(frame.initialize(window, nullptr, &hal, nullptr, 0), S_OK);
  ASSERT_EQ(frame.destroyObjects(), S_OK);
  // Fixes the numeric value of the code as well as its name. The cast is needed because the
  // unsigned literal does not fit a signed HRESULT without a conversion.
  EXPECT_EQ(frame.showFrame(), static_cast<HRESULT>(0x8200000Fu));
  EXPECT_EQ(calls("IDirectDrawSurface7::Blt"), 0u);
  EXPECT_EQ(calls("IDirectDrawSurface7::Flip"), 0u);
}

TEST_F(Framework, FlipToGdiOnlyActsInFullScreen) {
  ASSERT_EQ(frame.initialize(window, nullptr, &hal, nullptr, 0), S_OK);
  // In a window there is nothing to flip, so both calls succeed without reaching DirectDraw, and
  // the count below stays at 0.
  EXPECT_EQ(frame.flipToGdi(TRUE), S_OK);
  EXPECT_EQ(frame.flipToGdi(FALSE), S_OK);
  EXPECT_EQ(calls("IDirectDraw7::FlipToGDISurface"), 0u);
  // Released before switching to full screen, since the same framework object is set up a second
  // time.
  ASSERT_EQ(frame.destroyObjects(), S_OK);

  DDSURFACEDESC2 m = fullscreenMode(640, 480, 16);
  ASSERT_EQ(frame.initialize(window, nullptr, &hal, &m, FrameFlagFullscreen), S_OK);
  EXPECT_EQ(frame.flipToGdi(TRUE), S_OK);
  EXPECT_EQ(calls("IDirectDraw7::FlipToGDISurface"), 1u);
}

TEST_F(Framework, LostSurfacesComeBackThroughRestore) {
  ASSERT_EQ(frame.initialize(window, nullptr, &hal, nullptr, 0), S_OK);
  // Only one Blt reports the loss, so the frame after the restore can succeed.
  kestrova::machine().faults.add({"IDirectDrawSurface7::Blt", DDERR_SURFACELOST, "", 0, 1});
  // showFrame hands the loss to its caller and does not restore by itself. The caller has to call
  // restoreSurfaces and then present again.
  EXPECT_EQ(frame.showFrame(), DDERR_SURFACELOST);
  EXPECT_EQ(frame.restoreSurfaces(), S_OK);
  EXPECT_EQ(frame.showFrame(), DD_OK);
}

}  // namespace
