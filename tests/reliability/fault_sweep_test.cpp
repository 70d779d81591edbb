// The fault sweep: every platform call whose result the program examines (and a few whose result
// it ignores) made to fail, at its first call and at a later one, in a whole run of the program on
// the headless host. Each row says what the user must see: the message boxes, word for word and
// no others; the debugger lines the failure writes; how many frames reach the screen and whether
// the program ends up in full screen or in its window. Every row also asks for exit code 0 and for
// every DirectDraw object, surface and clipper to be gone when the program has returned.
//
// The start-up the rows rely on, on the built-in machine: enumeration creates DirectDraw once and
// queries Direct3D once; the default device (T&L HAL) comes up in the window (DirectDraw, normal
// cooperative level, windowed primary, clipper, back buffer, Direct3D, device, viewport); the
// scene's first build switches to 800 x 600 x 16 full screen, which releases everything (the
// release sets the cooperative level back to normal) and builds it again in full screen
// (DirectDraw, exclusive cooperative level, display mode, flip chain, its back buffer, Direct3D,
// device, viewport). A hardware device that fails on the way gets one warning and the software
// device.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "demo_session.h"

namespace {

using reliability::Box;
using reliability::Session;

// The user closes the window after this many frames; the runner's own limit is far beyond it.
constexpr uint32_t kFrames = 40;
constexpr uint32_t kRunnerFrames = 100000;

Box fatal(const std::string& text) {
  return {"Kestrova", text + "\n\nThis sample will now exit.", "error"};
}
Box fallback(const std::string& text) {
  return {"Kestrova", text + "\n\nSwitching to software rasterizer.", "warning"};
}

const std::string kNoDevice = "Could not create the Direct3DDevice object.";
const std::string kChipset =
    "\nThe 3D hardware chipset may not support\nrendering in the current display mode.";
const std::string kVideoMemory = "There was insufficient video memory to use the\nhardware device.";
const std::string kEnumeration =
    "Enumeration failed. Your system may be in an\nunstable state and need to be rebooted";
const std::string kGeneric =
    "Generic application error.\n\nEnable debug output for detailed information.";
const std::string kDesktopDepth =
    "This sample requires a 16-bit (or higher) display mode\nto run in a window.\n\nPlease switch "
    "your desktop settings accordingly.";

struct Trace {
  std::string file;  // "d3dframe" or "d3denum"
  std::string text;
  std::string code;  // eight hex digits when the line carries the failure's code, else empty
};

Trace frame(std::string text, std::string code = "") {
  return {"d3dframe", std::move(text), std::move(code)};
}
Trace enumeration(std::string text) {
  return {"d3denum", std::move(text), ""};
}

enum class Machine { Builtin, Windowed, EightBitDesktop, LittleVideoMemory, Stereo };
enum class Ends { AfterAllFrames, WithoutFrames, AfterFrames };
enum class Screen { FullScreen, Window, None };

struct FaultCase {
  const char* name;
  std::string steps;  // script steps, JSON, without the brackets
  Machine machine;
  std::vector<Box> boxes;
  std::vector<Trace> traces;  // in this order, other lines between them allowed
  Ends ends;
  uint32_t frames;  // for Ends::AfterFrames
  Screen screen;    // where the last frame was shown
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

std::string fault(const std::string& call, const std::string& hr, int after = 0, int count = 1,
                  const std::string& match = "") {
  std::string s = R"({"frame": 0, "do": "fault", "call": ")" + call + R"(", "hr": ")" + hr +
                  R"(", "after": )" + std::to_string(after) + R"(, "count": )" +
                  std::to_string(count);
  if (!match.empty()) s += R"(, "match": ")" + match + "\"";
  return s + "}";
}
std::string altEnterAt(int frame) {
  return R"({"frame": )" + std::to_string(frame) + R"(, "do": "key", "vk": "RETURN", "alt": true})";
}

const std::string kEnumFailed = "No devices and/or modes were enumerated!";

