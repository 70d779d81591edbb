// The hosts' boundaries, read from the sources: no host includes another host's files (what two
// share lives in host/common), nothing below the hosts includes a host, and the window system
// asks the installed host what it can do instead of comparing it with the null host; the
// rasterizer includes nothing above the machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kPlatform = fs::path(KESTROVA_SOURCE_DIR) / "platform";

struct Include {
  fs::path file;
  int line;
  fs::path target;  // the included file, resolved against the including one
};

// Every quoted include of the C++ sources under `folder`.
std::vector<Include> quotedIncludes(const fs::path& folder) {
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<Include> out;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path());
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
      std::smatch m;
      if (std::regex_search(text, m, include))
        out.push_back(
            {entry.path(), line, (entry.path().parent_path() / m[1].str()).lexically_normal()});
    }
  }
  return out;
}

// The host folder a path lies in ("sdl", "common", ...), or empty outside platform/host.
std::string hostOf(const fs::path& path) {
  fs::path rel = path.lexically_relative(kPlatform / "host");
  if (rel.empty() || *rel.begin() == "..") return {};
  return rel.begin()->string();
}

TEST(HostBoundary, NoHostIncludesAnotherHostsFiles) {
  size_t seen = 0;
  for (const auto& host : fs::directory_iterator(kPlatform / "host")) {
    if (!host.is_directory()) continue;
    const std::string name = host.path().filename().string();
    for (const Include& inc : quotedIncludes(host.path())) {
      ++seen;
      const std::string target = hostOf(inc.target);
      EXPECT_TRUE(target.empty() || target == name || target == "common")
          << inc.file << ":" << inc.line << " includes " << inc.target;
    }
  }
  EXPECT_GT(seen, 0u);
}

TEST(HostBoundary, NothingBelowTheHostsIncludesAHost) {
  for (const char* folder : {"machine", "capture", "win32", "gdi", "ddraw", "raster", "d3d"})
    for (const Include& inc : quotedIncludes(kPlatform / folder))
      EXPECT_TRUE(hostOf(inc.target).empty())
          << inc.file << ":" << inc.line << " includes " << inc.target;
}

// The rasterizer is a library of its own on the machine's pixel helpers: it includes its own
// files and the machine's, and none of the API's headers (no COM, no render-state codes).
TEST(HostBoundary, TheRasterizerIncludesOnlyItselfAndTheMachine) {
  const fs::path raster = kPlatform / "raster";
  size_t seen = 0;
  for (const Include& inc : quotedIncludes(raster)) {
    ++seen;
    const fs::path inRaster = inc.target.lexically_relative(raster);
    const fs::path inMachine = inc.target.lexically_relative(kPlatform / "machine");
    EXPECT_TRUE(*inRaster.begin() != ".." || *inMachine.begin() != "..")
        << inc.file << ":" << inc.line << " includes " << inc.target;
  }
  EXPECT_GT(seen, 0u);
  const std::regex apiHeader(
      R"re(^\s*#\s*include\s*<(windows|mmsystem|ddraw|d3d|d3dtypes|d3dcaps)\.h>)re");
  for (const auto& entry : fs::recursive_directory_iterator(raster)) {
    std::ifstream in(entry.path());
    std::string text;
    for (int line = 1; std::getline(in, text); ++line)
      EXPECT_FALSE(std::regex_search(text, apiHeader)) << entry.path() << ":" << line;
  }
}

TEST(HostBoundary, TheWindowSystemNeverAsksForTheNullHost) {
  for (const auto& entry : fs::recursive_directory_iterator(kPlatform / "win32")) {
    std::ifstream in(entry.path());
    std::string text;
    for (int line = 1; std::getline(in, text); ++line)
      EXPECT_EQ(text.find("nullHost"), std::string::npos) << entry.path() << ":" << line;
  }
}

}  // namespace
