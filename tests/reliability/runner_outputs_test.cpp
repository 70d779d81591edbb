// The runner's outputs under careless and hostile use: links and second names at the outputs'
// names, outputs that collide with inputs or with each other, runs side by side into one folder,
// closed standard descriptors, full devices, bad options and files, and signals at any moment.
//
// Every case asserts the same four things: the exit code; the inputs (and every other file the
// case made) hold what they held; every file the run made or changed under an output's name is a
// whole PNG or whole JSON lines; and no temporary file is left anywhere in the case's folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "spawn.h"

namespace {

namespace fs = std::filesystem;

const std::string kHeadless = KESTROVA_BINARY_DIR "/bin/kestrova-headless";
const std::string kDesktop = KESTROVA_BINARY_DIR "/bin/kestrova";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

uint32_t be32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 |
         uint32_t(uint8_t(s[at + 2])) << 8 | uint32_t(uint8_t(s[at + 3]));
}

// The signature, IHDR first, every chunk whole, IEND last and nothing after it.
bool wholePng(const std::string& data) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (data.size() < 8 || data.compare(0, 8, kSignature, 8) != 0) return false;
  size_t at = 8;
  bool first = true;
  while (at + 12 <= data.size()) {
    uint32_t length = be32(data, at);
    std::string type = data.substr(at + 4, 4);
    if (first && type != "IHDR") return false;
    first = false;
    if (at + 12 + uint64_t(length) > data.size()) return false;
    at += 12 + length;
    if (type == "IEND") return at == data.size();
  }
  return false;
}

// Lines each of which is a JSON object with "event", the last one ended too.
bool wholeJsonLines(const std::string& data) {
  if (data.empty() || data.back() != '\n') return false;
  std::istringstream lines(data);
  std::string line;
  while (std::getline(lines, line)) {
    nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    if (event.is_discarded() || !event.is_object() || !event.contains("event")) return false;
  }
  return true;
}

bool captureName(const std::string& name) {
  return name.rfind("frame-", 0) == 0 && name.size() > 10 &&
         name.compare(name.size() - 4, 4, ".png") == 0;
}

// Every name under `dir` with what it is: a link's target, a file's content, or a folder.
std::map<std::string, std::string> snapshot(const std::string& dir) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    std::string name = it->path().lexically_relative(dir).string();
    out[name] = it->is_symlink()        ? "-> " + fs::read_symlink(it->path()).string()
                : it->is_regular_file() ? readFile(it->path().string())
                                        : "(folder)";
  }
  return out;
}

struct Invocation {
  std::vector<std::string> args;  // "@" at the start of an argument is the case's folder
  bool closeStdout = false;
  bool closeStderr = false;
  bool stdoutToFull = false;
  bool fileSizeLimit = false;  // writes past 512 bytes fail with EFBIG
  bool desktop = false;        // the desktop program (on SDL's display-less driver)
};

using Finished = reliability::Outcome;

// Starts one run of `program`, its arguments' "@" the folder `dir`.
std::unique_ptr<reliability::Child> start(const std::string& dir, const Invocation& run,
                                          const std::string& program = kHeadless) {
  std::vector<std::string> argv;
  if (run.fileSizeLimit) argv = {"/bin/sh", "-c", "ulimit -f 1; trap '' XFSZ; exec \"$0\" \"$@\""};
  if (run.desktop) {
    // A desktop program that wrongly goes ahead would wait for a user for ever: it gets a while,
    // then ends with timeout's own code.
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    argv.insert(argv.end(), {"/usr/bin/timeout", "20"});
  }
  argv.push_back(run.desktop ? kDesktop : program);
  for (const auto& a : run.args) argv.push_back(!a.empty() && a[0] == '@' ? dir + a.substr(1) : a);
  reliability::SpawnOptions options;
  options.closeStdout = run.closeStdout;
  options.closeStderr = run.closeStderr;
  if (run.stdoutToFull) options.stdoutPath = "/dev/full";
  return std::make_unique<reliability::Child>(argv, options);
}

// What the case's folder must show afterwards (beyond the four checks every case makes).
using Check = std::function<void(const std::string& dir, const Finished& first)>;

struct OutputCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // made in the folder before the run
  std::function<void(const std::string& dir)> setup;       // links, folders
  std::vector<Invocation> runs;                            // more than one: side by side
  int exitCode;
  std::string errHas;  // on the first run's standard error, "@" the folder
  Check check = nullptr;
};

