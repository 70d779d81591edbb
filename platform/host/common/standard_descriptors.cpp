/*
 * Fills closed standard descriptors with /dev/null, and prints a text while reporting whether it
 * really got out.
 */
#include "standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kestrova {

void openClosedStandardDescriptors() {
  // Going upwards fills the lower gaps first, so open returns fd itself.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    // The lowest free descriptor is the closed one.
    int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

bool writeStandardOutput(const std::string& text, std::string* error) {
  // Cleared so that an older error is not given as the reason.
  errno = 0;
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    *error = std::string("standard output: cannot be written (") +
             std::strerror(errno ? errno : EIO) + ")";
    return false;
  }
  return true;
}

}  // namespace kestrova
