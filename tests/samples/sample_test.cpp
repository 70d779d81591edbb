// The sample program as its user meets it: it introduces itself by its own name, draws its
// textured pyramid (compared with its golden picture), spins it, and answers its own key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <png.h>

#include <cstring>

#include "reliability/spawn.h"

namespace {

namespace fs = std::filesystem;
using reliability::spawnProgram;

const std::string kHeadless = KESTROVA_BINARY_DIR "/samples/pyramid-headless";
const std::string kWindow = KESTROVA_BINARY_DIR "/samples/pyramid";

struct Said {
  std::vector<std::string> args;
  int exitCode;
  bool onStdout;
  std::string begins;  // what the stream begins with
};

TEST(SampleIdentity, HelpVersionSummaryAndMessagesNameTheSample) {
  std::vector<Said> cases = {
      {{kHeadless, "--help"},
       0,
       true,
       "Usage: pyramid-headless [OPTION]...\n"
       "Spin a textured pyramid without a screen, on a virtual clock.\n\n"
       "      --frames N "},
      {{kHeadless, "--version"}, 0, true, "pyramid-headless 1.0\n"},
      {{kHeadless, "--frames", "4"}, 0, true, "pyramid-headless: 4 frames, "},
      {{kHeadless, "--bogus"},
       2,
       false,
       "pyramid-headless: unknown option \"--bogus\"\n"
       "Try 'pyramid-headless --help' for more information.\n"},
#ifdef KESTROVA_SAMPLE_WINDOW
      {{kWindow, "--help"},
       0,
       true,
       "Usage: pyramid [OPTION]...\nSpin a textured pyramid in a window.\n\n"
       "      --machine FILE "},
      {{kWindow, "--version"}, 0, true, "pyramid 1.0\n"},
#endif
  };
  for (const Said& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const reliability::Outcome out = spawnProgram(c.args);
    EXPECT_EQ(out.exitCode, c.exitCode) << out.err;
    const std::string& text = c.onStdout ? out.out : out.err;
    EXPECT_EQ(text.substr(0, c.begins.size()), c.begins) << text;
    // Nothing of the demo's identity leaks into the sample's words.
    EXPECT_EQ(text.find("estrova"), std::string::npos) << text;
  }
}

#ifdef KESTROVA_SAMPLE_WINDOW
TEST(SampleIdentity, WithoutADisplayTheWindowProgramPointsToItsHeadlessSelf) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_VIDEODRIVER", "x11", 1);
  const reliability::Outcome out = spawnProgram({kWindow});
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_EQ(out.err.rfind("pyramid: no display (", 0), 0u) << out.err;
  EXPECT_NE(out.err.find("); pyramid-headless runs the program without one\n"), std::string::npos)
      << out.err;
  const reliability::Outcome help = spawnProgram({kWindow, "--help"});
  EXPECT_NE(help.out.find("1 if there is no display (pyramid-headless\n"
                          "runs the program without one), 2 if"),
            std::string::npos)
      << help.out;
}
#endif

struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

Picture read(const fs::path& path) {
  Picture p;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  const bool begun = png_image_begin_read_from_file(&image, path.c_str()) != 0;
  EXPECT_TRUE(begun) << path;
  if (!begun) return p;
  image.format = PNG_FORMAT_RGB;
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) << path;
  p.width = image.width;
  p.height = image.height;
  return p;
}

// Runs the sample for 60 frames with the captures of frames 1 and 60 in a folder of its own.
fs::path runCapturing(const std::string& name, const std::string& scriptText = "") {
  const fs::path dir = fs::path(testing::TempDir()) / ("pyramid-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::vector<std::string> args = {kHeadless,    "--frames",     "60",  "--capture",
                                   dir.string(), "--capture-at", "1,60"};
  if (!scriptText.empty()) {
    const fs::path script = dir.parent_path() / ("pyramid-" + name + ".json");
    std::ofstream(script) << scriptText;
    args.insert(args.end(), {"--script", script.string()});
  }
  const reliability::Outcome out = spawnProgram(args);
  EXPECT_EQ(out.exitCode, 0) << out.err;
  return dir;
}

// The number of pixels that differ; SIZE_MAX when the sizes do.
size_t differing(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height || a.rgb.empty()) return SIZE_MAX;
  size_t n = 0;
  for (size_t i = 0; i + 2 < a.rgb.size(); i += 3) n += std::memcmp(&a.rgb[i], &b.rgb[i], 3) != 0;
  return n;
}

TEST(SamplePicture, TheTexturedPyramidAsItsGoldenShowsIt) {
  const fs::path dir = runCapturing("golden");
  const fs::path golden = fs::path(KESTROVA_SOURCE_DIR) / "tests/samples/golden/pyramid-60.png";
  const Picture shown = read(dir / "frame-00060.png");
  if (std::getenv("KESTROVA_UPDATE_GOLDEN"))
    fs::copy_file(dir / "frame-00060.png", golden, fs::copy_options::overwrite_existing);
  const Picture expected = read(golden);
  EXPECT_EQ(differing(shown, expected), 0u)
      << "see " << (dir / "frame-00060.png") << " against " << golden;
}

TEST(SamplePicture, ThePyramidSpinsAndItsOwnKeyTakesTheTextureOff) {
  const fs::path spinning = runCapturing("spinning");
  const Picture first = read(spinning / "frame-00001.png");
  const Picture last = read(spinning / "frame-00060.png");
  EXPECT_GT(differing(first, last), 500u);

  // T, the sample's own accelerator, at frame 30: frame 60 shows the same pyramid untextured.
  const fs::path plain =
      runCapturing("plain", R"({"steps": [{"frame": 30, "do": "key", "vk": "T"}]})");
  EXPECT_EQ(differing(read(plain / "frame-00001.png"), first), 0u);
  EXPECT_GT(differing(read(plain / "frame-00060.png"), last), 500u);
}

}  // namespace

namespace {

// The sample has no device dialog of its own: F2 opens the framework's, where unticking the window
// box takes it to the default full-screen mode.
TEST(SamplePicture, F2OpensTheFrameworksDeviceDialog) {
  const fs::path dir = runCapturing("f2", R"({"steps": [
      {"frame": 10, "do": "key", "vk": "F2"},
      {"frame": 10, "do": "dialog", "ops": [{"click": 1012}, {"click": "IDOK"}]}]})");
  EXPECT_EQ(read(dir / "frame-00001.png").width, 392u);  // the window's client area
  const Picture last = read(dir / "frame-00060.png");
  EXPECT_EQ(last.width, 640u);
  EXPECT_EQ(last.height, 480u);
}

}  // namespace