void PrintTo(const OutputCase& c, std::ostream* os) {
  *os << c.name;
}

const std::string kScript = R"({"steps": [{"frame": 2, "do": "key", "vk": "SPACE"}]})";
const std::string kProfile =
    R"({"drivers": [{"modes": [{"width": 640, "height": 480, "bpp": 16}],
        "devices": [{"name": "RGB Emulation", "guid": "rgb", "renderDepths": [16]}]}]})";
const std::string kEarlier = "the log of an earlier run\n";

std::function<void(const std::string&)> links(
    std::vector<std::tuple<std::string, std::string, bool>> made) {
  return [made](const std::string& dir) {
    for (const auto& [target, name, hard] : made) {
      if (hard)
        fs::create_hard_link(dir + "/" + target, dir + "/" + name);
      else
        fs::create_symlink(target, dir + "/" + name);
    }
  };
}

std::function<void(const std::string&)> folder(const std::string& name) {
  return [name](const std::string& dir) { fs::create_directories(dir + "/" + name); };
}

Check lastEvent(const std::string& log, const std::string& kind) {
  return [log, kind](const std::string& dir, const Finished&) {
    std::string text = readFile(dir + "/" + log);
    ASSERT_FALSE(text.empty()) << log;
    std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
    EXPECT_NE(last.find("\"event\":\"" + kind + "\""), std::string::npos) << last;
  };
}

Check pictures(const std::string& dir, size_t count) {
  return [dir, count](const std::string& root, const Finished&) {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(root + "/" + dir))
      if (captureName(e.path().filename().string())) ++n;
    EXPECT_EQ(n, count);
  };
}

std::string bigScript(size_t steps) {
  std::string text = "{\"steps\": [";
  for (size_t i = 0; i < steps; ++i) {
    if (i) text += ",\n";
    // Wordy on purpose: white space and a large frame number in every step.
    text += "  {\"frame\": " + std::to_string(90000000 + i) +
            ", \"do\": \"mousemove\", \"x\": " + std::to_string(i % 300) + ", \"y\": 7}";
  }
  return text + "]}";
}