const FaultCase kCases[] = {
    // Enumeration.
    {"DirectDrawEnumerateFails",
     fault("DirectDrawEnumerateExA", "E_FAIL"),
     Machine::Builtin,
     {fatal(kEnumeration)},
     {enumeration(kEnumFailed)},
     Ends::WithoutFrames,
     0,
     Screen::None},
    {"DirectDrawCreateFailsInEnumeration",
     fault("DirectDrawCreateEx", "E_FAIL"),
     Machine::Builtin,
     {fatal(kEnumeration)},
     {enumeration("Can't create DDraw during enumeration!"), enumeration(kEnumFailed)},
     Ends::WithoutFrames,
     0,
     Screen::None},
    {"Direct3DQueryFailsInEnumeration",
     fault("IDirectDraw7::QueryInterface", "E_NOINTERFACE"),
     Machine::Builtin,
     {fatal(kEnumeration)},
     {enumeration("Can't query IDirect3D7 during enumeration!"), enumeration(kEnumFailed)},
     Ends::WithoutFrames,
     0,
     Screen::None},
    {"EnumDevicesFails",
     fault("IDirect3D7::EnumDevices", "E_FAIL"),
     Machine::Builtin,
     {fatal(kEnumeration)},
     {enumeration(kEnumFailed)},
     Ends::WithoutFrames,
     0,
     Screen::None},
    {"EnumDisplayModesFails",
     fault("IDirectDraw7::EnumDisplayModes", "E_FAIL"),
     Machine::Builtin,
     {fatal("Could not find any compatible devices.\n\nTry enabling the reference rasterizer "
            "using\nEnableRefRast.reg.")},
     {enumeration("No enumerated devices were accepted!"),
      enumeration("Try enabling the D3D Reference Rasterizer.")},
     Ends::WithoutFrames,
     0,
     Screen::None},
    // Without the driver's caps no device can render to the desktop, so none can be the default.
    {"GetCapsFails",
     fault("IDirectDraw7::GetCaps", "E_FAIL"),
     Machine::Builtin,
     {fatal("Could not find any compatible Direct3D\ndevices.")},
     {},
     Ends::WithoutFrames,
     0,
     Screen::None},

    // Set-up of the hardware device in the window, then of the software device.
    {"DirectDrawCreateFailsForTheHardwareDevice",
     fault("DirectDrawCreateEx", "E_FAIL", 1),
     Machine::Builtin,
     {fallback("No DirectDraw")},
     {frame("Could not create DirectDraw")},
     Ends::AfterAllFrames,
     0,
     Screen::FullScreen},
    {"CooperativeLevelFailsInTheWindow",
     fault("IDirectDraw7::SetCooperativeLevel", "DDERR_INVALIDPARAMS"),
     Machine::Builtin,
     {fallback("Could not set Cooperative Level")},
     {frame("Couldn't set coop level")},
     Ends::AfterAllFrames,
     0,
     Screen::FullScreen},
    {"WindowedPrimaryFails",
     fault("IDirectDraw7::CreateSurface", "E_FAIL", 0, 1, "primary"),
     Machine::Builtin,
     {fallback("No primary")},
     {frame("Error: Can't create primary surface")},
     Ends::AfterAllFrames,
     0,
     Screen::FullScreen},
    {"WindowedPrimaryOutOfVideoMemory",
     fault("IDirectDraw7::CreateSurface", "DDERR_OUTOFVIDEOMEMORY", 0, 1, "primary"),
     Machine::Builtin,
     {fallback(kVideoMemory)},
     {frame("Error: Can't create primary surface"), frame("Error: Out of video memory")},
     Ends::AfterAllFrames,
     0,
     Screen::FullScreen},
    {"WindowedPrimaryFailsEveryTime",
     fault("IDirectDraw7::CreateSurface", "E_FAIL", 0, 0, "primary"),
     Machine::Builtin,
     {fallback("No primary"), fatal("No primary")},
     {frame("Error: Can't create primary surface"), frame("Error: Can't create primary surface")},
     Ends::WithoutFrames,
     0,
     Screen::None},
    {"ClipperFails",
     fault("IDirectDraw7::CreateClipper", "E_OUTOFMEMORY"),
     Machine::Builtin,
     {fallback("No Clipper")},
     {frame("Error: Couldn't create clipper")},
     Ends::AfterAllFrames,
     0,
     Screen::FullScreen},
    {"WindowedBackBufferFails",
     fault("IDirectDraw7::CreateSurface", "E_FAIL", 0, 1, "backbuffer"),
     Machine::Builtin,
     {fallback("No backbuffer")},
     {frame("Error: Couldn't create the backbuffer", "80004005")},
     Ends::AfterAllFrames,
     0,
     Screen::FullScreen},
    {"WindowedBackBufferOutOfVideoMemoryEveryTime",
     fault("IDirectDraw7::CreateSurface", "DDERR_OUTOFVIDEOMEMORY", 0, 0, "backbuffer"),
     Machine::Builtin,
     {fallback(kVideoMemory), fatal(kVideoMemory)},
     {frame("Error: Couldn't create the backbuffer", "8876017c"),
      frame("Error: Out of video memory"),
      frame("Error: Couldn't create the backbuffer", "8876017c"),
      frame("Error: Out of video memory")},
     Ends::WithoutFrames,
     0,
     Screen::None},
    {"Direct3DQueryFailsForTheHardwareDevice",
     fault("IDirectDraw7::QueryInterface", "E_NOINTERFACE", 1),
     Machine::Builtin,
     {fallback("No Direct3D")},
     {frame("Couldn't get the Direct3D interface")},
     Ends::AfterAllFrames,
     0,
     Screen::FullScreen},
    {"HardwareDeviceFails",
     fault("IDirect3D7::CreateDevice", "E_FAIL", 0, 1, "Direct3D T&L HAL"),
     Machine::Builtin,
     {fallback(kNoDevice + kChipset)},
     {frame("Couldn't create the D3DDevice")},
     Ends::AfterAllFrames,
     0,
     Screen::FullScreen},
    {"EveryDeviceFails",
     fault("IDirect3D7::CreateDevice", "DDERR_GENERIC", 0, 0),
     Machine::Builtin,
     {fallback(kNoDevice + kChipset), fatal(kNoDevice)},
     {frame("Couldn't create the D3DDevice"), frame("Couldn't create the D3DDevice")},
     Ends::WithoutFrames,
     0,
     Screen::None},
    {"SoftwareDeviceFailsButIsNeverNeeded",
     fault("IDirect3D7::CreateDevice", "E_FAIL", 0, 0, "RGB Emulation"),
     Machine::Builtin,
     {},
     {},
     Ends::AfterAllFrames,
     0,
     Screen::FullScreen},
    {"ViewportFails",
     fault("IDirect3DDevice7::SetViewport", "DDERR_INVALIDPARAMS"),
     Machine::Builtin,
     {fallback("No Viewport")},
     {frame("Error: Couldn't set current viewport to device")},
     Ends::AfterAllFrames,
     0,
     Screen::FullScreen},
    // The mode read for the desktop-depth test is cleared first, so a failed read counts as a
    // desktop too shallow to run in.
    {"DesktopModeCannotBeRead",
     fault("IDirectDraw7::GetDisplayMode", "E_FAIL"),
     Machine::Builtin,
     {fallback(kDesktopDepth)},
     {},
     Ends::AfterAllFrames,
     0,
     Screen::FullScreen},
    {"EightBitDesktop",
     "",
     Machine::EightBitDesktop,
     {fallback(kDesktopDepth), fatal(kDesktopDepth)},
     {},
     Ends::WithoutFrames,
     0,
     Screen::None},
    // No window: the framework refuses a null window with E_INVALIDARG and no trace line.
    {"WindowCannotBeCreated",
     fault("CreateWindowExA", "E_FAIL"),
     Machine::Builtin,
     {fallback(kGeneric), fatal(kGeneric)},
     {},
     Ends::WithoutFrames,
     0,
     Screen::None},

    // The start-up switch to full screen: a failure there falls back to the software device in
    // the window (the fallback chooses the window), and the switch is not tried again.
    {"DirectDrawCreateFailsForTheStartUpSwitch",
     fault("DirectDrawCreateEx", "E_FAIL", 2),
     Machine::Builtin,
     {fallback("No DirectDraw")},
     {frame("Could not create DirectDraw")},
     Ends::AfterAllFrames,
     0,
     Screen::Window},
    // The second call sets the level back to normal when the window's objects are released; its
    // result is not examined. The third is the exclusive level.
    {"CooperativeLevelFailsOnRelease",
     fault("IDirectDraw7::SetCooperativeLevel", "E_FAIL", 1),
     Machine::Builtin,
     {},
     {},
     Ends::AfterAllFrames,
     0,
     Screen::FullScreen},
    {"ExclusiveCooperativeLevelFails",
     fault("IDirectDraw7::SetCooperativeLevel", "DDERR_EXCLUSIVEMODEALREADYSET", 2),
     Machine::Builtin,
     {fallback("Could not set Cooperative Level")},
     {frame("Couldn't set coop level")},
     Ends::AfterAllFrames,
     0,
     Screen::Window},
    {"DisplayModeFails",
     fault("IDirectDraw7::SetDisplayMode", "DDERR_UNSUPPORTED"),
     Machine::Builtin,
     {fallback("Bad display mode")},
     {frame("Can't set display mode")},
     Ends::AfterAllFrames,
     0,
     Screen::Window},
    {"FlipChainFails",
     fault("IDirectDraw7::CreateSurface", "E_FAIL", 0, 1, "flipchain"),
     Machine::Builtin,
     {fallback("No primary")},
     {frame("Error: Can't create primary surface")},
     Ends::AfterAllFrames,
     0,
     Screen::Window},
    {"FlipChainOutOfVideoMemoryEveryTime",
     fault("IDirectDraw7::CreateSurface", "DDERR_OUTOFVIDEOMEMORY", 0, 0, "flipchain"),
     Machine::Builtin,
     {fallback(kVideoMemory)},
     {frame("Error: Can't create primary surface"), frame("Error: Out of video memory")},
     Ends::AfterAllFrames,
     0,
     Screen::Window},
    {"FlipChainBackBufferNotFound",
     fault("IDirectDrawSurface7::GetAttachedSurface", "DDERR_NOTFOUND"),
     Machine::Builtin,
     {fallback("No backbuffer")},
     {frame("Error: Can't get the backbuffer", "887600ff")},
     Ends::AfterAllFrames,
     0,
     Screen::Window},
    {"ViewportFailsInFullScreen",
     fault("IDirect3DDevice7::SetViewport", "E_FAIL", 1),
     Machine::Builtin,
     {fallback("No Viewport")},
     {frame("Error: Couldn't set current viewport to device")},
     Ends::AfterAllFrames,
     0,
     Screen::Window},
    {"FlipChainDoesNotFitInVideoMemory",
     "",
     Machine::LittleVideoMemory,
     {fallback(kVideoMemory)},
     {frame("Error: Can't create primary surface"), frame("Error: Out of video memory")},
     Ends::AfterAllFrames,
     0,
     Screen::Window},
    // The user picks stereo in the device dialog (the machine's 1024 x 768 x 16 mode is a stereo
    // mode of its hardware device); the left-eye buffer is looked up on the back buffer.
    {"LeftEyeBufferNotFound",
     fault("IDirectDrawSurface7::GetAttachedSurface", "DDERR_NOTFOUND", 0, 0, "backbuffer") +
         R"(, {"frame": 5, "do": "key", "vk": "F2"},
            {"frame": 5, "do": "dialog", "ops": [{"click": 1013}, {"click": "IDOK"}]})",
     Machine::Stereo,
     {fallback("No backbuffer")},
     {frame("Error: Can't get the left backbuffer", "887600ff")},
     Ends::AfterAllFrames,
     0,
     Screen::Window},
    {"HardwareDeviceFailsInFullScreen",
     fault("IDirect3D7::CreateDevice", "E_FAIL", 1, 1, "Direct3D T&L HAL"),
     Machine::Builtin,
     {fallback(kNoDevice + kChipset)},
     {frame("Couldn't create the D3DDevice")},
     Ends::AfterAllFrames,
     0,
     Screen::Window},

    // Later calls made by the user's actions: Alt+Enter to the window, then back to full screen.
    {"DisplayModeFailsWhenTheUserReturnsToFullScreen",
     fault("IDirectDraw7::SetDisplayMode", "DDERR_UNSUPPORTED", 1) + "," + altEnterAt(5) + "," +
         altEnterAt(10),
     Machine::Builtin,
     {fallback("Bad display mode")},
     {frame("Can't set display mode")},
     Ends::AfterAllFrames,
     0,
     Screen::Window},
    // Back in the window, the windowed primary fails on the hardware and on the software device:
    // the change is fatal and closes the window.
    {"ChangeToTheWindowFailsOnEveryDevice",
     fault("IDirectDraw7::CreateSurface", "E_FAIL", 1, 0, "primary") + "," + altEnterAt(5),
     Machine::Builtin,
     {fallback("No primary"), fatal("No primary")},
     {frame("Error: Can't create primary surface"), frame("Error: Can't create primary surface")},
     Ends::AfterFrames,
     5,
     Screen::FullScreen},

    // Calls this program never makes: it asks for no depth buffer and draws no stereo pairs.
    {"DepthSurfaceNeverAskedFor",
     fault("IDirectDraw7::CreateSurface", "E_FAIL", 0, 0, "zbuffer"),
     Machine::Builtin,
     {},
     {},
     Ends::AfterAllFrames,
     0,
     Screen::FullScreen},
    {"DepthFormatsNeverEnumerated",
     fault("IDirect3D7::EnumZBufferFormats", "E_FAIL", 0, 0),
     Machine::Builtin,
     {},
     {},
     Ends::AfterAllFrames,
     0,
     Screen::FullScreen},
    {"DepthSurfaceNeverAttached",
     fault("IDirectDrawSurface7::AddAttachedSurface", "E_FAIL", 0, 0),
     Machine::Builtin,
     {},
     {},
     Ends::AfterAllFrames,
     0,
     Screen::FullScreen},
    {"RenderTargetNeverChanged",
     fault("IDirect3DDevice7::SetRenderTarget", "E_FAIL", 0, 0),
     Machine::Builtin,
     {},
     {},
     Ends::AfterAllFrames,
     0,
     Screen::FullScreen},

    // Frame time: no message, ever. A failure other than a lost display ends the program.
    {"CooperativeLevelTestFails",
     fault("IDirectDraw7::TestCooperativeLevel", "E_FAIL", 10),
     Machine::Builtin,
     {},
     {},
     Ends::AfterFrames,
     10,
     Screen::FullScreen},
    {"DisplayHeldByAnotherProgramFirstFrames",
     fault("IDirectDraw7::TestCooperativeLevel", "DDERR_NOEXCLUSIVEMODE", 0, 5),
     Machine::Builtin,
     {},
     {},
     Ends::AfterAllFrames,
     0,
     Screen::FullScreen},
    {"DisplayHeldByAnotherProgramLater",
     fault("IDirectDraw7::TestCooperativeLevel", "DDERR_EXCLUSIVEMODEALREADYSET", 7, 5),
     Machine::Builtin,
     {},
     {},
     Ends::AfterAllFrames,
     0,
     Screen::FullScreen},
    {"WrongModeInFullScreenEnds",
     fault("IDirectDraw7::TestCooperativeLevel", "DDERR_WRONGMODE", 10),
     Machine::Builtin,
     {},
     {},
     Ends::AfterFrames,
     10,
     Screen::FullScreen},
    {"WrongModeInTheWindowRebuilds",
     fault("IDirectDraw7::TestCooperativeLevel", "DDERR_WRONGMODE", 10),
     Machine::Windowed,
     {},
     {},
     Ends::AfterAllFrames,
     0,
     Screen::Window},
    {"FlipFails",
     fault("IDirectDrawSurface7::Flip", "DDERR_GENERIC", 10),
     Machine::Builtin,
     {},
     {},
     Ends::AfterFrames,
     10,
     Screen::FullScreen},
    {"FlipFindsTheSurfacesLost",
     fault("IDirectDrawSurface7::Flip", "DDERR_SURFACELOST", 5, 3),
     Machine::Builtin,
     {},
     {},
     Ends::AfterAllFrames,
     0,
     Screen::FullScreen},
    {"FlipLostAndRestoreFails",
     fault("IDirectDrawSurface7::Flip", "DDERR_SURFACELOST", 5, 3) + "," +
         fault("IDirectDraw7::RestoreAllSurfaces", "E_FAIL", 0, 0),
     Machine::Builtin,
     {},
     {},
     Ends::AfterAllFrames,
     0,
     Screen::FullScreen},
    {"BlitFails",
     fault("IDirectDrawSurface7::Blt", "E_FAIL", 10),
     Machine::Windowed,
     {},
     {},
     Ends::AfterFrames,
     10,
     Screen::Window},
    {"BlitFindsTheSurfacesLost",
     fault("IDirectDrawSurface7::Blt", "DDERR_SURFACELOST", 0, 2),
     Machine::Windowed,
     {},
     {},
     Ends::AfterAllFrames,
     0,
     Screen::Window},
    {"BeginSceneFails",
     fault("IDirect3DDevice7::BeginScene", "DDERR_SURFACELOST", 3, 0),
     Machine::Builtin,
     {},
     {},
     Ends::AfterAllFrames,
     0,
     Screen::FullScreen},
    {"OverlayDeviceContextFails",
     fault("IDirectDrawSurface7::GetDC", "DDERR_GENERIC", 0, 0),
     Machine::Builtin,
     {},
     {},
     Ends::AfterAllFrames,
     0,
     Screen::FullScreen},
    {"UnexaminedDrawingCallsFail",
     fault("IDirect3DDevice7::Clear", "E_FAIL", 0, 0) + "," +
         fault("IDirect3DDevice7::DrawPrimitive", "E_FAIL", 0, 0) + "," +
         fault("IDirect3DDevice7::DrawIndexedPrimitive", "E_FAIL", 0, 0) + "," +
         fault("IDirect3DDevice7::EndScene", "E_FAIL", 0, 0) + "," +
         fault("IDirect3DDevice7::SetTransform", "E_FAIL", 0, 0),
     Machine::Builtin,
     {},
     {},
     Ends::AfterAllFrames,
     0,
     Screen::FullScreen},
    {"UnexaminedSceneSetUpCallsFail",
     fault("IDirect3DDevice7::SetMaterial", "E_FAIL", 0, 0) + "," +
         fault("IDirect3DDevice7::SetLight", "E_FAIL", 0, 0) + "," +
         fault("IDirect3DDevice7::LightEnable", "E_FAIL", 0, 0) + "," +
         fault("IDirect3DDevice7::SetRenderState", "E_FAIL", 0, 0) + "," +
         fault("IDirectDrawSurface7::GetSurfaceDesc", "E_FAIL", 0, 0),
     Machine::Builtin,
     {},
     {},
     Ends::AfterAllFrames,
     0,
     Screen::FullScreen},
    // The device dialog cannot be opened: nothing changes.
    {"DeviceDialogCannotOpen",
     fault("DialogBoxParamA", "E_FAIL", 0, 0) + R"(, {"frame": 5, "do": "key", "vk": "F2"})",
     Machine::Builtin,
     {},
     {},
     Ends::AfterAllFrames,
     0,
     Screen::FullScreen},
};

