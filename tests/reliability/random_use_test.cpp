// Random use: long seeded sessions of a user at the keyboard, the menus, the device dialog, the
// window's frame and buttons, with the machine suspending, other programs taking the display,
// desktop mode changes and presentation faults, run on several machines. After every session:
// no crash, exit code 0, no message box but the software fallback of a hardware device that cannot
// render in the mode asked for (a 24-bit desktop, a mode chosen in the dialog), every DirectDraw
// object released; during it: frames reach the screen whenever the program is active, ready and the
// display is its own, and the animation time never goes backwards nor jumps ahead of the clock.
//
// A failing session prints its seed and its machine, and keeps its script in the temporary folder,
// so that it can be replayed here (KESTROVA_RANDOM_SEED, KESTROVA_RANDOM_MACHINE,
// KESTROVA_RANDOM_ACTIONS, KESTROVA_RANDOM_CLOCK_START with
// --gtest_filter=RandomUse.FromEnvironment) or with kestrova-headless --script. The same variables
// with KESTROVA_RANDOM_SEEDS=first-last run a longer soak.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "appshell/app_shell.h"
#include "demo_session.h"
#include "platform/ddraw/screen.h"
#include "platform/machine/machine.h"

namespace {

constexpr uint32_t kStepMs = 16;

// The machines sessions run on, each with what the generator must know of it.
struct MachineChoice {
  const char* name;
  const char* file;  // in the source tree, or null for the built-in machine
  const char* json;  // or the profile's text
  // Records in the device dialog's list. Every machine has a software device that renders at 16,
  // 24 and 32 bits, so every desktop mode the sessions choose leaves the program a device to run
  // on in its window (without one the next change would be fatal, as it should be).
  int deviceRecords;
};

const MachineChoice kMachines[] = {
    {"builtin", nullptr, nullptr, 3},
    {"twodrivers", "examples/machine.json", nullptr, 3},
    {"windowed", "examples/machine-without-800x600x16.json", nullptr, 2},
    {"small", nullptr,
     R"({"desktop": {"width": 640, "height": 480, "bpp": 16},
         "drivers": [{"modes": [{"width": 320, "height": 200, "bpp": 8},
                                {"width": 320, "height": 200, "bpp": 16},
                                {"width": 320, "height": 240, "bpp": 16},
                                {"width": 640, "height": 480, "bpp": 16}],
                      "devices": [{"name": "RGB Emulation", "guid": "rgb", "hardware": false,
                                   "renderDepths": [16, 24, 32]}]}]})",
     1},
};

const MachineChoice* findMachine(const std::string& name) {
  for (const auto& m : kMachines)
    if (name == m.name) return &m;
  return nullptr;
}

kestrova::Profile profileOf(const MachineChoice& m) {
  if (m.file) return kestrova::Profile::fromFile(std::string(KESTROVA_SOURCE_DIR "/") + m.file);
  if (m.json) return kestrova::Profile::fromJsonText(m.json, m.name);
  return kestrova::Profile::builtinDefault();
}

// Builds a script of `actions` user actions, timed in machine milliseconds.
class ScriptWriter {
 public:
  ScriptWriter(uint32_t seed, const MachineChoice& machine) : rng_(seed), machine_(machine) {}

  std::string generate(int actions) {
    for (int i = 0; i < actions; ++i) oneAction();
    finalAction();
    return "{\"steps\": [\n" + steps_.str() + "\n]}";
  }

  // Start times of the single steps the script asks for: each adds 100 ms to a stopped
  // animation.
  const std::vector<uint64_t>& singleSteps() const { return singleSteps_; }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool chance(int percent) { return pick(1, 100) <= percent; }

  void step(const std::string& body) {
    t_ += kStepMs * pick(1, 4);
    if (count_++) steps_ << ",\n";
    steps_ << "{\"ms\": " << t_ << ", " << body << "}";
  }
  void key(const char* vk, bool alt = false) {
    step(std::string("\"do\": \"key\", \"vk\": \"") + vk + "\"" + (alt ? ", \"alt\": true" : ""));
  }
  void about() {
    step(std::string("\"do\": \"dialog\", \"ops\": [{\"click\": \"") +
         (chance(50) ? "IDOK" : "IDCANCEL") + "\"}]");
  }
  void deviceDialog() {
    std::string ops =
        "{\"select\": 1000, \"index\": " + std::to_string(pick(0, machine_.deviceRecords - 1)) +
        "}";
    if (chance(60)) ops += ", {\"select\": 1001, \"index\": " + std::to_string(pick(0, 1)) + "}";
    if (chance(40)) ops += ", {\"click\": 1012}";
    if (chance(10)) ops += ", {\"click\": 1013}";
    ops += std::string(", {\"click\": \"") + (chance(75) ? "IDOK" : "IDCANCEL") + "\"}";
    step("\"do\": \"dialog\", \"ops\": [" + ops + "]");
  }
  void command(int id, bool throughMenu) {
    step(std::string("\"do\": \"") + (throughMenu ? "menu" : "command") +
         "\", \"id\": " + std::to_string(id));
    if (id == 40005) singleSteps_.push_back(t_);
    if (id == 40001) about();
    if (id == 40002) deviceDialog();
  }
  void pair(const char* first, const char* second) {
    step(std::string("\"do\": \"") + first + "\"");
    step(std::string("\"do\": \"") + second + "\"");
  }
  void fault(const char* call, const char* hr, int count) {
    step(std::string("\"do\": \"fault\", \"call\": \"") + call + "\", \"hr\": \"" + hr +
         "\", \"count\": " + std::to_string(count));
  }

