// kestrova-headless: the program on the headless host.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "headless_host.h"
#include "kestrova_version.h"

namespace {

const char kUsage[] =
    "Usage: kestrova-headless [OPTION]...\n"
    "Run the Kestrova demo without a screen, on a virtual clock, with scripted input.\n"
    "\n"
    "      --frames N         close the window after N presented frames (default 300)\n"
    "      --step-ms MS       virtual clock step per presented frame (default 16)\n"
    "      --capture DIR      write frame-NNNNN.png pictures of what the screen shows\n"
    "                           into DIR\n"
    "      --capture-at LIST  capture only these frames, e.g. 1,150,300 (with --capture)\n"
    "      --machine FILE     run on the machine the profile FILE (JSON) describes;\n"
    "                           default: the built-in machine\n"
    "      --script FILE      timed user actions and faults (JSON)\n"
    "      --log FILE         write the event log to FILE as JSON lines\n"
    "      --clock-start MS   timeGetTime at the start of the run (default 0)\n"
    "      --realtime         run the clock in real time\n"
    "      --quiet            print no summary line\n"
    "  -h, --help             display this help and exit\n"
    "      --version          output version information and exit\n"
    "\n"
    "Exit status is the program's own; 2 if an option, the profile or the script is\n"
    "refused.\n"
    "\n"
    "See kestrova-headless(1) for the script and profile formats and examples.\n";

bool parseNumber(const char* text, uint64_t max, uint64_t* out) {
  if (!text || !*text) return false;
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(text, &end, 10);
  if (errno || *end || text[0] == '-' || v > max) return false;
  *out = v;
  return true;
}

[[noreturn]] void usageError(const std::string& message) {
  std::fprintf(stderr, "kestrova-headless: %s\n%s", message.c_str(), kUsage);
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  kestrova::headless::Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) usageError(arg + " needs a value");
      return argv[++i];
    };
    uint64_t n = 0;
    if (arg == "--frames") {
      if (!parseNumber(value(), 100000000, &n)) usageError("--frames: expected a number of frames");
      options.frames = static_cast<uint32_t>(n);
    } else if (arg == "--step-ms") {
      if (!parseNumber(value(), 60000, &n))
        usageError("--step-ms: expected milliseconds from 0 to 60000");
      options.stepMs = static_cast<uint32_t>(n);
    } else if (arg == "--capture") {
      options.captureDir = value();
    } else if (arg == "--capture-at") {
      std::string list = value();
      size_t start = 0;
      while (start <= list.size()) {
        size_t comma = list.find(',', start);
        std::string item =
            list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!parseNumber(item.c_str(), 100000000, &n) || n == 0)
          usageError("--capture-at: expected frame numbers from 1 up, separated by commas, got \"" +
                     item + "\"");
        options.captureAt.push_back(static_cast<uint32_t>(n));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else if (arg == "--machine") {
      options.machineFile = value();
    } else if (arg == "--script") {
      options.scriptFile = value();
    } else if (arg == "--log") {
      options.logFile = value();
    } else if (arg == "--clock-start") {
      if (!parseNumber(value(), 0xFFFFFFFFull, &n))
        usageError("--clock-start: expected milliseconds from 0 to 4294967295");
      options.clockStart = static_cast<uint32_t>(n);
    } else if (arg == "--realtime") {
      options.realtime = true;
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("kestrova-headless (Kestrova) %s\n%s", kestrova::kVersion,
                  kestrova::kVersionNotice);
      return 0;
    } else {
      usageError("unknown option " + arg);
    }
  }
  if (!options.captureAt.empty() && options.captureDir.empty())
    usageError("--capture-at needs --capture DIR");

  static char commandLine[] = "";
  return kestrova::headless::run(options, [] {
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
  });
}
