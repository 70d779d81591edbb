// Whole-frame throughput of the demo on the headless host, single thread, no capture, against the
// memory floor of "clear and present" measured in the same run:
//   FillAndCopy/bpp:        fill one 800 x 600 frame with a colour and copy it once (16, 32 bits);
//   DemoWinMain:            the program itself (WinMain), in its start-up mode 800 x 600 x 16;
//   DemoFrame/w/h/bpp:      the same demo whose start-up switch lands in the given mode instead;
//   StartupToFirstFrame:    a fresh process (this program again, as a probe) from its start to its
//                           first presented frame;
//   PeakMemory300Frames:    the peak resident memory of a 300-frame headless run (the runner's
//                           own path, in a fresh process).
// Each frame benchmark times only presented frames after a warm-up; start-up and shut-down of the
// program fall outside the timing. At the end a short table gives frames/s, pixels/s, the ratio
// of the demo to the floor, start-up time and peak memory.
//
// Run: build/<dir>/bin/frame_bench (scripts/bench runs it with the rasterizer benchmarks). Not
// here: the rasterizer alone (rasterizer_bench) and anything interactive.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "d3dframe/d3denum.h"
#include "demo/demo_app.h"
#include "platform/host/common/apply_action.h"
#include "platform/host/headless/headless_host.h"
#include "platform/machine/machine.h"

namespace {

using namespace kestrova;

constexpr uint32_t kWarmupFrames = 20;
constexpr const char* kProbeFlag = "--first-frame-probe";
constexpr const char* kMemoryProbeFlag = "--peak-memory-probe";

int64_t monotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The demo with its one start-up switch aimed at another mode: the switch runs exactly as the
// demo's own (same call, same moment), and the demo's own then finds it already attempted.
class ModeDemoApp : public DemoApp {
 public:
  ModeDemoApp(int width, int height, int bpp) : width_(width), height_(height), bpp_(bpp) {}

  HRESULT buildDeviceResources() override {
    if (!modeSwitchAttempted) {
      modeSwitchAttempted = true;
      if (switchToMode(width_, height_, 0, bpp_) < 0) return E_FAIL;
    }
    return DemoApp::buildDeviceResources();
  }

 private:
  int width_, height_, bpp_;
};

void closeTheWindow() {
  UserAction close;
  close.kind = UserAction::Kind::Close;
  applyUserAction(close);
}

// A headless host that hands every presented frame after the warm-up to the benchmark loop and
// closes the window, as a user would, once the loop is done.
class TimingHost : public headless::HeadlessHost {
 public:
  TimingHost(benchmark::State& state, int width, int height, int bpp)
      : HeadlessHost(options(), {}), state_(state), width_(width), height_(height), bpp_(bpp) {}

  static headless::Options options() {
    headless::Options o;
    o.frames = 100000000;  // the window is closed by the benchmark loop long before
    o.stepMs = 16;
    o.quiet = true;
    return o;
  }

  void framePresented(const PresentedFrame& frame) override {
    HeadlessHost::framePresented(frame);
    if (finished_) return;
    if (frame.visible.width() != width_ || frame.visible.height() != height_ ||
        bitsPerPixel(frame.screen.format) != bpp_ || !frame.fullscreen) {
      char text[120];
      std::snprintf(text, sizeof text, "the program presented %dx%dx%d%s, not %dx%dx%d full screen",
                    frame.visible.width(), frame.visible.height(),
                    bitsPerPixel(frame.screen.format), frame.fullscreen ? "" : " in a window",
                    width_, height_, bpp_);
      fail(text);
      return;
    }
    if (framesPresented() <= kWarmupFrames) return;
    if (!state_.KeepRunning()) {
      finished_ = true;
      closeTheWindow();
    }
  }

  void fail(const char* why) {
    if (finished_) return;
    finished_ = true;
    state_.SkipWithError(why);
    closeTheWindow();
  }
  bool finished() const { return finished_; }

 private:
  benchmark::State& state_;
  int width_, height_, bpp_;
  bool finished_ = false;
};

void runProgram(benchmark::State& state, int width, int height, int bpp,
                const std::function<int()>& entry) {
  Machine& m = machine();
  m.reset(Profile::builtinDefault());
  m.clock.set(0);
  // Each run is a fresh start of the program. Two of its statics are built once per process:
  // the start-up switch flag and the device table, which a new process finds zeroed.
  DemoApp::modeSwitchAttempted = false;
  auto& table = const_cast<DeviceTable&>(deviceTable());
  table.deviceCount = 0;
  table.devicesSeen = 0;
  TimingHost host(state, width, height, bpp);
  m.setHost(&host);
  entry();
  m.setHost(nullptr);
  if (!host.finished()) host.fail("the program ended before the benchmark had its frames");
  const double pixels = double(width) * height;
  state.counters["frames/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["pixels/s"] =
      benchmark::Counter(pixels, benchmark::Counter::kIsIterationInvariantRate);
}

int runWinMain() {
  static char commandLine[] = "";
  return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
}

void DemoWinMain(benchmark::State& state) {
  runProgram(state, 800, 600, 16, runWinMain);
}
BENCHMARK(DemoWinMain)->Unit(benchmark::kMicrosecond);

void DemoFrame(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1)), bpp = int(state.range(2));
  runProgram(state, w, h, bpp, [&] {
    static char commandLine[] = "";
    ModeDemoApp app(w, h, bpp);
    if (app.create(GetModuleHandleA(nullptr), commandLine) >= 0) app.run();
    return 0;
  });
}
BENCHMARK(DemoFrame)
    ->ArgNames({"w", "h", "bpp"})
    ->ArgsProduct({{640}, {480}, {16, 32}})
    ->ArgsProduct({{800}, {600}, {16, 32}})
    ->ArgsProduct({{1024}, {768}, {16, 32}})
    ->ArgsProduct({{1280}, {1024}, {16, 32}})
    ->Unit(benchmark::kMicrosecond);