  void oneAction() {
    int r = pick(1, 100);
    if (r <= 10) {
      key("SPACE");
    } else if (r <= 16) {
      key("RETURN");
      singleSteps_.push_back(t_);
    } else if (r <= 24) {
      key("RETURN", true);
    } else if (r <= 26) {
      key("F1");
      about();
    } else if (r <= 31) {
      key("F2");
      deviceDialog();
    } else if (r <= 41) {
      command(pick(40001, 40005), chance(60));
    } else if (r <= 43) {
      step("\"do\": \"rightclick\", \"x\": " + std::to_string(pick(5, 120)) +
           ", \"y\": " + std::to_string(pick(5, 120)));
      if (chance(70)) command(pick(40003, 40005), true);
    } else if (r <= 51) {
      step("\"do\": \"size\", \"w\": " + std::to_string(pick(60, 700)) +
           ", \"h\": " + std::to_string(pick(60, 560)));
    } else if (r <= 57) {
      step("\"do\": \"move\", \"x\": " + std::to_string(pick(-100, 900)) +
           ", \"y\": " + std::to_string(pick(-50, 700)));
    } else if (r <= 62) {
      pair("minimize", "restore");
    } else if (r <= 65) {
      pair("suspend", "resume");
    } else if (r <= 70) {
      pair("lose-exclusive", "regain-exclusive");
    } else if (r <= 73) {
      static const char* modes[] = {
          "\"w\": 1024, \"h\": 768, \"bpp\": 32", "\"w\": 800, \"h\": 600, \"bpp\": 16",
          "\"w\": 1280, \"h\": 1024, \"bpp\": 24", "\"w\": 640, \"h\": 480, \"bpp\": 16"};
      step(std::string("\"do\": \"desktop-mode\", ") + modes[pick(0, 3)]);
    } else if (r <= 80) {
      switch (pick(0, 3)) {
        case 0:
          fault("IDirectDrawSurface7::Flip", "DDERR_SURFACELOST", pick(1, 3));
          break;
        case 1:
          fault("IDirectDrawSurface7::Blt", "DDERR_SURFACELOST", pick(1, 3));
          break;
        case 2:
          fault("IDirectDraw7::TestCooperativeLevel", "DDERR_NOEXCLUSIVEMODE", pick(1, 3));
          break;
        default:
          fault("IDirectDraw7::TestCooperativeLevel", "DDERR_EXCLUSIVEMODEALREADYSET", pick(1, 2));
          break;
      }
    } else if (r <= 85) {
      step("\"do\": \"mousemove\", \"x\": " + std::to_string(pick(0, 1000)) +
           ", \"y\": " + std::to_string(pick(0, 700)));
    } else {
      // Plain waiting: the program draws.
      t_ += kStepMs * pick(2, 12);
    }
  }

  // Every way the demo ends: a plain key, Esc, the close box, the Exit command.
  void finalAction() {
    switch (pick(0, 4)) {
      case 0:
        key("Q");
        break;
      case 1:
        key("ESCAPE");
        break;
      case 2:
        step("\"do\": \"close\"");
        break;
      default:
        command(40006, chance(50));
        break;
    }
  }

  std::mt19937 rng_;
  const MachineChoice& machine_;
  std::ostringstream steps_;
  int count_ = 0;
  uint64_t t_ = 200;
  std::vector<uint64_t> singleSteps_;
};

// Reads the application object's clock and flags (protected members, reached as a derived class
// may name them).
struct ShellView : AppShell {
  static BOOL AppShell::*activeField() { return &ShellView::active; }
  static BOOL AppShell::*readyField() { return &ShellView::ready; }
  static BOOL AppShell::*animatingField() { return &ShellView::animating; }
  static DWORD AppShell::*baseTimeField() { return &ShellView::baseTime; }
  static DWORD AppShell::*stopTimeField() { return &ShellView::stopTime; }
};

