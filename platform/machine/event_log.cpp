#include "event_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "event_kinds.h"
#include "temporary_files.h"

namespace kestrova {

namespace {

// Whether `info` is the file one of the standard descriptors is open on (/dev/stdout,
// /proc/self/fd/2, a link to them): such a path is the stream the caller set up, written at its
// own position, never truncated or replaced.
int standardDescriptorOf(const struct stat& info) {
  for (int fd = 1; fd <= 2; ++fd) {
    struct stat open {};
    if (::fstat(fd, &open) == 0 && open.st_dev == info.st_dev && open.st_ino == info.st_ino)
      return fd;
  }
  return -1;
}

std::string why(int e) {
  return std::string("cannot be written (") + std::strerror(e ? e : EIO) + ")";
}

// Why `event` is not one the table of kinds describes, or empty when it is.
std::string refusal(const nlohmann::json& event) {
  if (!event.is_object()) return "an event that is not a JSON object";
  auto name = event.find("event");
  if (name == event.end() || !name->is_string())
    return "an event without an \"event\" member naming its kind";
  const std::string& kindName = name->get_ref<const std::string&>();
  const EventKind* kind = findEventKind(kindName);
  if (!kind) return "an event of no known kind (\"" + kindName + "\")";
  size_t listed = 0;
  for (std::string_view members = kind->members; !members.empty();) {
    size_t end = members.find(' ');
    std::string member(members.substr(0, end));
    members = end == std::string_view::npos ? std::string_view() : members.substr(end + 1);
    if (!event.contains(member))
      return "a \"" + kindName + "\" event without its member \"" + member + "\"";
    ++listed;
  }
  if (event.size() != listed + 1)
    return "a \"" + kindName + "\" event with a member its kind does not list";
  return {};
}

}  // namespace

EventLog::~EventLog() {
  closeFile();
}

bool EventLog::add(nlohmann::json event) {
  if (std::string why = refusal(event); !why.empty()) {
    std::fprintf(stderr, "platform: event log: %s; not logged\n", why.c_str());
    return false;
  }
  if (!file_) {
    events_.push_back(std::move(event));
    return true;
  }
  if (!writeError_.empty()) return true;
  std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  line += '\n';
  errno = 0;
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0)
    failed(why(errno));
  return true;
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
  closeFile();
  writeError_.clear();
  path_ = path;
  targetPath_.clear();
  tempPath_.clear();
  auto refuse = [&](const std::string& reason) {
    if (error) *error = reason;
    return false;
  };

  struct stat link {};
  bool named = ::lstat(path.c_str(), &link) == 0;
  if (!named && errno != ENOENT) return refuse(why(errno));
  struct stat info {};
  bool exists = named && ::stat(path.c_str(), &info) == 0;
  if (named && !exists) {
    // A link that leads nowhere (or round in a loop): writing through it would make a file
    // somewhere the user did not name, replacing it would lose the link.
    if (errno == ENOENT) return refuse("is a link to a file that does not exist");
    return refuse(why(errno));
  }
  if (exists && S_ISDIR(info.st_mode)) return refuse("is a directory");
  if (exists && !S_ISREG(info.st_mode)) {
    // A device, a pipe, a terminal: there is nothing to keep whole, and nothing to rename.
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) return refuse(why(errno));
    return true;
  }
  if (exists) {
    if (int fd = standardDescriptorOf(info); fd >= 0) {
      int copy = ::dup(fd);
      file_ = copy >= 0 ? ::fdopen(copy, "w") : nullptr;
      if (!file_) {
        int e = errno;
        if (copy >= 0) ::close(copy);
        return refuse(why(e));
      }
      return true;
    }
    // A file its owner made read-only is not replaced behind its back.
    if (::access(path.c_str(), W_OK) != 0) return refuse(why(errno));
  }

  // Beside the file itself, so that the rename stays on its file system; through a symbolic
  // link, beside the file it names, which keeps the link.
  std::string target = path;
  if (exists && S_ISLNK(link.st_mode)) {
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return refuse(why(errno));
    target = resolved;
  }
  std::string temp;
  int fd = createTemporaryFile(target, exists ? (info.st_mode & 07777) : newFileMode(), &temp);
  if (fd < 0) return refuse(why(errno));
  file_ = ::fdopen(fd, "w");
  if (!file_) {
    int e = errno;
    ::close(fd);
    removeTemporaryFile(temp);
    return refuse(why(e));
  }
  targetPath_ = target;
  tempPath_ = temp;
  return true;
}

bool EventLog::closeFile() {
  if (!file_) return writeError_.empty();
  errno = 0;
  bool flushed = std::fflush(file_) == 0;
  int flushError = errno;
  bool closed = std::fclose(file_) == 0;
  int closeError = errno;
  file_ = nullptr;
  if (!flushed || !closed) failed(why(!flushed && flushError ? flushError : closeError));
  if (!tempPath_.empty()) {
    if (!writeError_.empty())
      removeTemporaryFile(tempPath_);
    else if (!renameTemporaryFile(tempPath_, targetPath_))
      failed(std::string("cannot be put in place (") + std::strerror(errno) + ")");
    tempPath_.clear();
  }
  return writeError_.empty();
}

void EventLog::discardFile() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
  if (!tempPath_.empty()) removeTemporaryFile(tempPath_);
  tempPath_.clear();
}

}  // namespace kestrova
