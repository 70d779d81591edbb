/*
 * Starts a program with its standard streams redirected at spawn time and gathers its result once
 * it ends. The constructor makes two temporary files and points the child's output and error at
 * them; wait() reaps the process and reads them back, and the destructor deletes them. A failed
 * start is kept as text and handed out by wait().
 */
#include "spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace reliability {

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A temporary file for one of the child's outputs, removed after it was read.
std::string tempPath(const char* what) {
  std::string pattern = std::string(P_tmpdir) + "/kestrova-spawn-" + what + "-XXXXXX";
  // mkstemp creates the file and fills in the X's in place; it must exist already because the
  // child's open has no O_CREAT.
  int fd = mkstemp(pattern.data());
  if (fd >= 0) close(fd);
  return pattern;
}

}  // namespace

Child::Child(const std::vector<std::string>& argv, const SpawnOptions& options) {
  outPath_ = tempPath("out");
  errPath_ = tempPath("err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (options.closeStdout)
    posix_spawn_file_actions_addclose(&actions, 1);
  else
    posix_spawn_file_actions_addopen(
        &actions, 1, options.stdoutPath.empty() ? outPath_.c_str() : options.stdoutPath.c_str(),
        O_WRONLY | O_TRUNC, 0);
  if (options.closeStderr)
    posix_spawn_file_actions_addclose(&actions, 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_TRUNC, 0);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  // An ignored signal stays ignored across exec, so without this reset a test run under nohup
  // would pass on its ignored SIGHUP.
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The error comes back as the return value, not through errno; args[0] is used as a path, with
  // no PATH search.
  int rc = posix_spawn(&pid_, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    pid_ = -1;
    failed_ = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
  }
}

Child::~Child() {
  if (started() && !waited_) {
    ::kill(pid_, SIGKILL);
    // Reaps the killed child, so no zombie remains.
    wait();
  }
  std::remove(outPath_.c_str());
  std::remove(errPath_.c_str());
}

void Child::signal(int sig) const {
  if (started()) ::kill(pid_, sig);
}

Outcome Child::wait() {
  Outcome outcome;
  outcome.failed = failed_;
  // A second call gets the defaults, exit code -1 and empty texts.
  if (!started() || waited_) return outcome;
  waited_ = true;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by SIGTERM gives signal 15 and leaves exitCode at -1.
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  // Stays empty when the output was closed or sent to stdoutPath.
  outcome.out = readFile(outPath_);
  outcome.err = readFile(errPath_);
  return outcome;
}

Outcome spawnProgram(const std::vector<std::string>& argv) {
  return Child(argv).wait();
}

}  // namespace reliability