// The invariants that hold while the session runs.
class SessionChecker : public reliability::Observer {
 public:
  explicit SessionChecker(const std::vector<uint64_t>& singleSteps) : singleSteps_(singleSteps) {}

  void idleTurn() override {
    AppShell* app = AppShell::currentApp;
    if (!app) return;
    bool drawable = app->*ShellView::activeField() && app->*ShellView::readyField() &&
                    !kestrova::ddraw::state().otherHolds;
    if (!drawable) {
      idleWhileDrawable_ = 0;
      return;
    }
    // Injected faults and lost surfaces skip at most a few frames in a row.
    if (++idleWhileDrawable_ == kMaxSkipped)
      fail("no frame for " + std::to_string(kMaxSkipped) +
           " turns while the program was active and ready");
  }

  void framePresented() override {
    idleWhileDrawable_ = 0;
    AppShell* app = AppShell::currentApp;
    // Frames shown again while paused (a window's paint) are not drawn by the frame cycle.
    if (!app || !(app->*ShellView::activeField()) || !(app->*ShellView::readyField())) return;
    uint32_t now = kestrova::machine().clock.now();
    uint64_t elapsed = kestrova::machine().clock.elapsed();
    DWORD base = app->*ShellView::baseTimeField();
    uint32_t animation = app->*ShellView::animatingField()
                             ? now - base
                             : static_cast<uint32_t>(app->*ShellView::stopTimeField() - base);
    if (sampled_) {
      uint32_t steps = 0;
      for (uint64_t t : singleSteps_)
        if (t + 2 * kStepMs > lastElapsed_ && t <= elapsed + kStepMs) ++steps;
      int64_t moved = int64_t(animation) - int64_t(lastAnimation_);
      int64_t allowed = int64_t(elapsed - lastElapsed_) + 100 * int64_t(steps);
      if (moved < 0 || moved > allowed)
        fail("animation time went from " + std::to_string(lastAnimation_) + " to " +
             std::to_string(animation) + " ms while the clock moved " +
             std::to_string(elapsed - lastElapsed_) + " ms");
    }
    sampled_ = true;
    lastAnimation_ = animation;
    lastElapsed_ = elapsed;
    ++drawnFrames_;
  }

  const std::vector<std::string>& failures() const { return failures_; }
  uint32_t drawnFrames() const { return drawnFrames_; }

 private:
  static constexpr int kMaxSkipped = 12;

  void fail(const std::string& what) {
    if (failures_.size() < 5)
      failures_.push_back("at " + std::to_string(kestrova::machine().clock.elapsed()) +
                          " ms: " + what);
  }

  const std::vector<uint64_t>& singleSteps_;
  int idleWhileDrawable_ = 0;
  bool sampled_ = false;
  uint32_t lastAnimation_ = 0;
  uint64_t lastElapsed_ = 0;
  uint32_t drawnFrames_ = 0;
  std::vector<std::string> failures_;
};

std::string replayHint(uint32_t seed, const MachineChoice& machine, int actions) {
  return "seed " + std::to_string(seed) + " on machine " + machine.name + " with " +
         std::to_string(actions) +
         " actions; replay: KESTROVA_RANDOM_SEED=" + std::to_string(seed) +
         " KESTROVA_RANDOM_MACHINE=" + machine.name +
         " KESTROVA_RANDOM_ACTIONS=" + std::to_string(actions) +
         " reliability_random_use_tests --gtest_filter=RandomUse.FromEnvironment";
}

// A failed session's script, for kestrova-headless.
void keepScript(uint32_t seed, const MachineChoice& machine, const std::string& script) {
  std::string path =
      (std::filesystem::path(testing::TempDir()) /
       ("kestrova-random-" + std::string(machine.name) + "-" + std::to_string(seed) + ".json"))
          .string();
  std::ofstream(path) << script;
  std::string command = "kestrova-headless --frames 1000000 --script " + path;
  if (machine.file) command += std::string(" --machine ") + KESTROVA_SOURCE_DIR "/" + machine.file;
  if (machine.json) command += " --machine <the \"" + std::string(machine.name) + "\" profile>";
  std::printf("script of the failed session: %s\nrun it with: %s\n", path.c_str(), command.c_str());
}