const OutputCase kCases[] = {
    // Links at the pictures' names.
    {"CaptureNamesThatAreInputsAreRefused",
     {{"s.json", kScript}, {"m.json", kProfile}},
     [](const std::string& dir) {
       folder("c")(dir);
       links({{"../s.json", "c/frame-00001.png", false}, {"m.json", "c/frame-00002.png", true}})(
           dir);
     },
     {{{"--frames", "3", "--capture", "@/c", "--script", "@/s.json", "--machine", "@/m.json"}}},
     2,
     "is the same file as --script @/s.json"},
    {"CaptureReplacesALinkNeverWritesThroughIt",
     {{"other.txt", "someone else's file\n"}},
     [](const std::string& dir) {
       folder("c")(dir);
       links({{"../other.txt", "c/frame-00001.png", false}})(dir);
     },
     {{{"--frames", "2", "--capture", "@/c", "--quiet"}}},
     0,
     "",
     [](const std::string& dir, const Finished&) {
       EXPECT_FALSE(fs::is_symlink(dir + "/c/frame-00001.png"));
       EXPECT_TRUE(wholePng(readFile(dir + "/c/frame-00001.png")));
     }},
    // The log at a link.
    {"LogAtALinkToNothingIsRefused",
     {},
     links({{"missing.log", "d.log", false}}),
     {{{"--frames", "2", "--log", "@/d.log"}}},
     2,
     "@/d.log: is a link to a file that does not exist"},
    {"DesktopLogAtALinkToNothingIsRefused",
     {},
     links({{"missing.log", "d.log", false}}),
     {{{"--log", "@/d.log"}, false, false, false, false, true}},
     2,
     "kestrova: @/d.log: is a link to a file that does not exist"},
    {"LogThroughALinkToTheClosedStandardOutput",
     {},
     links({{"/proc/self/fd/1", "fd1link", false}}),
     {{{"--frames", "2", "--log", "@/fd1link", "--quiet"}, true}},
     0,
     "",
     [](const std::string& dir, const Finished&) {
       EXPECT_TRUE(fs::is_symlink(dir + "/fd1link"));
     }},
    {"LogToTheStandardOutputIsAStream",
     {},
     nullptr,
     {{{"--frames", "2", "--log", "/dev/stdout", "--quiet"}}},
     0,
     "",
     [](const std::string&, const Finished& f) { EXPECT_TRUE(wholeJsonLines(f.out)) << f.out; }},
    // Two runs into one folder at once.
    {"RunsSideBySideIntoOneFolder",
     {},
     nullptr,
     {{{"--frames", "20", "--step-ms", "1", "--capture", "@/sh", "--quiet"}},
      {{"--frames", "20", "--step-ms", "50", "--capture", "@/sh", "--quiet"}}},
     0,
     "",
     pictures("sh", 20)},
    // Standard error closed: the log must not take its descriptor.
    {"LogWithStandardErrorClosed",
     {{"s.json",
       R"({"steps": [{"frame": 0, "do": "fault", "call": "IDirect3D7::CreateDevice",
                      "hr": "E_FAIL", "count": 0}]})"}},
     nullptr,
     {{{"--frames", "2", "--log", "@/e.log", "--script", "@/s.json", "--quiet"}, false, true}},
     0,
     "",
     lastEvent("e.log", "exit")},
    // Fault rules for calls the platform does not have.
    {"FaultRuleForNoSuchCall",
     {{"s.json",
       R"({"steps": [{"frame": 0, "do": "fault", "call": "Nope::Nope", "hr": "E_FAIL"}]})"}},
     nullptr,
     {{{"--script", "@/s.json", "--log", "@/run.log"}}},
     2,
     "@/s.json: steps[0].call: expected the name of a platform call that can fail"},
    {"FaultRuleInTheWrongCase",
     {{"s.json",
       R"({"steps": [{"frame": 0, "do": "fault", "call": "IDirectDrawSurface7::flip", "hr": "E_FAIL"}]})"}},
     nullptr,
     {{{"--script", "@/s.json"}}},
     2,
     "(the nearest: \"IDirectDrawSurface7::Flip\""},
    // Commands while a modal dialog is open.
    {"CommandWhileTheDeviceDialogIsOpen",
     {{"s.json", R"({"steps": [{"frame": 5, "do": "command", "id": 40002},
                               {"frame": 5, "do": "command", "id": 40001}]})"}},
     nullptr,
     {{{"--frames", "10", "--script", "@/s.json", "--log", "@/run.log", "--quiet"}}},
     0,
     "command: the window is disabled (a modal dialog is open)",
     lastEvent("run.log", "exit")},
    {"AboutCommandTwice",
     {{"s.json", R"({"steps": [{"frame": 5, "do": "command", "id": 40001},
                               {"frame": 5, "do": "command", "id": 40001}]})"}},
     nullptr,
     {{{"--frames", "10", "--script", "@/s.json", "--log", "@/run.log", "--quiet"}}},
     0,
     "",
     lastEvent("run.log", "exit")},
    // Outputs that collide.
    {"LogIsTheCaptureFolder",
     {},
     nullptr,
     {{{"--log", "@/x", "--capture", "@/x"}}},
     2,
     "--log @/x: is the --capture folder @/x"},
    {"LogInsideTheCaptureFolder",
     {},
     nullptr,
     {{{"--log", "@/c/frame-00001.png", "--capture", "@/c"}}},
     2,
     "is inside the --capture folder @/c"},
    // Text from outside, escaped.
    {"OptionNameWithATerminalSequence",
     {},
     nullptr,
     {{{"--\x1b]0;pwned\a"}}},
     2,
     "unknown option \"--\\x1B]0;pwned\\x07\""},
    {"PathWithControlCharacters",
     {},
     nullptr,
     {{{"--machine", "@/a\x1b[2Jb.json"}}},
     2,
     "@/a\\x1B[2Jb.json: cannot be read"},
    {"ScriptWithARawFFInAString",
     {{"s.json", "{\"steps\": [{\"frame\": 1, \"do\": \"c\xFFlose\"}]}"}},
     nullptr,
     {{{"--script", "@/s.json"}}},
     2,
     "\\xFF"},
    // Trailing bytes, repeated options, write errors.
    {"ScriptWithANulAndGarbageAfterTheJson",
     {{"s.json", kScript + std::string("\0garbage", 8)}},
     nullptr,
     {{{"--script", "@/s.json"}}},
     2,
     "@/s.json:1:" + std::to_string(kScript.size() + 1) + ": not valid JSON (a NUL byte)"},
    {"OptionGivenTwice",
     {},
     nullptr,
     {{{"--frames", "5", "--frames", "7"}}},
     2,
     "--frames: given more than once"},
    {"SummaryToAFullDevice",
     {},
     nullptr,
     {{{"--frames", "2"}, false, false, true}},
     4,
     "standard output: cannot be written (No space left on device)"},
    {"HelpToAFullDevice",
     {},
     nullptr,
     {{{"--help"}, false, false, true}},
     4,
     "standard output: cannot be written (No space left on device)"},
    {"DesktopHelpToAFullDevice",
     {},
     nullptr,
     {{{"--help"}, false, false, true, false, true}},
     4,
     "kestrova: standard output: cannot be written (No space left on device)"},
    {"DesktopVersionToAFullDevice",
     {},
     nullptr,
     {{{"--version"}, false, false, true, false, true}},
     4,
     "kestrova: standard output: cannot be written (No space left on device)"},
    {"CapturesPastAFileSizeLimit",
     {},
     nullptr,
     {{{"--frames", "3", "--capture", "@/c"}, false, false, false, true}},
     4,
     "kestrova-headless: frame 1: @/c/frame-00001.png: cannot be written (File too large)",
     [](const std::string&, const Finished& f) {
       EXPECT_EQ(f.err.find("libpng"), std::string::npos) << f.err;
     }},
    // The documented step limit can be reached, and is kept.
    {"ScriptOfTheMostSteps",
     {{"s.json", bigScript(100000)}},
     nullptr,
     {{{"--frames", "2", "--script", "@/s.json", "--quiet"}}},
     0,
     ""},
    {"ScriptOfOneStepTooMany",
     {{"s.json", bigScript(100001)}},
     nullptr,
     {{{"--frames", "2", "--script", "@/s.json", "--quiet"}}},
     2,
     "@/s.json: steps: expected at most 100000 steps"},
};

