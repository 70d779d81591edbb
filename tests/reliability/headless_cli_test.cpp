// The kestrova-headless binary, run as a child process the way a user or a script runs it.
//
// Refusals: wrong profiles and scripts on disk, wrong command-line options, outputs that would take
// the place of an input. Each must end the program with exit code 2 and one message on standard
// error naming the file (or the option), the place and what was expected; never a crash, never a
// run of the program, and nothing written: the case's folder holds what it held before.
//
// Runs that go ahead: outputs that cannot be written (the log on a full device or past a file
// size limit) are said once, with the path and the system's reason, and end the run with exit
// code 4 (a capture folder nobody can write is refused before the run); the summary counts the
// captures written; the log replaces an earlier one only when it is whole; the line that
// explains an early end says how long no frame came and which script steps were left.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "spawn.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kBinary = KESTROVA_BINARY_DIR "/bin/kestrova-headless";

// Runs the binary with a limit on the size of the files it writes (in 512-byte blocks), the
// signal that the limit raises ignored: writes past the limit fail with EFBIG.
const std::vector<std::string> kWithFileSizeLimit = {
    "/bin/sh", "-c", "ulimit -f 1; trap '' XFSZ; exec \"$0\" \"$@\""};

using Prepare = std::function<void(const std::string& dir)>;

struct CliCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // written into the case's folder
  std::vector<std::string> args;  // "@" at the start of an argument is the case's folder
  int exitCode;
  std::vector<std::string> errHas;  // on standard error; "@" is the case's folder
  Prepare setup = nullptr;          // more preparation: links, say
};

void PrintTo(const CliCase& c, std::ostream* os) {
  *os << c.name;
}

std::string nestedList(size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every file and folder under `dir`, with the content of each file.
std::map<std::string, std::string> snapshot(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    std::string name = entry.path().lexically_relative(dir).string();
    out[name] = entry.is_symlink()        ? "-> " + fs::read_symlink(entry.path()).string()
                : entry.is_regular_file() ? readFile(entry.path().string())
                                          : "(folder)";
  }
  return out;
}

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

const std::string kGoodScript = R"({"steps": [{"frame": 2, "do": "key", "vk": "SPACE"}]})";
const std::string kEarlier = "the log of an earlier run\n";

