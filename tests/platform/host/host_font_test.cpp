// The host's face, or ImGui's own font in its place when the file is missing, empty, cut short
// or not a font at all: the atlas builds and a frame draws text either way.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>
#include <imgui.h>

#include "platform/host/sdl/host_font.h"

namespace kestrova::sdl {
namespace {

namespace fs = std::filesystem;

class HostFont : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kestrova_host_font_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ImGui::CreateContext();
  }
  void TearDown() override {
    ImGui::DestroyContext();
    fs::remove_all(dir);
  }

  std::string write(const char* name, const std::vector<char>& bytes) {
    fs::path p = dir / name;
    std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return p.string();
  }

  // Loads `file` as the host's face, builds the atlas and draws one frame of text with it.
  // Returns the name of the font it drew in.
  std::string loadAndDraw(const std::string& file) {
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    loadHostFont(file.c_str());
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    EXPECT_NE(pixels, nullptr);
    io.DisplaySize = ImVec2(200, 100);
    io.DeltaTime = 1.0f / 60;
    // ImGui shows a new window from its second frame on.
    for (int frame = 0; frame < 2; ++frame) {
      ImGui::NewFrame();
      ImGui::Begin("box");
      ImGui::TextUnformatted("Enumeration failed");
      ImGui::End();
      ImGui::Render();
    }
    EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);
    ImFont* font = ImGui::GetFont();
    EXPECT_TRUE(font->IsLoaded());
    return font->ConfigData ? font->ConfigData->Name : "";
  }

  static bool isBuiltIn(const std::string& name) { return name.rfind("ProggyClean", 0) == 0; }

  fs::path dir;
};

TEST_F(HostFont, BadFaceFallsBackToTheBuiltInFont) {
  std::vector<char> face;
  if (std::ifstream in{kHostFontFile, std::ios::binary})
    face.assign(std::istreambuf_iterator<char>(in), {});
  struct Case {
    const char* name;
    std::vector<char> bytes;
  };
  std::vector<Case> cases = {
      {"empty.ttf", {}},
      {"text.ttf", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '\n'}},
      // The sfnt version and a table count, with no table directory after them.
      {"header.ttf", {0, 1, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0}},
  };
  if (!face.empty()) {
    cases.push_back({"first100.ttf", {face.begin(), face.begin() + 100}});
    cases.push_back({"half.ttf", {face.begin(), face.begin() + std::ptrdiff_t(face.size() / 2)}});
    cases.push_back({"lastbyte.ttf", {face.begin(), face.end() - 1}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImGui::DestroyContext();
    ImGui::CreateContext();
    EXPECT_TRUE(isBuiltIn(loadAndDraw(write(c.name, c.bytes))));
  }
}

TEST_F(HostFont, MissingFaceFallsBackToTheBuiltInFont) {
  EXPECT_TRUE(isBuiltIn(loadAndDraw((dir / "none.ttf").string())));
}

TEST_F(HostFont, TheFaceItselfIsUsed) {
  if (!fs::exists(kHostFontFile)) GTEST_SKIP() << kHostFontFile << " is not installed";
  std::string name = loadAndDraw(kHostFontFile);
  EXPECT_FALSE(isBuiltIn(name)) << name;
  EXPECT_EQ(ImGui::GetFont()->FontSize, kHostFontPixels);
}

}  // namespace
}  // namespace kestrova::sdl