// Every case's folder afterwards: the four checks.
void expectOutputsSound(const std::string& dir, const std::map<std::string, std::string>& before) {
  auto after = snapshot(dir);
  for (const auto& [name, what] : before) {
    auto it = after.find(name);
    bool output = captureName(fs::path(name).filename().string()) || name.ends_with(".log");
    // What the case made is as it was, unless it sat under an output's name and was replaced.
    if (it == after.end()) {
      EXPECT_TRUE(output) << name << " is gone";
    } else if (!output) {
      EXPECT_EQ(it->second, what) << name << " changed";
    }
  }
  for (const auto& [name, what] : after) {
    EXPECT_EQ(name.find(".tmp-"), std::string::npos) << "temporary file left: " << name;
    auto was = before.find(name);
    if (was != before.end() && was->second == what) continue;  // untouched
    if (what.rfind("-> ", 0) == 0 || what == "(folder)") continue;
    std::string leaf = fs::path(name).filename().string();
    if (captureName(leaf)) {
      EXPECT_TRUE(wholePng(what)) << name << " is not a whole PNG (" << what.size() << " bytes)";
    } else if (leaf.ends_with(".log")) {
      EXPECT_TRUE(wholeJsonLines(what)) << name << " is not whole JSON lines";
    }
  }
}

class RunnerOutputs : public testing::TestWithParam<OutputCase> {
 protected:
  void SetUp() override {
    dir_ = (fs::path(testing::TempDir()) / ("kestrova-outputs-" + std::to_string(::getpid())))
               .string();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string expandAll(std::string s) const {
    for (size_t at = s.find("@/"); at != std::string::npos; at = s.find("@/", at + dir_.size()))
      s.replace(at, 1, dir_);
    return s;
  }
  std::string dir_;
};

TEST_P(RunnerOutputs, InputsKeptOutputsWholeNoTemporaryFileExitCode) {
  const OutputCase& c = GetParam();
  for (const auto& [name, text] : c.files)
    std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
  if (c.setup) c.setup(dir_);
  const auto before = snapshot(dir_);

  std::vector<std::unique_ptr<reliability::Child>> children;
  for (const Invocation& run : c.runs) children.push_back(start(dir_, run));
  std::vector<Finished> done;
  for (auto& child : children) {
    ASSERT_TRUE(child->started());
    done.push_back(child->wait());
  }
  for (const Finished& f : done) {
    ASSERT_EQ(f.signal, 0) << "killed by signal " << f.signal << "\n" << f.err.substr(0, 2000);
    EXPECT_EQ(f.exitCode, c.exitCode) << f.err.substr(0, 2000);
  }
  if (!c.errHas.empty()) {
    EXPECT_NE(done[0].err.find(expandAll(c.errHas)), std::string::npos)
        << "missing \"" << expandAll(c.errHas) << "\" in:\n"
        << done[0].err.substr(0, 2000);
  }
  // Messages never carry a control character other than the line ends.
  for (char ch : done[0].err)
    EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20) << done[0].err;
  expectOutputsSound(dir_, before);
  if (c.check) c.check(dir_, done[0]);
}

