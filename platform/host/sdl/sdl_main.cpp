// kestrovaSdlMain: a program in a window on the user's screen.
//
// Sets up the machine (the built-in one or a profile, its desktop the size of the real screen,
// the clock in real time), installs the interactive host and runs the program's WinMain; the exit
// code is the program's. Without a display it says so in one line and exits with 1: the headless
// runner is the way to run the program there.
#include <kestrova_host.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../../d3d/registration.h"
#include "../../machine/machine.h"
#include "../common/exit_codes.h"
#include "../common/interruption.h"
#include "../common/program_name.h"
#include "../common/program_text.h"
#include "../common/same_file.h"
#include "../common/standard_descriptors.h"
#include "sdl_host.h"

namespace {

// What the window host does, for any program: its options, then its exit status, which names the
// program's headless counterpart when it has one.
const char kOptionsHelp[] =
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
    "\n";
static_assert(kestrova::kExitNoDisplay == 1 && kestrova::kExitRefused == 2 &&
                  kestrova::kExitOutputFailed == 4,
              "the exit status the help text gives");

std::string hostHelp(const KestrovaProgram& program) {
  std::string noDisplay = "1 if there is no display";
  if (program.headlessName && *program.headlessName)
    noDisplay += std::string(" (") + program.headlessName + " runs the program without one)";
  return kOptionsHelp +
         kestrova::filled("Exit status is the program's own; " + noDisplay +
                          ", 2 if an option or the profile is refused, 4 if the log or the "
                          "standard output could not be written (said once, with the reason).");
}

// A message of the host on standard error, after the program's name.
void say(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", kestrova::programName(kestrova::sdl::kWindowHostName).c_str(),
               text.c_str());
}

// Help and version text: a failed write is an output that could not be written.
int printAndExit(const std::string& text) {
  std::string error;
  if (kestrova::writeStandardOutput(text, &error)) return 0;
  say(error);
  return kestrova::kExitOutputFailed;
}

}  // namespace

int kestrovaSdlMain(int argc, char** argv, const KestrovaProgram& program) {
  // Before anything is opened: a closed standard descriptor would be taken by the first file.
  kestrova::openClosedStandardDescriptors();
  // All three signals close the window between two frames, and the log is finished.
  kestrova::catchInterruptions();
  kestrova::d3d::registerWithDirectDraw();
  kestrova::setProgramName(program.name);

  kestrova::sdl::CommandLine line;
  std::string refused;
  if (!kestrova::sdl::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), &line,
                                       &refused)) {
    say(refused);
    std::fprintf(stderr, "Try '%s --help' for more information.\n", program.name);
    return kestrova::kExitRefused;
  }
  if (line.help) return printAndExit(kestrova::helpText(program, hostHelp(program).c_str()));
  if (line.version) return printAndExit(kestrova::versionText(program));
  const std::string& machineFile = line.machineFile;
  const std::string& logFile = line.logFile;

  // The log must not take the place of the profile, whatever path names it.
  if (!logFile.empty() && !machineFile.empty() && kestrova::sameFile(logFile, machineFile)) {
    say("--log " + logFile + ": is the same file as --machine " + machineFile);
    return kestrova::kExitRefused;
  }
  kestrova::Profile profile;
  try {
    profile = machineFile.empty() ? kestrova::Profile::builtinDefault()
                                  : kestrova::Profile::fromFile(machineFile);
  } catch (const std::exception& e) {
    say(e.what());
    return kestrova::kExitRefused;
  }

  kestrova::sdl::SdlHost host;
  std::string error;
  if (!host.open(&error, line.host)) {
    std::string message = "no display (" + error + ")";
    if (program.headlessName && *program.headlessName)
      message += std::string("; ") + program.headlessName + " runs the program without one";
    say(message);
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
      say(logFile + ": " + (why.empty() ? "cannot be written" : why));
      return kestrova::kExitRefused;
    }
    m.log.recordFrames = true;
  }
  m.setHost(&host);

  static char commandLine[] = "";
  int code = program.winMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);

  m.setHost(nullptr);
  host.close();  // logs what presenting cost
  m.log.add({{"event", "exit"}, {"code", code}});
  const int signal = kestrova::interruptSignal();
  if (signal)
    m.log.add({{"event", "interrupted"},
               {"signal", kestrova::interruptSignalName(signal)},
               {"code", kestrova::interruptedExitCode(signal)}});
  if (!m.log.closeFile()) {
    say(m.log.writeError());
    return signal ? kestrova::interruptedExitCode(signal) : kestrova::kExitOutputFailed;
  }
  return signal ? kestrova::interruptedExitCode(signal) : code;
}
