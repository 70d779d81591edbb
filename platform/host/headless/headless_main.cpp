// kestrovaHeadlessMain: a program on the headless runner. Reads the runner's options, answers
// --help and --version in the program's name, and runs the program's WinMain on the headless
// host (headless_host.h).
#include <kestrova_host.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../d3d/registration.h"
#include "../common/interruption.h"
#include "../common/program_name.h"
#include "../common/program_text.h"
#include "../common/runner_options.h"
#include "../common/standard_descriptors.h"
#include "headless_host.h"
#include "runner_message.h"

namespace {

// What the runner does, for any program: the part of --help under the program's summary.
const char kOptionsHelp[] =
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
    "An option's value follows it, or is joined to it with '=' (--frames=90).\n"
    "\n"
    "Exit status is the program's own, except for the runner's own codes:\n"
    "  2  an option, the profile or the script is refused, or an output cannot be\n"
    "     opened: the program does not run and nothing is written\n"
    "  3  the program did not end after its window was closed\n"
    "  4  the log, a capture or the standard output could not be written (said\n"
    "     once, with the reason)\n"
    "  128+N  ended by signal N (130 SIGINT, 143 SIGTERM, 129 SIGHUP): the frame\n"
    "     under way was finished and the outputs put in place\n";

// An option the runner refuses: one line that says why, one that says where to look, as the
// usual command-line tools do.
[[noreturn]] void usageError(const KestrovaProgram& program, const std::string& message) {
  kestrova::headless::say(message);
  std::fprintf(stderr, "Try '%s --help' for more information.\n", program.name);
  std::exit(kestrova::kExitRefused);
}

// Help and version text: a failed write is an output that could not be written.
int printAndExit(const std::string& text) {
  std::string error;
  if (kestrova::writeStandardOutput(text, &error)) return 0;
  kestrova::headless::say(error);
  return kestrova::kExitOutputFailed;
}

}  // namespace

int kestrovaHeadlessMain(int argc, char** argv, const KestrovaProgram& program) {
  // Before anything is opened: a closed standard descriptor would be taken by the first file.
  kestrova::openClosedStandardDescriptors();
  kestrova::catchInterruptions();
  kestrova::d3d::registerWithDirectDraw();
  kestrova::setProgramName(program.name);

  kestrova::headless::Options options;
  std::vector<kestrova::GivenOption> given;
  std::string refused;
  if (!kestrova::readCommandLine(kestrova::runnerOptions(),
                                 std::vector<std::string>(argv + 1, argv + argc), &given, &refused))
    usageError(program, refused);
  for (const kestrova::GivenOption& g : given) {
    const kestrova::OptionValue& value = g.value;
    const std::string opt = g.option->name;
    if (opt == "--frames") {
      options.frames = static_cast<uint32_t>(value.number);
    } else if (opt == "--step-ms") {
      options.stepMs = static_cast<uint32_t>(value.number);
    } else if (opt == "--capture") {
      options.captureDir = value.text;
    } else if (opt == "--capture-at") {
      options.captureAt = value.frames;
    } else if (opt == "--machine") {
      options.machineFile = value.text;
    } else if (opt == "--script") {
      options.scriptFile = value.text;
    } else if (opt == "--log") {
      options.logFile = value.text;
    } else if (opt == "--clock-start") {
      options.clockStart = static_cast<uint32_t>(value.number);
    } else if (opt == "--realtime") {
      options.realtime = true;
    } else if (opt == "--quiet") {
      options.quiet = true;
    } else if (opt == "--help") {
      return printAndExit(kestrova::helpText(program, kOptionsHelp));
    } else if (opt == "--version") {
      return printAndExit(kestrova::versionText(program));
    }
  }
  if (!options.captureAt.empty() && options.captureDir.empty())
    usageError(program, "--capture-at needs --capture DIR");
  // On the virtual clock a step of 0 would stop time while the program draws: timed steps would
  // never come.
  if (options.stepMs == 0 && !options.realtime)
    usageError(program,
               "--step-ms: expected milliseconds from 1 to 60000 (0 only with --realtime)");

  static char commandLine[] = "";
  auto* winMain = program.winMain;
  return kestrova::headless::run(options, [winMain] {
    return winMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
  });
}
