// Bad input to the kestrova-headless binary: wrong profiles and scripts on disk, and wrong
// command-line options. Each must end the program with exit code 2 and one message on standard
// error naming the file (or the option), the place and what was expected; never a crash, never a
// run of the program. One good run shows that the refusals are not the binary failing anyway.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "spawn.h"

namespace {

const std::string kBinary = KESTROVA_BINARY_DIR "/bin/kestrova-headless";

struct CliCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // written into the case's folder
  std::vector<std::string> args;  // "@" at the start of an argument is the case's folder
  int exitCode;
  std::vector<std::string> errHas;  // on standard error; "@" is the case's folder
};

void PrintTo(const CliCase& c, std::ostream* os) {
  *os << c.name;
}

std::string nestedList(size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

const std::string kGoodScript = R"({"steps": [{"frame": 2, "do": "key", "vk": "SPACE"}]})";

const CliCase kCases[] = {
    {"ProfileWrongType",
     {{"m.json", R"({"drivers": "x"})"}},
     {"--machine", "@/m.json"},
     2,
     {"@/m.json: drivers: expected a non-empty list of display drivers, got \"x\""}},
    {"ProfileOutOfRange",
     {{"m.json", R"({"drivers": [{"modes": [{"width": 640, "height": 0, "bpp": 16}]}]})"}},
     {"--machine", "@/m.json"},
     2,
     {"@/m.json: drivers[0].modes[0].height: expected an integer from 1 to 16384, got 0"}},
    {"ProfileBinaryGarbage",
     {{"m.json", std::string("\x7f"
                             "ELF\x02\x01\x01\0\0\0\0\xff\xfe\x80",
                             14)}},
     {"--machine", "@/m.json"},
     2,
     {"@/m.json:1:1: not valid JSON"}},
    {"ProfileHuge",
     {{"m.json", "{\"drivers\": [" + std::string(2u << 20, '\n') + "]}"}},
     {"--machine", "@/m.json"},
     2,
     {"@/m.json: larger than 1024 KiB"}},
    {"ProfileMissing", {}, {"--machine", "@/none.json"}, 2, {"@/none.json: cannot be read"}},
    {"ScriptSecondStepUnknown",
     {{"s.json", R"({"steps": [{"frame": 1, "do": "close"}, {"frame": 2, "do": "jump"}]})"}},
     {"--script", "@/s.json"},
     2,
     {"@/s.json: steps[1].do: expected one of key,"}},
    {"ScriptNonUtf8",
     {{"s.json", "{\"steps\": [{\"frame\": 1, \"do\": \"\xE9t\xE9\"}]}"}},
     {"--script", "@/s.json"},
     2,
     {"@/s.json:1:"}},
    {"ScriptDeeplyNested",
     {{"s.json", "{\"steps\": [" + nestedList(100000) + "]}"}},
     {"--script", "@/s.json"},
     2,
     {"@/s.json: steps[0]: expected an object"}},
    {"ScriptNumberTooLargeForAnyType",
     {{"s.json", R"({"steps": [{"ms": 1e400, "do": "close"}]})"}},
     {"--script", "@/s.json"},
     2,
     {"@/s.json:1:"}},
    {"ScriptMissing", {}, {"--script", "@/none.json"}, 2, {"@/none.json: cannot be read"}},
    {"FramesNotANumber", {}, {"--frames", "many"}, 2, {"--frames: expected a number of frames"}},
    {"FramesNegative", {}, {"--frames", "-1"}, 2, {"--frames: expected a number of frames"}},
    {"FramesWithoutValue", {}, {"--frames"}, 2, {"--frames needs a value"}},
    {"StepTooLong", {}, {"--step-ms", "60001"}, 2, {"--step-ms: expected milliseconds"}},
    {"ClockStartBeyond32Bits",
     {},
     {"--clock-start", "4294967296"},
     2,
     {"--clock-start: expected milliseconds from 0 to 4294967295"}},
    {"CaptureAtZero",
     {},
     {"--capture", "@/pictures", "--capture-at", "1,0"},
     2,
     {"--capture-at: expected frame numbers from 1 up"}},
    {"CaptureAtWithoutCapture", {}, {"--capture-at", "5"}, 2, {"--capture-at needs --capture DIR"}},
    {"UnknownOption", {}, {"--fast"}, 2, {"unknown option --fast"}},
    {"LogInMissingFolder",
     {},
     {"--log", "@/no/such/folder/log.jsonl"},
     2,
     {"@/no/such/folder/log.jsonl: cannot be written"}},
    {"CaptureFolderIsAFile",
     {{"taken", "a file"}},
     {"--capture", "@/taken/pictures"},
     2,
     {"@/taken/pictures: cannot create the capture folder"}},
    {"GoodRun", {{"s.json", kGoodScript}}, {"--frames", "3", "--script", "@/s.json"}, 0, {}},
};

class HeadlessCli : public testing::TestWithParam<CliCase> {
 protected:
  void SetUp() override {
    dir_ =
        (std::filesystem::path(testing::TempDir()) / ("kestrova-cli-" + std::to_string(::getpid())))
            .string();
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string expand(const std::string& s) const {
    return !s.empty() && s[0] == '@' ? dir_ + s.substr(1) : s;
  }

  std::string dir_;
};

TEST_P(HeadlessCli, RefusesWithExitCodeTwoAndAMessageNamingTheInput) {
  const CliCase& c = GetParam();
  for (const auto& [name, text] : c.files)
    std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
  std::vector<std::string> argv = {kBinary};
  for (const auto& a : c.args) argv.push_back(expand(a));

  reliability::Outcome out = reliability::spawnProgram(argv);
  ASSERT_TRUE(out.failed.empty()) << out.failed;
  ASSERT_EQ(out.signal, 0) << "killed by signal " << out.signal << "\n" << out.err.substr(0, 2000);
  EXPECT_EQ(out.exitCode, c.exitCode) << out.err.substr(0, 2000);
  for (const auto& fragment : c.errHas)
    EXPECT_NE(out.err.find("kestrova-headless: " + expand(fragment)), std::string::npos)
        << "missing \"" << expand(fragment) << "\" in:\n"
        << out.err.substr(0, 2000);
  if (c.exitCode == 2) {
    // Refused before the program ran: no summary line.
    EXPECT_EQ(out.out.find(" frames, "), std::string::npos) << out.out;
  } else {
    EXPECT_NE(out.out.find(" frames, "), std::string::npos) << out.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, HeadlessCli, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CliCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(HeadlessCliHelp, PrintsUsageAndSucceeds) {
  reliability::Outcome out = reliability::spawnProgram({kBinary, "--help"});
  ASSERT_TRUE(out.failed.empty()) << out.failed;
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_EQ(out.out.rfind("Usage: kestrova-headless [OPTION]...", 0), 0u) << out.out;
}

}  // namespace
