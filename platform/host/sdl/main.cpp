// kestrova: the program as a user runs it, in a window on the user's screen.
//
//   kestrova [--machine FILE] [--log FILE] [--help] [--version]
//
// Sets up the machine (the built-in one or a profile, its desktop the size of the real screen,
// the clock in real time), installs the interactive host and runs the program; the exit code is
// the program's. Without a display it says so in one line and exits with 1: the headless runner
// is the way to run the program there.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "../../machine/machine.h"
#include "kestrova_version.h"
#include "sdl_host.h"

namespace {

const char kUsage[] =
    "Usage: kestrova [OPTION]...\n"
    "Run the Kestrova demo in a window on the desktop.\n"
    "\n"
    "      --machine FILE    run on the machine the profile FILE (JSON) describes;\n"
    "                          default: the built-in machine\n"
    "      --log FILE        write the event log to FILE as JSON lines\n"
    "  -h, --help            display this help and exit\n"
    "      --version         output version information and exit\n"
    "\n"
    "Exit status is the program's own; 1 if there is no display (kestrova-headless\n"
    "runs the program without one), 2 if an option or the profile is refused.\n"
    "\n"
    "See kestrova(1) for the keys, the files and examples.\n";

}  // namespace

int main(int argc, char** argv) {
  std::string machineFile, logFile;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--machine") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "kestrova: --machine needs a value\n%s", kUsage);
        return 2;
      }
      machineFile = argv[++i];
    } else if (arg == "--log") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "kestrova: --log needs a value\n%s", kUsage);
        return 2;
      }
      logFile = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("kestrova (Kestrova) %s\n%s", kestrova::kVersion, kestrova::kVersionNotice);
      return 0;
    } else {
      std::fprintf(stderr, "kestrova: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }

  kestrova::Profile profile;
  try {
    profile = machineFile.empty() ? kestrova::Profile::builtinDefault()
                                  : kestrova::Profile::fromFile(machineFile);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestrova: %s\n", e.what());
    return 2;
  }

  kestrova::sdl::SdlHost host;
  std::string error;
  if (!host.open(&error)) {
    std::fprintf(stderr,
                 "kestrova: no display (%s); use kestrova-headless, or scripts/run, which runs it "
                 "when there is no display\n",
                 error.c_str());
    return 1;
  }

  kestrova::Machine& m = kestrova::machine();
  m.reset(std::move(profile));
  // The desktop is the real screen's size; its depth stays the profile's (a profile may ask for
  // an 8-bit desktop, say).
  uint32_t screenBpp = 0;
  host.screenSize(&m.profile.desktop.width, &m.profile.desktop.height, &screenBpp);
  m.clock.useRealTime(true);
  if (!logFile.empty()) {
    if (!m.log.openFile(logFile)) {
      std::fprintf(stderr, "kestrova: %s: cannot be written\n", logFile.c_str());
      return 2;
    }
  }
  m.setHost(&host);

  static char commandLine[] = "";
  int code = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);

  m.log.add({{"event", "exit"}, {"code", code}});
  m.setHost(nullptr);
  m.log.closeFile();
  host.close();
  return code;
}
