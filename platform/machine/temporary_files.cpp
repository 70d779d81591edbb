/*
 * Gives each output a uniquely named file and records its path in a static slot until a rename or
 * removal frees the slot. A slot holds its path inline, so cleanup from a signal handler needs
 * only plain memory and unlink. The table has no lock, so calls from different threads must not
 * overlap.
 */
#include "temporary_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace kestrova {

namespace {

// The log and one capture are open at once at the most; a few more slots cost little.
constexpr int kSlots = 8;

struct Slot {
  // Set only once path is complete, so a handler that sees it set can use the path.
  volatile sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};
Slot slots[kSlots];

Slot* slotFor(const std::string& path) {
  for (Slot& s : slots)
    if (s.used && std::strcmp(s.path, path.c_str()) == 0) return &s;
  return nullptr;
}

void forget(const std::string& path) {
  if (Slot* s = slotFor(path)) s->used = 0;
}

}  // namespace

unsigned newFileMode() {
  // umask can be read only by replacing it, so the second call restores it. A mask of 022 gives
  // 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

int createTemporaryFile(const std::string& finalPath, unsigned mode, std::string* tempPath) {
  std::string temp = finalPath + ".tmp-XXXXXX";
  if (temp.size() >= PATH_MAX) {
    errno = ENAMETOOLONG;
    return -1;
  }
  Slot* free = nullptr;
  for (Slot& s : slots)
    if (!s.used) {
      free = &s;
      break;
    }
  // Refused before the file exists, since a file without a slot would escape the handler's
  // cleanup.
  if (!free) {
    errno = EMFILE;
    return -1;
  }
  // No signal between making the file and remembering it, or a handler could miss it.
  sigset_t block, before;
  sigemptyset(&block);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&block, sig);
  ::sigprocmask(SIG_BLOCK, &block, &before);
  int fd = ::mkstemp(temp.data());
  int e = errno;
  if (fd >= 0) {
    std::memcpy(free->path, temp.c_str(), temp.size() + 1);
    free->used = 1;
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  errno = e;
  if (fd < 0) return -1;
  ::fchmod(fd, static_cast<mode_t>(mode));
  *tempPath = temp;
  return fd;
}

bool renameTemporaryFile(const std::string& tempPath, const std::string& finalPath) {
  if (::rename(tempPath.c_str(), finalPath.c_str()) == 0) {
    forget(tempPath);
    return true;
  }
  // Removal can overwrite errno, and the caller needs the rename's error.
  int e = errno;
  removeTemporaryFile(tempPath);
  errno = e;
  return false;
}

void removeTemporaryFile(const std::string& tempPath) {
  ::unlink(tempPath.c_str());
  // Forgotten last: a signal in between merely repeats the unlink.
  forget(tempPath);
}

void removeTemporaryFilesNow() {
  for (Slot& s : slots)
    if (s.used) {
      ::unlink(s.path);
      s.used = 0;
    }
}

}  // namespace kestrova