Prepare linkTo(const std::string& target, const std::string& link, bool hard) {
  return [=](const std::string& dir) {
    if (hard)
      fs::create_hard_link(dir + "/" + target, dir + "/" + link);
    else
      fs::create_symlink(target, dir + "/" + link);
  };
}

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
    {"ProfileWidthGivenTwice",
     {{"m.json",
       R"({"drivers": [{"modes": [{"width": 0, "height": 480, "bpp": 16, "width": 640}]}]})"}},
     {"--machine", "@/m.json"},
     2,
     {"@/m.json: drivers[0].modes[0].width: expected each member once, got \"width\" at 1:26 and "
      "again at 1:64"}},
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
    {"ProfileMissing",
     {},
     {"--machine", "@/none.json"},
     2,
     {"@/none.json: cannot be read (No such file or directory)"}},
    {"ProfileIsAFolder",
     {},
     {"--machine", "@/folder"},
     2,
     {"@/folder: is a directory; expected a JSON file"}},
    {"ScriptSecondStepUnknown",
     {{"s.json", R"({"steps": [{"frame": 1, "do": "close"}, {"frame": 2, "do": "jump"}]})"}},
     {"--script", "@/s.json"},
     2,
     {"@/s.json: steps[1].do: expected one of key,"}},
    {"ScriptDoGivenTwice",
     {{"s.json", R"({"steps": [{"frame": 1, "do":"key","do":"close"}]})"}},
     {"--script", "@/s.json"},
     2,
     {"@/s.json: steps[0].do: expected each member once, got \"do\" at 1:25 and again at 1:36"}},
    {"ScriptMemberNameWithEscapes",
     {{"s.json", "{\"steps\": [{\"frame\": 1, \"do\": \"close\", \"\\n\\u001b[31m\": 1}]}"}},
     {"--script", "@/s.json"},
     2,
     {"@/s.json: steps[0].\"\\n\\u001b[31m\": expected no such member for \"close\""}},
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
     {"@/s.json:1:19: not valid JSON (number overflow parsing '1e400')"}},
    {"ScriptMissing",
     {},
     {"--script", "@/none.json"},
     2,
     {"@/none.json: cannot be read (No such file or directory)"}},
    {"ScriptIsAFolder",
     {},
     {"--script", "@/folder"},
     2,
     {"@/folder: is a directory; expected a JSON file"}},
    // Numbers: digits only, in range, and never a run without end.
    {"FramesNotANumber",
     {},
     {"--frames", "many"},
     2,
     {"--frames: expected a number of frames from 1 to 100000000, got \"many\""}},
    {"FramesNegative",
     {},
     {"--frames", "-1"},
     2,
     {"--frames: expected a number of frames from 1 to 100000000, got \"-1\""}},
    {"FramesZero",
     {},
     {"--frames", "0"},
     2,
     {"--frames: expected a number of frames from 1 to 100000000, got \"0\""}},
    {"FramesBlankThenMinusZero",
     {},
     {"--frames", " -0"},
     2,
     {"--frames: expected a number of frames from 1 to 100000000, got \" -0\""}},
    {"FramesLeadingBlank",
     {},
     {"--frames", " 5"},
     2,
     {"--frames: expected a number of frames from 1 to 100000000, got \" 5\""}},
    {"FramesPlusSign",
     {},
     {"--frames", "+5"},
     2,
     {"--frames: expected a number of frames from 1 to 100000000, got \"+5\""}},
    {"FramesTrailingText",
     {},
     {"--frames", "5x"},
     2,
     {"--frames: expected a number of frames from 1 to 100000000, got \"5x\""}},
    {"FramesBeyond64Bits",
     {},
     {"--frames", "18446744073709551617"},
     2,
     {"--frames: expected a number of frames from 1 to 100000000, got \"18446744073709551617\""}},
    {"FramesEscapeSequence",
     {},
     {"--frames", "\x1b[31m5"},
     2,
     {"--frames: expected a number of frames from 1 to 100000000, got \"\\x1B[31m5\""}},
    {"FramesWithoutValue", {}, {"--frames"}, 2, {"--frames needs a value"}},
    {"StepTooLong",
     {},
     {"--step-ms", "60001"},
     2,
     {"--step-ms: expected milliseconds from 0 to 60000, got \"60001\""}},
    {"StepZeroOnTheVirtualClock",
     {},
     {"--step-ms", "0"},
     2,
     {"--step-ms: expected milliseconds from 1 to 60000 (0 only with --realtime)"}},
    {"ClockStartBeyond32Bits",
     {},
     {"--clock-start", "4294967296"},
     2,
     {"--clock-start: expected milliseconds from 0 to 4294967295, got \"4294967296\""}},
    {"ClockStartHex",
     {},
     {"--clock-start", "0x10"},
     2,
     {"--clock-start: expected milliseconds from 0 to 4294967295, got \"0x10\""}},
    {"CaptureAtZero",
     {},
     {"--capture", "@/pictures", "--capture-at", "1,0"},
     2,
     {"--capture-at: expected frame numbers from 1 up, separated by commas, got \"0\""}},
    {"CaptureAtBlank",
     {},
     {"--capture", "@/pictures", "--capture-at", "1, 2"},
     2,
     {"--capture-at: expected frame numbers from 1 up, separated by commas, got \" 2\""}},
    {"CaptureAtWithoutCapture", {}, {"--capture-at", "5"}, 2, {"--capture-at needs --capture DIR"}},
    {"UnknownOption", {}, {"--fast"}, 2, {"unknown option \"--fast\""}},
    // Empty values are refused like any other bad value, not taken as "none".
    {"MachineEmpty", {}, {"--machine", ""}, 2, {"--machine: expected a file, got an empty value"}},
    {"ScriptEmpty", {}, {"--script", ""}, 2, {"--script: expected a file, got an empty value"}},
    {"LogEmpty", {}, {"--log", ""}, 2, {"--log: expected a file, got an empty value"}},
    {"CaptureEmpty",
     {},
     {"--capture", ""},
     2,
     {"--capture: expected a folder, got an empty value"}},
    // Outputs that cannot be opened, or that would take the place of an input.
    {"LogInMissingFolder",
     {},
     {"--log", "@/no/such/folder/log.jsonl"},
     2,
     {"@/no/such/folder/log.jsonl: cannot be written (No such file or directory)"}},
    {"LogIsAFolder", {}, {"--log", "@/folder"}, 2, {"@/folder: is a directory"}},
    {"LogIsTheScript",
     {{"s.json", kGoodScript}},
     {"--script", "@/s.json", "--log", "@/s.json"},
     2,
     {"--log @/s.json: is the same file as --script @/s.json"}},
    {"LogIsTheProfileByAnotherPath",
     {{"m.json", R"({"drivers": [{"modes": []}]})"}},
     {"--machine", "@/m.json", "--log", "@/folder/../m.json"},
     2,
     {"--log @/folder/../m.json: is the same file as --machine @/m.json"}},
    {"LogIsTheScriptThroughASymbolicLink",
     {{"s.json", kGoodScript}},
     {"--script", "@/s.json", "--log", "@/link.json"},
     2,
     {"--log @/link.json: is the same file as --script @/s.json"},
     linkTo("s.json", "link.json", false)},
    {"LogIsTheProfileThroughAHardLink",
     {{"m.json", R"({"drivers": [{"modes": []}]})"}},
     {"--machine", "@/m.json", "--log", "@/hard.json"},
     2,
     {"--log @/hard.json: is the same file as --machine @/m.json"},
     linkTo("m.json", "hard.json", true)},
    {"LogKeptWhenTheCaptureFolderIsRefused",
     {{"keep.log", kEarlier}},
     {"--log", "@/keep.log", "--capture", "/proc/nope"},
     2,
     {"/proc/nope: cannot create the capture folder"}},
    {"LogKeptWhenTheScriptIsRefused",
     {{"keep.log", kEarlier}, {"s.json", R"({"steps": 1})"}},
     {"--log", "@/keep.log", "--script", "@/s.json"},
     2,
     {"@/s.json: steps: expected a list of steps, got 1"}},
    // Found before the run, not after it.
    {"CapturesIntoAFolderNobodyCanWrite",
     {},
     {"--frames", "10", "--capture", "/proc/self"},
     2,
     {"/proc/self: cannot write into the capture folder ("}},
    {"CaptureFolderIsAFile",
     {{"taken", "a file"}},
     {"--capture", "@/taken/pictures"},
     2,
     {"@/taken/pictures: cannot create the capture folder"}},
};

