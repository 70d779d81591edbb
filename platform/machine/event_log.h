// The machine's event log: one sink for everything a test or a user may want to see afterwards.
//
// Each event is a JSON object with an "event" member naming its kind:
//   messagebox {caption, text, icon: "error"|"warning"|"information"|"question"|"none", button}
//   debug      {text}                       one per OutputDebugStringA call
//   displaymode {width, height, bpp}
//   window     {style, rect: [l, t, r, b]}
//   frame      {index, ms, width, height, bpp, fullscreen}   only while frames are recorded
//   exit       {code}
//   note       {text}                       the platform's own remarks (unimplemented calls, ...)
// With a file attached (--log) every event is also written at once as one JSON line.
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

  void add(nlohmann::json event);  // must hold "event"
  const std::vector<nlohmann::json>& events() const { return events_; }
  std::vector<nlohmann::json> ofKind(std::string_view kind) const;
  size_t count(std::string_view kind) const;
  // Every debug text written so far, joined in order.
  std::string debugOutput() const;

  void clear();
  bool openFile(const std::string& path);  // false when it cannot be written
  void closeFile();

  // Frames are recorded only when asked (a log file or a test), so that an unobserved frame costs
  // nothing.
  bool recordFrames = false;

 private:
  std::vector<nlohmann::json> events_;
  std::FILE* file_ = nullptr;
};

}  // namespace kestrova
