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
    "Run the Kestrova demo without a screen on a virtual clock, with scripted input.\n"
    "\n"
    "      --frames N         close the window after N presented frames\n"
    "                           (default 300)\n"
    "      --step-ms MS       virtual clock step per presented frame (default 16)\n"
    "      --capture DIR      write what the screen shows to DIR as frame-NNNNN.png\n"
    "      --capture-at LIST  capture only these frames, e.g. 1,150,300\n"
    "                           (with --capture)\n"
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
    "Exit status is the program's own, except for the runner's own codes:\n"
    "  2  an option, the profile or the script is refused, or an output cannot be\n"
    "     opened: the program does not run and nothing is written\n"
    "  3  the program did not end after its window was closed\n"
    "  4  the log or a capture could not be written (said once, with the reason)\n"
    "\n"
    "See kestrova-headless(1) for more and examples, kestrova-formats(5) for the\n"
    "script and profile formats.\n";

// Digits only: no sign, no blank, no base prefix, nothing after them.
bool parseNumber(const char* text, uint64_t min, uint64_t max, uint64_t* out) {
  if (!text || !*text) return false;
  uint64_t v = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + uint64_t(*p - '0');
    if (v > max) return false;
  }
  if (v < min) return false;
  *out = v;
  return true;
}

// A value from the command line, quoted for a message: escaped and cut short.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    if (out.size() > 40) {
      out += "...";
      break;
    }
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

[[noreturn]] void usageError(const std::string& message) {
  std::fprintf(stderr, "kestrova-headless: %s\n%s", message.c_str(), kUsage);
  std::exit(kestrova::headless::kExitRefused);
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
    auto nonEmpty = [&](const char* what) -> std::string {
      std::string text = value();
      if (text.empty()) usageError(arg + ": expected " + what + ", got an empty value");
      return text;
    };
    uint64_t n = 0;
    if (arg == "--frames") {
      const char* text = value();
      if (!parseNumber(text, 1, 100000000, &n))
        usageError("--frames: expected a number of frames from 1 to 100000000, got " +
                   quoted(text));
      options.frames = static_cast<uint32_t>(n);
    } else if (arg == "--step-ms") {
      const char* text = value();
      if (!parseNumber(text, 0, 60000, &n))
        usageError("--step-ms: expected milliseconds from 0 to 60000, got " + quoted(text));
      options.stepMs = static_cast<uint32_t>(n);
    } else if (arg == "--capture") {
      options.captureDir = nonEmpty("a folder");
    } else if (arg == "--capture-at") {
      std::string list = value();
      size_t start = 0;
      while (start <= list.size()) {
        size_t comma = list.find(',', start);
        std::string item =
            list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!parseNumber(item.c_str(), 1, 100000000, &n))
          usageError("--capture-at: expected frame numbers from 1 up, separated by commas, got " +
                     quoted(item));
        options.captureAt.push_back(static_cast<uint32_t>(n));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else if (arg == "--machine") {
      options.machineFile = nonEmpty("a file");
    } else if (arg == "--script") {
      options.scriptFile = nonEmpty("a file");
    } else if (arg == "--log") {
      options.logFile = nonEmpty("a file");
    } else if (arg == "--clock-start") {
      const char* text = value();
      if (!parseNumber(text, 0, 0xFFFFFFFFull, &n))
        usageError("--clock-start: expected milliseconds from 0 to 4294967295, got " +
                   quoted(text));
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
  // On the virtual clock a step of 0 would stop time while the program draws: timed steps would
  // never come.
  if (options.stepMs == 0 && !options.realtime)
    usageError("--step-ms: expected milliseconds from 1 to 60000 (0 only with --realtime)");

  static char commandLine[] = "";
  return kestrova::headless::run(options, [] {
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
  });
}