INSTANTIATE_TEST_SUITE_P(Reproductions, RunnerOutputs, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<OutputCase>& info) {
                           return std::string(info.param.name);
                         });

// A signal at a random moment of a run that logs and captures every frame: the frame under way
// is finished, the log ends with the interruption, every picture is whole, nothing temporary is
// left, and the exit status is 128 + the signal. A moment before the program starts leaves
// nothing at all (the earlier log whole). A second signal right after the first ends the run at
// once: the unfinished log is removed (the earlier one stays) and so is a picture half written.
void interruptAtRandomMoments(int sig, const std::string& program,
                              const std::vector<std::string>& extraEnv, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> moment(0, 700);
  const std::string dir =
      (fs::path(testing::TempDir()) / ("kestrova-signal-" + std::to_string(::getpid()))).string();
  for (int round = 0; round < 20; ++round) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir + "/run.log") << kEarlier;
    const auto before = snapshot(dir);
    Invocation run;
    run.args = program == kHeadless
                   ? std::vector<std::string>{"--frames",  "100000", "--log",  "@/run.log",
                                              "--capture", "@/c",    "--quiet"}
                   : std::vector<std::string>{"--log", "@/run.log"};
    for (const auto& e : extraEnv) ::putenv(const_cast<char*>(e.c_str()));
    auto child = start(dir, run, program);
    ASSERT_TRUE(child->started());
    int wait = moment(random);
    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    child->signal(sig);
    // Every fourth round a user who does not wait: a second signal ends the run at once.
    const bool twice = round % 4 == 3;
    if (twice) child->signal(sig);
    Finished f = child->wait();
    SCOPED_TRACE("round " + std::to_string(round) + ", signal after " + std::to_string(wait) +
                 " ms" + (twice ? ", twice" : ""));
    if (f.signal == sig) {
      // So early that the program had not taken the signal yet: it wrote nothing.
      EXPECT_EQ(snapshot(dir), before);
      continue;
    }
    ASSERT_EQ(f.signal, 0) << "killed by signal " << f.signal << "\n" << f.err.substr(0, 2000);
    EXPECT_EQ(f.exitCode, 128 + sig) << f.err.substr(0, 2000);
    expectOutputsSound(dir, before);
    std::string log = readFile(dir + "/run.log");
    if (log != kEarlier) {
      std::string last = log.substr(log.rfind('\n', log.size() - 2) + 1);
      EXPECT_NE(last.find("\"event\":\"interrupted\""), std::string::npos) << last;
    }
  }
  fs::remove_all(dir);
}

TEST(RunnerSignals, InterruptAtRandomMoments) {
  interruptAtRandomMoments(SIGINT, kHeadless, {}, 1);
}
TEST(RunnerSignals, TerminateAtRandomMoments) {
  interruptAtRandomMoments(SIGTERM, kHeadless, {}, 2);
}
TEST(RunnerSignals, HangUpAtRandomMoments) {
  interruptAtRandomMoments(SIGHUP, kHeadless, {}, 3);
}

// The desktop program on SDL's display-less driver: its log is finished the same way.
class DesktopSignals : public testing::TestWithParam<int> {};

TEST_P(DesktopSignals, AtRandomMoments) {
  if (!fs::exists(kDesktop)) GTEST_SKIP() << "built without the desktop program";
  interruptAtRandomMoments(GetParam(), kDesktop, {"SDL_VIDEODRIVER=dummy"}, 10 + GetParam());
}

INSTANTIATE_TEST_SUITE_P(Signals, DesktopSignals, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGINT    ? "Interrupt"
                                              : info.param == SIGTERM ? "Terminate"
                                                                      : "HangUp");
                         });

}  // namespace