void runSession(uint32_t seed, const MachineChoice& machine, int actions, uint32_t clockStart = 0) {
  ScriptWriter writer(seed, machine);
  std::string script = writer.generate(actions);
  SessionChecker checker(writer.singleSteps());
  reliability::Session s =
      reliability::runObserved(profileOf(machine), script, 1000000, kStepMs, checker, clockStart);

  SCOPED_TRACE(replayHint(seed, machine, actions) +
               (clockStart ? " (clock starting at " + std::to_string(clockStart) + ")" : ""));
  EXPECT_EQ(s.exitCode, 0);
  for (const auto& f : checker.failures()) ADD_FAILURE() << f;
  // The one box a session may show: a hardware device that cannot render in a window on a
  // 24-bit desktop, or in a mode it does not support, gives way to the software device.
  const std::string fallback =
      "Could not create the Direct3DDevice object.\nThe 3D hardware chipset may not support\n"
      "rendering in the current display mode.\n\nSwitching to software rasterizer.";
  for (const auto& b : s.boxes)
    if (b.text != fallback) ADD_FAILURE() << "message box: " << b.text;
  EXPECT_EQ(s.debug.find("still referenced"), std::string::npos);
  EXPECT_EQ(s.liveDirectDraws, 0u);
  EXPECT_EQ(s.liveSurfaces, 0u);
  EXPECT_EQ(s.liveClippers, 0u);
  // The sessions are long enough to be worth it only if the program kept drawing.
  EXPECT_GT(checker.drawnFrames(), uint32_t(actions) / 4);
  if (testing::Test::HasFailure()) keepScript(seed, machine, script);
}

struct FixedSession {
  uint32_t seed;
  const char* machine;
  uint32_t clockStart = 0;  // timeGetTime at the start
};

void PrintTo(const FixedSession& s, std::ostream* os) {
  *os << "seed " << s.seed << " on " << s.machine << ", clock from " << s.clockStart;
}

class RandomUse : public testing::TestWithParam<FixedSession> {};

// The sanitizer build runs the same sessions, shorter: each step costs it several times more.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kActions = 600;
#else
constexpr int kActions = 2000;
#endif

TEST_P(RandomUse, KeepsDrawingAndEndsCleanly) {
  runSession(GetParam().seed, *findMachine(GetParam().machine), kActions, GetParam().clockStart);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomUse,
                         // The last one starts 20 s before timeGetTime wraps.
                         testing::Values(FixedSession{1, "builtin"}, FixedSession{2, "twodrivers"},
                                         FixedSession{3, "windowed"}, FixedSession{4, "small"},
                                         FixedSession{5, "builtin", 0xFFFFFFFFu - 20000}),
                         [](const testing::TestParamInfo<FixedSession>& info) {
                           return std::string(info.param.machine) + "_seed" +
                                  std::to_string(info.param.seed);
                         });

// One session, or a range of seeds (KESTROVA_RANDOM_SEEDS=first-last), chosen from the
// environment; without KESTROVA_RANDOM_SEED or KESTROVA_RANDOM_SEEDS the test is skipped.
TEST(RandomUse, FromEnvironment) {
  const char* one = std::getenv("KESTROVA_RANDOM_SEED");
  const char* range = std::getenv("KESTROVA_RANDOM_SEEDS");
  if (!one && !range) GTEST_SKIP() << "set KESTROVA_RANDOM_SEED or KESTROVA_RANDOM_SEEDS";
  const char* machineName = std::getenv("KESTROVA_RANDOM_MACHINE");
  const char* actionText = std::getenv("KESTROVA_RANDOM_ACTIONS");
  int actions = actionText ? std::atoi(actionText) : 5000;
  uint32_t first = 0, last = 0;
  if (one) {
    first = last = static_cast<uint32_t>(std::strtoul(one, nullptr, 10));
  } else {
    std::string r = range;
    first = static_cast<uint32_t>(std::strtoul(r.c_str(), nullptr, 10));
    auto dash = r.find('-');
    last = dash == std::string::npos
               ? first
               : static_cast<uint32_t>(std::strtoul(r.c_str() + dash + 1, nullptr, 10));
  }
  const MachineChoice* machine = findMachine(machineName ? machineName : "builtin");
  ASSERT_NE(machine, nullptr) << "no machine " << machineName;
  // Each session needs a fresh process; a range runs each seed in a child of this test binary.
  const char* clockText = std::getenv("KESTROVA_RANDOM_CLOCK_START");
  uint32_t clockStart = clockText ? static_cast<uint32_t>(std::strtoul(clockText, nullptr, 10)) : 0;
  if (first == last) {
    runSession(first, *machine, actions, clockStart);
    return;
  }
  for (uint32_t seed = first; seed <= last; ++seed) {
    std::string command = "KESTROVA_RANDOM_SEED=" + std::to_string(seed) +
                          " KESTROVA_RANDOM_SEEDS= KESTROVA_RANDOM_MACHINE=" + machine->name +
                          " KESTROVA_RANDOM_ACTIONS=" + std::to_string(actions) + " '" +
                          std::filesystem::read_symlink("/proc/self/exe").string() +
                          "' --gtest_filter=RandomUse.FromEnvironment > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "seed " << seed << " failed; replay with "
                                               << "KESTROVA_RANDOM_SEED=" << seed;
  }
}

}  // namespace