// The floor: what clearing and presenting one frame cannot go below.
void FillAndCopy(benchmark::State& state) {
  const int bpp = int(state.range(0));
  const size_t pixels = size_t{800} * 600;
  const size_t bytes = pixels * size_t(bpp / 8);
  std::vector<uint8_t> back(bytes), front(bytes);
  uint32_t colour = 0x001F;
  for (auto _ : state) {
    if (bpp == 16)
      std::fill_n(reinterpret_cast<uint16_t*>(back.data()), pixels, uint16_t(colour));
    else
      std::fill_n(reinterpret_cast<uint32_t*>(back.data()), pixels, colour);
    std::memcpy(front.data(), back.data(), bytes);
    benchmark::DoNotOptimize(front.data());
    benchmark::ClobberMemory();
    colour ^= 0x0101;
  }
  state.counters["frames/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["pixels/s"] =
      benchmark::Counter(double(pixels), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(FillAndCopy)->ArgName("bpp")->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

std::string selfPath() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

// Starts `argv` and waits for it; returns its standard output, its exit status and its usage.
struct Child {
  std::string output;
  int status = -1;
  rusage usage{};
  bool started = false;
};

Child runChild(const std::vector<std::string>& args) {
  Child child;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return child;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  child.started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  char buffer[256];
  ssize_t n;
  while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0) child.output.append(buffer, size_t(n));
  close(pipeEnds[0]);
  if (child.started) wait4(pid, &child.status, 0, &child.usage);
  return child;
}

// The probe: this program started again, runs the demo on the headless host and prints the
// monotonic time of its first presented frame.
class FirstFrameHost : public headless::HeadlessHost {
 public:
  FirstFrameHost() : HeadlessHost(TimingHost::options(), {}) {}
  void framePresented(const PresentedFrame& frame) override {
    HeadlessHost::framePresented(frame);
    if (firstFrameNs == 0) {
      firstFrameNs = monotonicNs();
      closeTheWindow();
    }
  }
  int64_t firstFrameNs = 0;
};

int firstFrameProbe() {
  FirstFrameHost host;
  machine().setHost(&host);
  runWinMain();
  machine().setHost(nullptr);
  std::printf("%lld\n", static_cast<long long>(host.firstFrameNs));
  return host.firstFrameNs ? 0 : 1;
}

void StartupToFirstFrame(benchmark::State& state) {
  const std::string self = selfPath();
  for (auto _ : state) {
    const int64_t start = monotonicNs();
    Child child = runChild({self, kProbeFlag});
    const int64_t firstFrame = std::atoll(child.output.c_str());
    if (!child.started || child.status != 0 || firstFrame <= start) {
      state.SkipWithError("the probe did not present a frame");
      break;
    }
    state.SetIterationTime(double(firstFrame - start) * 1e-9);
  }
}
BENCHMARK(StartupToFirstFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The second probe: the runner's own path (headless::run with --frames 300 --quiet), then the
// high-water mark of this process's memory since its exec (VmHWM; the parent's rusage would count
// the memory of the process that spawned it, which the child shares until its exec).
int peakMemoryProbe() {
  headless::Options options;
  options.frames = 300;
  options.quiet = true;
  if (headless::run(options, runWinMain) != 0) return 1;
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 1;
  char line[256];
  long kib = 0;
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  std::fclose(status);
  std::printf("%ld\n", kib);
  return kib > 0 ? 0 : 1;
}

void PeakMemory300Frames(benchmark::State& state) {
  const std::string self = selfPath();
  double peakMb = 0;
  for (auto _ : state) {
    Child child = runChild({self, kMemoryProbeFlag});
    const long kib = std::atol(child.output.c_str());
    if (!child.started || child.status != 0 || kib <= 0) {
      state.SkipWithError("the 300-frame run did not complete");
      break;
    }
    peakMb = std::max(peakMb, double(kib) / 1024.0);
  }
  state.counters["peak_MB"] = peakMb;
}
BENCHMARK(PeakMemory300Frames)->Iterations(1)->Unit(benchmark::kMillisecond);

// The console output as usual, and the results kept for the table at the end. Run with
// repetitions (scripts/bench interleaves them at random), a benchmark keeps its best figures:
// on a shared machine a slow spell only ever makes a run slower, so the best run is the closest
// to what the program itself costs. Peak memory keeps the highest.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;

  struct Result {
    double framesPerSecond = 0, pixelsPerSecond = 0, seconds = 0, peakMb = 0;
  };

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      Result r;
      auto counter = [&](const char* name) {
        auto it = run.counters.find(name);
        return it == run.counters.end() ? 0.0 : double(it->second);
      };
      r.framesPerSecond = counter("frames/s");
      r.pixelsPerSecond = counter("pixels/s");
      r.peakMb = counter("peak_MB");
      r.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      keepBest(run.benchmark_name(), r);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    auto find = [&](const std::string& prefix) -> const Result* {
      for (const auto& [name, r] : results_)
        if (name.rfind(prefix, 0) == 0) return &r;
      return nullptr;
    };
    std::printf("\n%-28s %12s %14s %10s\n", "frame", "frames/s", "Mpixels/s", "vs floor");
    const Result* floor16 = find("FillAndCopy/bpp:16");
    const Result* floor32 = find("FillAndCopy/bpp:32");
    auto row = [&](const char* label, const Result* r, const Result* floor) {
      if (!r) return;
      char ratio[16] = "";
      if (floor && floor->framesPerSecond > 0)
        std::snprintf(ratio, sizeof ratio, "%.0f%%",
                      100.0 * r->framesPerSecond / floor->framesPerSecond);
      std::printf("%-28s %12.0f %14.1f %10s\n", label, r->framesPerSecond, r->pixelsPerSecond / 1e6,
                  ratio);
    };
    row("fill + copy 800x600x16", floor16, nullptr);
    row("fill + copy 800x600x32", floor32, nullptr);
    row("demo (WinMain) 800x600x16", find("DemoWinMain"), floor16);
    // Linear cost means the same pixels/s at every size; a 32-bit pixel moves twice the bytes of
    // a 16-bit one, so sizes are compared within a depth.
    struct Spread {
      double lowest = 0, highest = 0;
    } spread16, spread32;
    struct Size {
      int w, h, bpp;
      const Result* r;
    };
    std::vector<Size> sizes;
    for (const auto& [name, r] : results_) {
      Size z{0, 0, 0, &r};
      if (std::sscanf(name.c_str(), "DemoFrame/w:%d/h:%d/bpp:%d", &z.w, &z.h, &z.bpp) == 3)
        sizes.push_back(z);
    }
    std::sort(sizes.begin(), sizes.end(), [](const Size& a, const Size& b) {
      return a.w * a.h != b.w * b.h ? a.w * a.h < b.w * b.h : a.bpp < b.bpp;
    });
    for (const Size& z : sizes) {
      char label[40];
      std::snprintf(label, sizeof label, "demo %dx%dx%d", z.w, z.h, z.bpp);
      row(label, z.r, z.w == 800 && z.h == 600 ? (z.bpp == 16 ? floor16 : floor32) : nullptr);
      Spread& sp = z.bpp == 16 ? spread16 : spread32;
      const double rate = z.r->pixelsPerSecond;
      sp.lowest = sp.lowest == 0 ? rate : std::min(sp.lowest, rate);
      sp.highest = std::max(sp.highest, rate);
    }
    for (auto [bpp, sp] : {std::pair{16, spread16}, std::pair{32, spread32}})
      if (sp.lowest > 0)
        std::printf("pixels/s across sizes, %d bits: highest %.0f%% above lowest\n", bpp,
                    100.0 * (sp.highest / sp.lowest - 1));
    if (const Result* s = find("StartupToFirstFrame"))
      std::printf("start-up to first frame: %.1f ms\n", s->seconds * 1e3);
    if (const Result* p = find("PeakMemory300Frames"))
      std::printf("peak memory, 300 frames: %.1f MB\n", p->peakMb);
    std::fflush(stdout);
  }

 private:
  void keepBest(const std::string& name, const Result& r) {
    for (auto& [known, best] : results_) {
      if (known != name) continue;
      best.framesPerSecond = std::max(best.framesPerSecond, r.framesPerSecond);
      best.pixelsPerSecond = std::max(best.pixelsPerSecond, r.pixelsPerSecond);
      best.seconds = std::min(best.seconds, r.seconds);
      best.peakMb = std::max(best.peakMb, r.peakMb);
      return;
    }
    results_.emplace_back(name, r);
  }

  std::vector<std::pair<std::string, Result>> results_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], kProbeFlag) == 0) return firstFrameProbe();
  if (argc == 2 && std::strcmp(argv[1], kMemoryProbeFlag) == 0) return peakMemoryProbe();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // A reporter of one's own does not hear --benchmark_color: colour only on a terminal.
  TableReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                               : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
