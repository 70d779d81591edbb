// The machine's event log: one sink for everything a test or a user may want to see afterwards.
//
// Each event is a JSON object with an "event" member naming its kind and exactly the members the
// kind lists in the table of kinds (event_kinds.h: messagebox, debug, window, menu, displaymode,
// note, frame, presentation, exit, interrupted). Anything else is refused: not logged, with a
// line on standard error, so the log holds only what the table describes.
//
// Without a file the events are kept in memory, where tests read them. With a file attached
// (--log) every event is written at once as one JSON line, flushed in order, and nothing is kept
// in memory, so a log costs the same memory however long the run. A regular file (or the regular
// file a symbolic link names) is written as a temporary file in its folder and renamed into place
// when the log is closed, so a run that is interrupted, or whose writes fail, leaves the file that
// was there before whole. A link that leads nowhere is refused. Other files (a device, a pipe,
// the standard output or error under any name) are written directly as a stream. The first
// failed write is kept, with the system's reason; writing stops there.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace kestrova {

class EventLog {
 public:
  ~EventLog();

  // False when the event is refused (see above). A failed write of the file is not a refusal: it
  // shows in writeError().
  bool add(nlohmann::json event);
  const std::vector<nlohmann::json>& events() const { return events_; }
  std::vector<nlohmann::json> ofKind(std::string_view kind) const;
  size_t count(std::string_view kind) const;
  // The ids of the notes so far, in order.
  std::vector<std::string> noteIds() const;
  // Every debug text written so far, joined in order.
  std::string debugOutput() const;

  void clear();

  // Attaches a file; false, with the system's reason in `error`, when it cannot be written.
  bool openFile(const std::string& path, std::string* error = nullptr);
  // Writes what is left and puts the file in place. False when a write or the renaming failed:
  // the temporary file is then removed and writeError() says why.
  bool closeFile();
  // Detaches the file without putting it in place (the run did not start after all).
  void discardFile();
  bool fileOpen() const { return file_ != nullptr; }
  // "path: reason" of the first failure to write the file, or empty.
  const std::string& writeError() const { return writeError_; }

  // Frames are recorded only when asked (a log file or a test), so that an unobserved frame costs
  // nothing.
  bool recordFrames = false;

 private:
  void failed(const std::string& what);

  std::vector<nlohmann::json> events_;
  std::FILE* file_ = nullptr;
  std::string path_;        // the file as it was named, for messages
  std::string targetPath_;  // the file the temporary one becomes (through a link: its target)
  std::string tempPath_;    // what is written until closeFile(); empty when written directly
  std::string writeError_;
};

}  // namespace kestrova