class HeadlessCli : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = (fs::path(testing::TempDir()) / ("kestrova-cli-" + std::to_string(::getpid()))).string();
    fs::remove_all(dir_);
    fs::create_directories(dir_ + "/folder");
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string expand(const std::string& s) const {
    return !s.empty() && s[0] == '@' ? dir_ + s.substr(1) : s;
  }
  // In messages: every "@/" is the case's folder.
  std::string expandAll(std::string s) const {
    for (size_t at = s.find("@/"); at != std::string::npos; at = s.find("@/", at + dir_.size()))
      s.replace(at, 1, dir_);
    return s;
  }
  void prepare(const std::vector<std::pair<std::string, std::string>>& files,
               const Prepare& setup) {
    for (const auto& [name, text] : files)
      std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
    if (setup) setup(dir_);
  }
  reliability::Outcome runBinary(const std::vector<std::string>& args,
                                 const std::vector<std::string>& prefix = {}) const {
    std::vector<std::string> argv = prefix;
    argv.push_back(kBinary);
    for (const auto& a : args) argv.push_back(expand(a));
    return reliability::spawnProgram(argv);
  }

  std::string dir_;
};

class HeadlessCliRefusal : public HeadlessCli, public testing::WithParamInterface<CliCase> {};

TEST_P(HeadlessCliRefusal, ExitCodeTwoOneMessageNothingWritten) {
  const CliCase& c = GetParam();
  prepare(c.files, c.setup);
  const auto before = snapshot(dir_);

  reliability::Outcome out = runBinary(c.args);
  ASSERT_TRUE(out.failed.empty()) << out.failed;
  ASSERT_EQ(out.signal, 0) << "killed by signal " << out.signal << "\n" << out.err.substr(0, 2000);
  EXPECT_EQ(out.exitCode, c.exitCode) << out.err.substr(0, 2000);
  for (const auto& fragment : c.errHas)
    EXPECT_NE(out.err.find("kestrova-headless: " + expandAll(fragment)), std::string::npos)
        << "missing \"" << expandAll(fragment) << "\" in:\n"
        << out.err.substr(0, 2000);
  // Refused before the program ran: no summary line, and every file as it was.
  EXPECT_EQ(out.out.find(" frames, "), std::string::npos) << out.out;
  EXPECT_EQ(snapshot(dir_), before);
  // The message stays one short line, whatever the input held.
  std::string first = out.err.substr(0, out.err.find('\n'));
  EXPECT_LT(first.size(), 400u) << first.substr(0, 400);
}

INSTANTIATE_TEST_SUITE_P(Inputs, HeadlessCliRefusal, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CliCase>& info) {
                           return std::string(info.param.name);
                         });

struct RunCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> args;
  int exitCode;
  std::vector<std::string> outHas;   // on standard output
  std::vector<std::string> errOnce;  // each exactly once on standard error; "@" the folder
  std::vector<std::string> errNot;   // never on standard error
  // The case's folder afterwards: every file and folder, with the content of the files ("*": any
  // content).
  std::map<std::string, std::string> after;
  bool fileSizeLimit = false;
};