kestrova::Profile machineFor(Machine m) {
  switch (m) {
    case Machine::Windowed:
      return reliability::machineWithoutStartUpMode();
    case Machine::EightBitDesktop: {
      kestrova::Profile p = kestrova::Profile::builtinDefault();
      p.desktop.bpp = 8;
      return p;
    }
    case Machine::LittleVideoMemory: {
      // Room for a 640 x 480 x 16 desktop's primary and the window's back buffer, not for an
      // 800 x 600 x 16 flip chain (two buffers of 960 KB).
      kestrova::Profile p = kestrova::Profile::builtinDefault();
      p.desktop = {640, 480, 16, 0, false};
      p.drivers[0].videoMemory = 1u << 20;
      return p;
    }
    case Machine::Stereo:
      return kestrova::Profile::fromFile(KESTROVA_SOURCE_DIR "/examples/machine.json");
    case Machine::Builtin:
      break;
  }
  return kestrova::Profile::builtinDefault();
}

std::string escapeForRegex(const std::string& s) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(s, special, R"(\$&)");
}

class FaultSweep : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultSweep, ShowsWhatThePlatformFailurePrescribesAndEndsCleanly) {
  const FaultCase& c = GetParam();
  std::string steps = c.steps + (c.steps.empty() ? "" : ",") + R"({"frame": )" +
                      std::to_string(kFrames) + R"(, "do": "close"})";
  Session s =
      reliability::runProgram(machineFor(c.machine), "{\"steps\": [" + steps + "]}", kRunnerFrames);

