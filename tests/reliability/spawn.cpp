/*
 * Sends the child's two output streams to temporary files, waits for it to end, then reads the
 * files back into the outcome and removes them. Files, unlike pipes, need no draining while the
 * child runs.
 */
#include "spawn.h"

#include <fcntl.h>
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
  int fd = mkstemp(pattern.data());
  // mkstemp has already created the file, so the name is enough for the child to open it later.
  if (fd >= 0) close(fd);
  return pattern;
}

}  // namespace

Outcome spawnProgram(const std::vector<std::string>& argv) {
  Outcome outcome;
  std::string outPath = tempPath("out"), errPath = tempPath("err");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_TRUNC, 0);

  std::vector<char*> args;
  // The pointers borrow argv's strings, which must stay unchanged until the spawn returns.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  pid_t pid = 0;
  // The path is used as given, without a PATH search; errors come back in rc, not errno.
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    outcome.failed = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
  } else {
    int status = 0;
    // A signal handled by the parent can interrupt the wait, so it is retried.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Exit status 2 gives exitCode 2, signal 0; death by SIGKILL gives -1 and 9.
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    outcome.out = readFile(outPath);
    outcome.err = readFile(errPath);
  }
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return outcome;
}

}  // namespace reliability
