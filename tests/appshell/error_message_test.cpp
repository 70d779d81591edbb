// The message box for a failure: the code's own text, the kind's closing sentence and icon, the
// chipset sentence, the caption and the missing owner.
#include <gtest/gtest.h>

#include "test_app.h"

namespace appshell_test {
namespace {

struct CodeText {
  // Unsigned, because braces do not allow a literal such as 0x82000004 to be narrowed to the
  // signed 32-bit HRESULT. The tests cast it when they call show.
  uint32_t code;
  const char* text;
};

// GoogleTest finds this through the argument's namespace and uses it to name the failing row by
// its code in hex instead of dumping the raw bytes of the struct.
void PrintTo(const CodeText& c, std::ostream* os) {
  *os << std::hex << c.code;
}

// The rows at the end check the fallback text. Some lie just past a listed range, such as
// 0x81000005 after 0x81000004 and 0x8200000F after 0x8200000E, and even the success code 0 gets
// the generic message.
const CodeText kCodeTexts[] = {
    {0x8007000E, "Not enough memory!"},
    {0x81000001, "Could not create DirectDraw!"},
    {0x81000002,
     "Enumeration failed. Your system may be in an\nunstable state and need to be rebooted"},
    {0x81000003,
     "Could not find any compatible devices.\n\nTry enabling the reference rasterizer using\n"
     "EnableRefRast.reg."},
    {0x81000004, "Could not find any compatible Direct3D\ndevices."},
    {0x82000000, "Generic initialization error.\n\nEnable debug output for detailed information."},
    {0x82000001, "No DirectDraw"},
    {0x82000002, "Could not set Cooperative Level"},
    {0x82000003, "No Direct3D"},
    {0x82000004, "Could not create the Direct3DDevice object."},
    {0x82000005, "No ZBuffer"},
    {0x82000006, "Invalid Z-buffer depth. Try switching modes\nfrom 16- to 32-bit (or vice versa)"},
    {0x82000007, "No Viewport"},
    {0x82000008, "No primary"},
    {0x82000009, "No Clipper"},
    {0x8200000A, "Bad display mode"},
    {0x8200000B, "No backbuffer"},
    {0x8200000C,
     "A DDraw object has a non-zero reference\ncount (meaning it was not properly cleaned up)."},
    {0x8200000D, "No render target"},
    {0x8200000E,
     "This sample requires a 16-bit (or higher) display mode\nto run in a window.\n\nPlease switch "
     "your desktop settings accordingly."},
    {0x8876017C, "There was insufficient video memory to use the\nhardware device."},
    // Codes without an entry of their own.
    {0x8200000F, "Generic application error.\n\nEnable debug output for detailed information."},
    {0x80004005, "Generic application error.\n\nEnable debug output for detailed information."},
    {0x80070057, "Generic application error.\n\nEnable debug output for detailed information."},
    {0x887601C2, "Generic application error.\n\nEnable debug output for detailed information."},
    {0x81000005, "Generic application error.\n\nEnable debug output for detailed information."},
    {0x82000010, "Generic application error.\n\nEnable debug output for detailed information."},
    {0x00000000, "Generic application error.\n\nEnable debug output for detailed information."},
};

constexpr char kFatal[] = "\n\nThis sample will now exit.";
constexpr char kFallback[] = "\n\nSwitching to software rasterizer.";
constexpr char kChipset[] =
    "\nThe 3D hardware chipset may not support\nrendering in the current display mode.";

class ErrorMessage : public testing::TestWithParam<CodeText> {
 protected:
  // Runs before each case, so that show finds only the box it has raised itself.
  void SetUp() override { kestrova::machine().reset(); }

  // Shows the box and returns its one logged event.
  nlohmann::json show(HRESULT code, int kind) {
    // The kind arrives as a plain int so that the tests can also pass values that are neither the
    // fatal nor the fallback kind, such as -1.
    app.showError(code, static_cast<ErrorKind>(kind));
    auto boxes = messageBoxes();
    // An ASSERT cannot be used in a function that returns a value. The check is therefore an
    // EXPECT, and the next line covers the empty list, on which back() would be undefined.
    EXPECT_EQ(boxes.size(), 1u);
    return boxes.empty() ? nlohmann::json() : boxes.back();
  }

  TestApp app;
};

TEST_P(ErrorMessage, FatalKindEndsWithExitSentenceUnderErrorIcon) {
  const CodeText& c = GetParam();
  // Kind 1 is the fatal one. For 0x82000004 the box must hold the device text and the exit
  // sentence without the chipset sentence.
  auto box = show(static_cast<HRESULT>(c.code), 1);
  EXPECT_EQ(box["text"], std::string(c.text) + kFatal);
  EXPECT_EQ(box["icon"], "error");
  EXPECT_EQ(box["caption"], "Shell Test");
}

TEST_P(ErrorMessage, FallbackKindAnnouncesSoftwareUnderWarningIcon) {
  const CodeText& c = GetParam();
  auto box = show(static_cast<HRESULT>(c.code), 2);
  // Kind 2 with 0x82000004 is the one pairing that adds the chipset sentence, placed between the
  // code's text and the closing one. The other codes get an empty string here.
  std::string chipset = c.code == 0x82000004 ? kChipset : "";
  EXPECT_EQ(box["text"], std::string(c.text) + chipset + kFallback);
  EXPECT_EQ(box["icon"], "warning");
}

TEST_P(ErrorMessage, OtherKindAddsNothingUnderWarningIcon) {
  const CodeText& c = GetParam();
  for (int kind : {0, 3, -1}) {
    // show expects exactly one box in the log, so the box of the previous kind has to be removed
    // first.
    kestrova::machine().log.clear();
    auto box = show(static_cast<HRESULT>(c.code), kind);
    EXPECT_EQ(box["text"], c.text) << "kind " << kind;
    EXPECT_EQ(box["icon"], "warning") << "kind " << kind;
  }
}

// Each of the three tests above runs once for every row, so a new row in the table is covered for
// all kinds without further code.
INSTANTIATE_TEST_SUITE_P(EveryCode, ErrorMessage, testing::ValuesIn(kCodeTexts));

TEST(ErrorMessageBox, CaptionIsTheApplicationsTitleWhileItRuns) {
  TestApp app;
  app.setTitle("Another Title");
  // The box is shown while the application runs, with its window open.
  bool shown = false;
  app.probe = [&](TestApp& a, size_t frame) {
    // The flag keeps it to one box even if the probe is called more than once for the same frame,
    // as happens when a frame is drawn for two eyes.
    if (frame != 2 || shown) return;
    shown = true;
    a.showError(FrameFailNoDevice, ErrorKindFatal);
  };
  kestrova::headless::Options options;
  options.frames = 4;
  EXPECT_EQ(runApp(app, {}, kestrova::Profile::builtinDefault(), options), 0);
  auto boxes = messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]["caption"], "Another Title");
  EXPECT_EQ(boxes[0]["text"],
            "Could not create the Direct3DDevice object.\n\nThis sample will now exit.");
}

}  // namespace
}  // namespace appshell_test

namespace appshell_test {
namespace {

TEST(ErrorMessageBox, PlainShellUsesItsDefaultTitle) {
  // There is no fixture and no runApp here, so the machine has to be reset by hand to drop boxes
  // logged by earlier tests.
  kestrova::machine().reset();
  // The base class is used directly and no title is set, so the caption can only be the shell's
  // own default. No window has been created either.
  AppShell shell;
  shell.showError(E_FAIL, ErrorKindFatal);
  auto boxes = messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]["caption"], "Direct3D Application");
}

}  // namespace
}  // namespace appshell_test
