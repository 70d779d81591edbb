#include "output_checks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "../../machine/temporary_files.h"
#include "../common/same_file.h"

namespace kestrova::headless {

namespace fs = std::filesystem;

namespace {

// The path with every link and "..", as far as it exists, resolved.
fs::path resolved(const std::string& path) {
  std::error_code ec;
  fs::path out = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? fs::path(path).lexically_normal() : out;
}

// Whether `inner` is `outer` or lies below it.
bool within(const fs::path& inner, const fs::path& outer) {
  auto [end, at] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  return end == outer.end();
}

// "frame-" digits ".png": a name the run writes pictures under.
bool captureName(const std::string& name) {
  const std::string head = "frame-", tail = ".png";
  if (name.size() <= head.size() + tail.size() || name.rfind(head, 0) != 0 ||
      name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  for (size_t i = head.size(); i < name.size() - tail.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

}  // namespace

std::string outputCollision(const Options& options) {
  struct Named {
    const char* option;
    const std::string* path;
  };
  const Named inputs[] = {{"--machine", &options.machineFile}, {"--script", &options.scriptFile}};
  if (!options.logFile.empty()) {
    for (const Named& input : inputs)
      if (!input.path->empty() && sameFile(options.logFile, *input.path))
        return "--log " + options.logFile + ": is the same file as " + input.option + " " +
               *input.path;
  }
  if (options.captureDir.empty()) return {};
  const fs::path folder = resolved(options.captureDir);
  if (!options.logFile.empty()) {
    fs::path log = resolved(options.logFile);
    if (log == folder)
      return "--log " + options.logFile + ": is the --capture folder " + options.captureDir;
    if (within(log, folder))
      return "--log " + options.logFile + ": is inside the --capture folder " + options.captureDir;
  }
  // A picture's name that already holds an input or the log (a link, a second hard link): the
  // run would replace it. Each name in the folder is looked at once, however many there are.
  struct Known {
    const Named* named;
    struct stat info;
  };
  const Named others[] = {inputs[0], inputs[1], {"--log", &options.logFile}};
  std::vector<Known> known;
  for (const Named& other : others) {
    struct stat info {};
    if (!other.path->empty() && ::stat(other.path->c_str(), &info) == 0)
      known.push_back({&other, info});
  }
  std::error_code ec;
  for (fs::directory_iterator it(options.captureDir, ec), end; !known.empty() && !ec && it != end;
       it.increment(ec)) {
    struct stat info {};
    if (!captureName(it->path().filename().string()) || ::stat(it->path().c_str(), &info) != 0)
      continue;
    for (const Known& k : known)
      if (k.info.st_dev == info.st_dev && k.info.st_ino == info.st_ino)
        return "--capture " + options.captureDir + ": " + it->path().string() +
               " is the same file as " + k.named->option + " " + *k.named->path;
  }
  return {};
}

bool prepareCaptureFolder(const std::string& folder, std::string* error) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!ec && !fs::is_directory(folder, ec) && !ec)
    ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) {
    *error = folder + ": cannot create the capture folder (" + ec.message() + ")";
    return false;
  }
  // A folder that takes no files is found now, not after the whole run.
  std::string probe;
  int fd = createTemporaryFile((fs::path(folder) / "frame-00000.png").string(), 0600, &probe);
  if (fd < 0) {
    *error = folder + ": cannot write into the capture folder (" + std::strerror(errno) + ")";
    return false;
  }
  ::close(fd);
  removeTemporaryFile(probe);
  return true;
}

}  // namespace kestrova::headless