void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.name;
}

const RunCase kRuns[] = {
    {"GoodRun",
     {{"s.json", kGoodScript}},
     {"--frames", "3", "--script", "@/s.json"},
     0,
     {"kestrova-headless: 3 frames, "},
     {},
     {"cannot", "no frame for"},
     {{"s.json", kGoodScript}, {"folder", "(folder)"}}},
    {"StepZeroOnTheRealClock",
     {},
     {"--frames", "3", "--realtime", "--step-ms", "0"},
     0,
     {"kestrova-headless: 3 frames, "},
     {},
     {},
     {{"folder", "(folder)"}}},
    {"LogToAFullDevice",
     {},
     {"--frames", "5", "--log", "/dev/full"},
     4,
     {"kestrova-headless: 5 frames, "},
     {"kestrova-headless: /dev/full: cannot be written (No space left on device)\n"},
     {},
     {{"folder", "(folder)"}}},
    {"LogPastAFileSizeLimitLeavesTheEarlierLog",
     {{"old.log", kEarlier}},
     {"--frames", "30", "--log", "@/old.log"},
     4,
     {"kestrova-headless: 30 frames, "},
     {"kestrova-headless: @/old.log: cannot be written (File too large)\n"},
     {},
     {{"old.log", kEarlier}, {"folder", "(folder)"}},
     true},
    {"CapturesCounted",
     {},
     {"--frames", "3", "--capture", "@/pictures", "--capture-at", "1,3,9"},
     0,
     {", 2 captures written\n"},
     {},
     {"cannot"},
     {{"folder", "(folder)"},
      {"pictures", "(folder)"},
      {"pictures/frame-00001.png", "*"},
      {"pictures/frame-00003.png", "*"}}},
    // The program stops presenting (minimised) and the restore at frame 10 can never come.
    {"EarlyEndWithAStepLeft",
     {{"s.json", R"({"steps": [{"frame": 3, "do": "minimize"}, {"frame": 10, "do": "restore"}]})"}},
     {"--frames", "100", "--script", "@/s.json"},
     0,
     {"kestrova-headless: 1 script step(s) were not reached\n"},
     {"kestrova-headless: no frame for 1616 ms of machine time and 1 script step left that cannot "
      "come: steps[1] waits for frame 10; closing the window after 3 of 100 frames\n"},
     {},
     {{"s.json", "*"}, {"folder", "(folder)"}}},
    {"EarlyEndWithAMessageBoxAnswerLeft",
     {{"s.json", R"({"steps": [{"frame": 3, "do": "minimize"},
                               {"frame": 1, "do": "messagebox", "button": "ok"}]})"}},
     {"--frames", "10", "--script", "@/s.json"},
     0,
     {},
     {"kestrova-headless: no frame for 176 ms of machine time and 1 script step left that cannot "
      "come: steps[1] waits for a message box; closing the window after 3 of 10 frames\n"},
     {},
     {{"s.json", "*"}, {"folder", "(folder)"}}},
    // Six thousand million milliseconds of machine time: more than 32 bits hold.
    {"EarlyEndAfterALongWait",
     {{"s.json", R"({"steps": [{"frame": 3, "do": "minimize"},
                               {"ms": 6000000000, "do": "mousemove", "x": 1, "y": 1}]})"}},
     {"--frames", "5", "--script", "@/s.json"},
     0,
     {},
     {"kestrova-headless: no frame for 6000000048 ms of machine time and no script step left to "
      "wait for; closing the window after 3 of 5 frames\n"},
     {},
     {{"s.json", "*"}, {"folder", "(folder)"}}},
};

class HeadlessCliRun : public HeadlessCli, public testing::WithParamInterface<RunCase> {};

