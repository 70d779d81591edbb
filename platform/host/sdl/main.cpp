// kestrova: the program as a user runs it, in a window on the user's screen.
//
//   kestrova [--machine FILE] [--log FILE] [--fps-limit N] [--no-vsync] [--scale N|auto]
//            [--help] [--version]
//
// Sets up the machine (the built-in one or a profile, its desktop the size of the real screen,
// the clock in real time), installs the interactive host and runs the program; the exit code is
// the program's. Without a display it says so in one line and exits with 1: the headless runner
// is the way to run the program there.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../../machine/machine.h"
#include "../common/exit_codes.h"
#include "../common/interruption.h"
#include "../common/same_file.h"
#include "../common/standard_descriptors.h"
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
    "      --fps-limit N     show at most N frames a second (1 to 1000), in a window\n"
    "                          and in full screen\n"
    "      --no-vsync        do not hold frames to the display's refresh\n"
    "                          (full-screen flips and window blits alike)\n"
    "      --scale N         show the emulated desktop N times larger (1 to 4), or\n"
    "                          'auto' (the default) to follow the display's DPI\n"
    "  -h, --help            display this help and exit\n"
    "      --version         output version information and exit\n"
    "\n"
    "Exit status is the program's own; 1 if there is no display (kestrova-headless\n"
    "runs the program without one), 2 if an option or the profile is refused, 4 if\n"
    "the log or the standard output could not be written (said once, with the\n"
    "reason).\n"
    "\n"
    "See kestrova(1) for the keys, the files and examples.\n";
static_assert(kestrova::kExitNoDisplay == 1 && kestrova::kExitRefused == 2 &&
                  kestrova::kExitOutputFailed == 4,
              "the exit status the help text gives");

// Help and version text: a failed write is an output that could not be written.
int printAndExit(const std::string& text) {
  std::string error;
  if (kestrova::writeStandardOutput(text, &error)) return 0;
  std::fprintf(stderr, "kestrova: %s\n", error.c_str());
  return kestrova::kExitOutputFailed;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: a closed standard descriptor would be taken by the first file.
  kestrova::openClosedStandardDescriptors();
  // All three signals close the window between two frames, and the log is finished.
  kestrova::catchInterruptions();
  kestrova::sdl::CommandLine line;
  std::string refused;
  if (!kestrova::sdl::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), &line,
                                       &refused)) {
    std::fprintf(stderr, "kestrova: %s\nTry 'kestrova --help' for more information.\n",
                 refused.c_str());
    return kestrova::kExitRefused;
  }
  if (line.help) return printAndExit(kUsage);
  if (line.version)
    return printAndExit(std::string("kestrova (Kestrova) ") + kestrova::kVersion + "\n" +
                        kestrova::kVersionNotice);
  const std::string& machineFile = line.machineFile;
  const std::string& logFile = line.logFile;

  // The log must not take the place of the profile, whatever path names it.
  if (!logFile.empty() && !machineFile.empty() && kestrova::sameFile(logFile, machineFile)) {
    std::fprintf(stderr, "kestrova: --log %s: is the same file as --machine %s\n", logFile.c_str(),
                 machineFile.c_str());
    return kestrova::kExitRefused;
  }
  kestrova::Profile profile;
  try {
    profile = machineFile.empty() ? kestrova::Profile::builtinDefault()
                                  : kestrova::Profile::fromFile(machineFile);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestrova: %s\n", e.what());
    return kestrova::kExitRefused;
  }

  kestrova::sdl::SdlHost host;
  std::string error;
  if (!host.open(&error, line.host)) {
    std::fprintf(stderr,
                 "kestrova: no display (%s); kestrova-headless runs the program without one\n",
                 error.c_str());
    return kestrova::kExitNoDisplay;
  }

  kestrova::Machine& m = kestrova::machine();
  m.reset(std::move(profile));
  // The desktop is the real screen's size; its depth stays the profile's (a profile may ask for
  // an 8-bit desktop, say).
  uint32_t screenBpp = 0;
  host.screenSize(&m.profile.desktop.width, &m.profile.desktop.height, &screenBpp);
  m.clock.useRealTime(true);
  if (!logFile.empty()) {
    std::string why;
    if (!m.log.openFile(logFile, &why)) {
      // The reason comes without the file's name ("is a directory"): the message names it.
      std::fprintf(stderr, "kestrova: %s: %s\n", logFile.c_str(),
                   why.empty() ? "cannot be written" : why.c_str());
      return kestrova::kExitRefused;
    }
    m.log.recordFrames = true;
  }
  m.setHost(&host);

  static char commandLine[] = "";
  int code = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);

  m.setHost(nullptr);
  host.close();  // logs what presenting cost
  m.log.add({{"event", "exit"}, {"code", code}});
  const int signal = kestrova::interruptSignal();
  if (signal)
    m.log.add({{"event", "interrupted"},
               {"signal", kestrova::interruptSignalName(signal)},
               {"code", kestrova::interruptedExitCode(signal)}});
  if (!m.log.closeFile()) {
    std::fprintf(stderr, "kestrova: %s\n", m.log.writeError().c_str());
    return signal ? kestrova::interruptedExitCode(signal) : kestrova::kExitOutputFailed;
  }
  return signal ? kestrova::interruptedExitCode(signal) : code;
}
