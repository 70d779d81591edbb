// kestrova's command line: the machine, the log and what the user asks of the host.
//
// Use: parseCommandLine(args, &line, &error) with the arguments after the program's name. The
// options are read as the runner reads its own (runner_options.h): a value follows its option as
// the next argument or after '=' ("--scale=2"), each option at most once. False with a one-line
// reason for an unknown option, one given twice, a missing or empty value, a value given to an
// option that takes none, or a number that is not one (values are read strictly: no blanks,
// signs or trailing text).
#pragma once

#include <string>
#include <vector>

namespace kestrova::sdl {

// The window host's own program, whose name its messages begin with until an entry point names
// another (host/common/program_name.h).
inline constexpr char kWindowHostName[] = "kestrova";

// What the user asked of the host.
struct HostOptions {
  double fpsLimit = 0;  // frames a second at most, in every mode; 0: no cap
  bool vsync = true;    // a presented frame waits for the display's refresh
  int scale = 0;        // 1 to 4: the emulated desktop shown that many times larger; 0: by DPI
};

struct CommandLine {
  std::string machineFile, logFile;
  HostOptions host;
  bool help = false, version = false;
};

bool parseCommandLine(const std::vector<std::string>& args, CommandLine* line, std::string* error);

}  // namespace kestrova::sdl