TEST_P(HeadlessCliRun, OutputsWrittenOrFailuresSaidOnce) {
  const RunCase& c = GetParam();
  prepare(c.files, nullptr);
  reliability::Outcome out =
      runBinary(c.args, c.fileSizeLimit ? kWithFileSizeLimit : std::vector<std::string>{});
  ASSERT_TRUE(out.failed.empty()) << out.failed;
  ASSERT_EQ(out.signal, 0) << "killed by signal " << out.signal << "\n" << out.err.substr(0, 2000);
  EXPECT_EQ(out.exitCode, c.exitCode) << out.err.substr(0, 2000);
  for (const auto& fragment : c.outHas)
    EXPECT_NE(out.out.find(expand(fragment)), std::string::npos)
        << "missing \"" << fragment << "\" in:\n"
        << out.out;
  for (const auto& fragment : c.errOnce)
    EXPECT_EQ(occurrences(out.err, expandAll(fragment)), 1u)
        << "\"" << expandAll(fragment) << "\" not exactly once in:\n"
        << out.err.substr(0, 2000);
  for (const auto& fragment : c.errNot)
    EXPECT_EQ(out.err.find(fragment), std::string::npos) << out.err.substr(0, 2000);

  auto files = snapshot(dir_);
  std::set<std::string> names, expected;
  for (const auto& [name, text] : files) names.insert(name);
  for (const auto& [name, text] : c.after) {
    expected.insert(name);
    if (text != "*" && files.count(name)) {
      EXPECT_EQ(files[name], text) << name;
    }
  }
  // No temporary file is left behind, and nothing else appears.
  EXPECT_EQ(names, expected);
}

INSTANTIATE_TEST_SUITE_P(Outputs, HeadlessCliRun, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<RunCase>& info) {
                           return std::string(info.param.name);
                         });

// The log of a whole run takes the place of an earlier one: the events in order, one JSON line
// each, ending with the exit, and nothing left beside it.
TEST_F(HeadlessCli, LogHoldsEveryEventInOrder) {
  const std::string log = dir_ + "/run.log";
  std::ofstream(log) << kEarlier;
  reliability::Outcome out = runBinary({"--frames", "20", "--log", log, "--quiet"});
  ASSERT_EQ(out.exitCode, 0) << out.err;
  std::istringstream lines(readFile(log));
  std::string line, last;
  uint32_t frames = 0;
  while (std::getline(lines, line)) {
    if (line.find("\"event\":\"frame\"") != std::string::npos) {
      EXPECT_NE(line.find("\"index\":" + std::to_string(++frames) + ","), std::string::npos)
          << line;
    }
    last = line;
  }
  EXPECT_EQ(frames, 20u);
  EXPECT_EQ(last, R"({"code":0,"event":"exit"})");
  EXPECT_EQ(snapshot(dir_).size(), 2u);  // folder, run.log
}

// A run killed half-way leaves the log that was there before whole: what it wrote so far is in a
// file of its own beside it.
TEST_F(HeadlessCli, InterruptedRunLeavesTheEarlierLogWhole) {
  const std::string log = dir_ + "/old.log";
  std::ofstream(log) << kEarlier;
  std::vector<std::string> args = {kBinary, "--frames", "100000000", "--log", log, "--quiet"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, kBinary.c_str(), nullptr, nullptr, argv.data(), environ), 0);

  // Wait until the run has logged some frames (CTest's timeout covers a run that never does).
  std::string partial;
  while (partial.empty()) {
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().rfind("old.log.tmp-", 0) == 0 &&
          fs::file_size(entry.path()) > 4096)
        partial = entry.path().string();
    if (partial.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(readFile(log), kEarlier);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(readFile(log), kEarlier);
  EXPECT_NE(readFile(partial).find("\"event\":\"frame\""), std::string::npos);
}

// Through a symbolic link the log replaces the file the link names, and the link stays.
TEST_F(HeadlessCli, LogThroughASymbolicLinkKeepsTheLink) {
  std::ofstream(dir_ + "/folder/real.log") << kEarlier;
  fs::create_symlink("folder/real.log", dir_ + "/link.log");
  reliability::Outcome out = runBinary({"--frames", "2", "--log", "@/link.log", "--quiet"});
  ASSERT_EQ(out.exitCode, 0) << out.err;
  ASSERT_TRUE(fs::is_symlink(dir_ + "/link.log"));
  EXPECT_EQ(fs::read_symlink(dir_ + "/link.log"), "folder/real.log");
  EXPECT_NE(readFile(dir_ + "/folder/real.log").find(R"({"code":0,"event":"exit"})"),
            std::string::npos);
  EXPECT_EQ(snapshot(dir_).size(), 3u);  // folder, folder/real.log, link.log
}

TEST(HeadlessCliHelp, PrintsUsageWithTheExitCodesAndSucceeds) {
  reliability::Outcome out = reliability::spawnProgram({kBinary, "--help"});
  ASSERT_TRUE(out.failed.empty()) << out.failed;
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_EQ(out.out.rfind("Usage: kestrova-headless [OPTION]...", 0), 0u) << out.out;
  for (const char* code : {"\n  2  ", "\n  3  the program did not end after its window was closed",
                           "\n  4  the log, a capture or the standard output could not be written"})
    EXPECT_NE(out.out.find(code), std::string::npos) << code << " in:\n" << out.out;
}

}  // namespace
