// Runs a program as a child process and collects what it wrote and how it ended. Used to drive the
// kestrova-headless binary the way a user or a script would, bad files and options included.
//
//   Outcome out = spawnProgram({KESTROVA_BINARY_DIR "/bin/kestrova-headless", "--frames", "x"});
//   EXPECT_EQ(out.exitCode, 2);
//
// Standard input is /dev/null; standard output and error are kept apart. No time limit: CTest's
// per-test timeout covers a program that hangs.
#pragma once

#include <string>
#include <vector>

namespace reliability {

struct Outcome {
  int exitCode = -1;   // the exit status when the program exited, else -1
  int signal = 0;      // the signal that ended it, else 0
  std::string out;     // standard output
  std::string err;     // standard error
  std::string failed;  // why the program could not be started, else empty
};

Outcome spawnProgram(const std::vector<std::string>& argv);

}  // namespace reliability
