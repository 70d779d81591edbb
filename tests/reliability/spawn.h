// Runs a program as a child process and collects what it wrote and how it ended. Used to drive the
// kestrova-headless binary the way a user or a script would, bad files and options included.
//
//   Outcome out = spawnProgram({KESTROVA_BINARY_DIR "/bin/kestrova-headless", "--frames", "x"});
//   EXPECT_EQ(out.exitCode, 2);
//
// Standard input is /dev/null; standard output and error are kept apart, each in a temporary
// file, unless the options close one or send the output elsewhere. The child starts with INT,
// TERM and HUP as a terminal's user has them, whatever the test inherited. No time limit:
// CTest's per-test timeout covers a program that hangs.
#pragma once

#include <sys/types.h>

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

struct SpawnOptions {
  bool closeStdout = false;
  bool closeStderr = false;
  std::string stdoutPath;  // standard output goes there (/dev/full, say) instead
};

// A child that runs while the test acts on it (signals it, starts another beside it).
class Child {
 public:
  Child(const std::vector<std::string>& argv, const SpawnOptions& options = {});
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  void signal(int sig) const;
  // Waits for the end and collects what it wrote (once).
  Outcome wait();

 private:
  pid_t pid_ = -1;
  bool waited_ = false;
  std::string outPath_, errPath_, failed_;
};

Outcome spawnProgram(const std::vector<std::string>& argv);

}  // namespace reliability
