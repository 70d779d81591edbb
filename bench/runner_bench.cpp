// What the headless runner itself costs, beside the program it runs:
//   PeakMemory/frames:N/log:0|1   the peak resident memory (VmHWM) of a run of N frames of the
//                                 demo through the runner's own path (headless::run, as
//                                 kestrova-headless runs it), without and with --log, each in a
//                                 fresh process: the event log streams to its file, so the two
//                                 stay within a few MB of each other however long the run;
//   FaultCheck/other_rules:N      one fault check of a call the program makes every frame, with N
//                                 rules for other calls in force;
//   FaultRun/other_rules:N        the frames of a 200-frame run of the demo (first to last) with
//                                 N rules for other calls, in a fresh process: the rules cost
//                                 nothing per frame.
//
// Run: build/<dir>/bin/runner_bench. The 1,000,000-frame runs take a few minutes; for a quick look
// add --benchmark_filter='PeakMemory/frames:20000|Fault'.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/headless/headless_host.h"
#include "platform/machine/faults.h"
#include "platform/machine/machine.h"

namespace {

using namespace kestrova;

constexpr const char* kMemoryProbeFlag = "--peak-memory-probe";
constexpr const char* kFaultProbeFlag = "--fault-probe";
constexpr uint32_t kFaultRunFrames = 200;

int runWinMain() {
  static char commandLine[] = "";
  return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
}

std::string selfPath() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

// Starts `args` and waits for it; returns its standard output, or empty when it failed.
std::string runChild(const std::vector<std::string>& args) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  posix_spawn_file_actions_addclose(&actions, ends[0]);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  std::string output;
  char buffer[256];
  ssize_t n;
  while ((n = read(ends[0], buffer, sizeof buffer)) > 0) output.append(buffer, size_t(n));
  close(ends[0]);
  int status = -1;
  if (!started || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return {};
  return output;
}

long peakKib() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  long kib = 0;
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  std::fclose(status);
  return kib;
}

// The memory probe: this program started again, a run of `frames` frames with the log to `log`
// ("-": no log); prints the high-water mark of its own memory (the parent's usage would count the
// memory of the process that spawned it, which a child shares until its exec).
int peakMemoryProbe(const char* frames, const char* log) {
  headless::Options options;
  options.frames = static_cast<uint32_t>(std::strtoul(frames, nullptr, 10));
  options.quiet = true;
  if (std::strcmp(log, "-") != 0) options.logFile = log;
  if (headless::run(options, runWinMain) != 0) return 1;
  std::printf("%ld\n", peakKib());
  return 0;
}

void PeakMemory(benchmark::State& state) {
  const std::string frames = std::to_string(state.range(0));
  const bool withLog = state.range(1) != 0;
  const std::string log = (std::filesystem::temp_directory_path() /
                           ("runner-bench-" + std::to_string(::getpid()) + ".jsonl"))
                              .string();
  double peakMb = 0, logMb = 0;
  for (auto _ : state) {
    std::string out = runChild({selfPath(), kMemoryProbeFlag, frames, withLog ? log : "-"});
    long kib = std::atol(out.c_str());
    if (kib <= 0) {
      state.SkipWithError("the run did not complete");
      break;
    }
    peakMb = double(kib) / 1024.0;
    std::error_code ec;
    if (withLog) logMb = double(std::filesystem::file_size(log, ec)) / (1024.0 * 1024.0);
  }
  std::remove(log.c_str());
  state.counters["peak_MB"] = peakMb;
  if (withLog) state.counters["log_MB"] = logMb;
}
BENCHMARK(PeakMemory)
    ->ArgNames({"frames", "log"})
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void addOtherRules(FaultRegistry& faults, int64_t n) {
  for (int64_t i = 0; i < n; ++i)
    faults.add({"Unused::Call" + std::to_string(i), static_cast<int32_t>(0x80004005), "", 0, 0});
}

void FaultCheck(benchmark::State& state) {
  FaultRegistry faults;
  addOtherRules(faults, state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(faults.check("IDirectDrawSurface7::Blt", "primary"));
}
BENCHMARK(FaultCheck)->ArgName("other_rules")->Arg(0)->Arg(20000);

// Keeps the time of the first and of the last presented frame.
class FrameClockHost : public headless::HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  void framePresented(const PresentedFrame& frame) override {
    HeadlessHost::framePresented(frame);
    auto now = std::chrono::steady_clock::now();
    if (framesPresented() == 1) first = now;
    last = now;
  }
  std::chrono::steady_clock::time_point first, last;
};

// The fault probe: a run of the demo with `rules` rules for other calls, in force from before its
// start (the runner's start-up steps); prints the wall time from its first to its last frame in
// nanoseconds.
int faultProbe(const char* rules) {
  headless::Options options;
  options.frames = kFaultRunFrames;
  options.quiet = true;
  Script script;
  for (long i = 0, n = std::atol(rules); i < n; ++i) {
    ScriptStep step;
    step.action.kind = UserAction::Kind::Fault;
    step.action.fault = {"Unused::Call" + std::to_string(i), static_cast<int32_t>(0x80004005), "",
                         0, 0};
    step.index = size_t(i);
    script.steps.push_back(std::move(step));
  }
  Machine& m = machine();
  m.reset(Profile::builtinDefault());
  FrameClockHost host(options, std::move(script));
  m.setHost(&host);
  host.applyStartupSteps();
  int code = runWinMain();
  m.setHost(nullptr);
  if (code != 0 || host.framesPresented() != kFaultRunFrames) return 1;
  std::printf(
      "%lld\n",
      static_cast<long long>(
          std::chrono::duration_cast<std::chrono::nanoseconds>(host.last - host.first).count()));
  return 0;
}

void FaultRun(benchmark::State& state) {
  const std::string rules = std::to_string(state.range(0));
  for (auto _ : state) {
    long long ns = std::atoll(runChild({selfPath(), kFaultProbeFlag, rules}).c_str());
    if (ns <= 0) {
      state.SkipWithError("the run did not complete");
      break;
    }
    state.SetIterationTime(double(ns) * 1e-9);
  }
  state.counters["frames/s"] =
      benchmark::Counter(double(kFaultRunFrames), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(FaultRun)
    ->ArgName("other_rules")
    ->Arg(0)
    ->Arg(20000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], kMemoryProbeFlag) == 0)
    return peakMemoryProbe(argv[2], argv[3]);
  if (argc == 3 && std::strcmp(argv[1], kFaultProbeFlag) == 0) return faultProbe(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
