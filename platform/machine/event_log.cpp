/*
 * Sends events to memory or, while a file is attached, out as JSON lines. openFile() chooses
 * between writing directly and writing a temporary file, and closeFile() renames the temporary one
 * into place. The first error passed to failed() stops further writes and prevents that rename.
 * The query methods see only events held in memory.
 */
#include "event_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace kestrova {

EventLog::~EventLog() {
  closeFile();
}

void EventLog::add(nlohmann::json event) {
  if (!file_) {
    events_.push_back(std::move(event));
    return;
  }
  // After a failure, events are dropped rather than kept in memory, since the file is still
  // attached.
  if (!writeError_.empty()) return;
  // Invalid UTF-8 is replaced; by default dump() would throw on it.
  std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  line += '\n';
  errno = 0;
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0)
    failed(std::string("cannot be written (") + std::strerror(errno ? errno : EIO) + ")");
}

std::vector<nlohmann::json> EventLog::ofKind(std::string_view kind) const {
  std::vector<nlohmann::json> out;
  for (const auto& e : events_)
    if (e.value("event", "") == kind) out.push_back(e);
  return out;
}

size_t EventLog::count(std::string_view kind) const {
  size_t n = 0;
  for (const auto& e : events_)
    if (e.value("event", "") == kind) ++n;
  return n;
}

std::vector<std::string> EventLog::noteIds() const {
  std::vector<std::string> ids;
  for (const auto& e : events_)
    if (e.value("event", "") == "note") ids.push_back(e.value("id", ""));
  return ids;
}

std::string EventLog::debugOutput() const {
  std::string out;
  for (const auto& e : events_)
    if (e.value("event", "") == "debug") out += e.value("text", "");
  return out;
}

void EventLog::clear() {
  events_.clear();
}

void EventLog::failed(const std::string& what) {
  if (writeError_.empty()) writeError_ = path_ + ": " + what;
}

bool EventLog::openFile(const std::string& path, std::string* error) {
  // The previous log is finished first. Its error is cleared next, so a caller who needs that
  // result calls closeFile() beforehand.
  closeFile();
  writeError_.clear();
  path_ = path;
  targetPath_.clear();
  tempPath_.clear();
  auto refuse = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };

  struct stat info {};
  bool exists = ::stat(path.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) return refuse("is a directory");
  if (exists && !S_ISREG(info.st_mode)) {
    // A device or a pipe: there is nothing to keep whole, and nothing to rename.
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) return refuse(std::string("cannot be written (") + std::strerror(errno) + ")");
    return true;
  }

  // A file its owner made read-only is not replaced behind its back.
  if (exists && ::access(path.c_str(), W_OK) != 0)
    return refuse(std::string("cannot be written (") + std::strerror(errno) + ")");

  // Beside the file itself, so that the rename stays on its file system; through a symbolic
  // link, beside the file it names, which keeps the link.
  std::string target = path;
  struct stat link {};
  if (exists && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) target = resolved;
  }
  std::string temp = target + ".tmp-XXXXXX";
  // mkstemp fills in the X's in place and creates the file for its owner alone, hence the mode set
  // below.
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return refuse(std::string("cannot be written (") + std::strerror(errno) + ")");
  // The permissions the file has, or would have if it were created.
  mode_t mode = 0;
  if (exists) {
    mode = info.st_mode & 07777;
  } else {
    // The mask can be read only by setting it, so it is put back at once. With mask 022 the mode
    // becomes 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  file_ = ::fdopen(fd, "w");
  if (!file_) {
    // Saved because close and unlink may overwrite errno.
    int e = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return refuse(std::string("cannot be written (") + std::strerror(e) + ")");
  }
  // Recorded only once the stream exists, so a refused open leaves closeFile() nothing to rename.
  targetPath_ = target;
  tempPath_ = temp;
  return true;
}

bool EventLog::closeFile() {
  // A repeated close renames nothing and reports the earlier outcome again.
  if (!file_) return writeError_.empty();
  errno = 0;
  bool flushed = std::fflush(file_) == 0;
  // Saved before fclose, which must run even after a failed flush to release the stream and can
  // change errno.
  int flushError = errno;
  bool closed = std::fclose(file_) == 0;
  int closeError = errno;
  file_ = nullptr;
  if (!flushed || !closed)
    failed(std::string("cannot be written (") +
           std::strerror(!flushed && flushError ? flushError
                         : closeError           ? closeError
                                                : EIO) +
           ")");
  if (!tempPath_.empty()) {
    // Renaming comes after the close, when all bytes have been handed to the system; an earlier
    // write error skips it.
    if (writeError_.empty() && ::rename(tempPath_.c_str(), targetPath_.c_str()) != 0)
      failed(std::string("cannot be put in place (") + std::strerror(errno) + ")");
    if (!writeError_.empty()) ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
  return writeError_.empty();
}

// A file written directly has no temporary one, so what was already written to it stays.
void EventLog::discardFile() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
}

}  // namespace kestrova