  EXPECT_EQ(s.exitCode, 0);
  EXPECT_EQ(s.boxes.size(), c.boxes.size());
  for (size_t i = 0; i < std::max(s.boxes.size(), c.boxes.size()); ++i) {
    if (i < s.boxes.size() && i < c.boxes.size()) {
      EXPECT_EQ(s.boxes[i].caption, c.boxes[i].caption) << "box " << i;
      EXPECT_EQ(s.boxes[i].text, c.boxes[i].text) << "box " << i;
      EXPECT_EQ(s.boxes[i].icon, c.boxes[i].icon) << "box " << i;
    } else if (i < s.boxes.size()) {
      ADD_FAILURE() << "unexpected box " << i << ": " << s.boxes[i].text;
    } else {
      ADD_FAILURE() << "missing box " << i << ": " << c.boxes[i].text;
    }
  }

  // Trace lines, in order: "<file>(<line>): <text>" and, with a code, "(hr=xxxxxxxx)" and an
  // empty line after it.
  size_t from = 0;
  for (const Trace& t : c.traces) {
    std::string line = "[^\\n]*" + t.file + "[^\\n(]*\\([0-9]+\\): " + escapeForRegex(t.text) +
                       (t.code.empty() ? "\\n" : "\\(hr=" + t.code + "\\)\\n\\n");
    std::smatch m;
    std::string rest = s.debug.substr(from);
    if (std::regex_search(rest, m, std::regex(line))) {
      from += m.position(0) + m.length(0);
    } else {
      ADD_FAILURE() << "missing trace \"" << t.text << "\" after offset " << from << " in:\n"
                    << s.debug;
    }
  }
  EXPECT_EQ(s.debug.find("Error: DDraw object is still referenced!"), std::string::npos);
  EXPECT_EQ(s.debug.find("Error: D3DDevice object is still referenced!"), std::string::npos);
  EXPECT_EQ(s.liveDirectDraws, 0u);
  EXPECT_EQ(s.liveSurfaces, 0u);
  EXPECT_EQ(s.liveClippers, 0u);

  switch (c.ends) {
    case Ends::AfterAllFrames:
      EXPECT_EQ(s.frames.size(), kFrames);
      break;
    case Ends::WithoutFrames:
      EXPECT_TRUE(s.frames.empty());
      break;
    case Ends::AfterFrames:
      EXPECT_EQ(s.frames.size(), c.frames);
      break;
  }
  if (c.screen != Screen::None && !s.frames.empty()) {
    EXPECT_EQ(s.frames.back().fullscreen, c.screen == Screen::FullScreen);
  }
}

INSTANTIATE_TEST_SUITE_P(Calls, FaultSweep, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
