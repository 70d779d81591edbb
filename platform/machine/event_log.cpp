#include "event_log.h"

namespace kestrova {

EventLog::~EventLog() {
  closeFile();
}

void EventLog::add(nlohmann::json event) {
  if (file_) {
    std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
  }
  events_.push_back(std::move(event));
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

std::string EventLog::debugOutput() const {
  std::string out;
  for (const auto& e : events_)
    if (e.value("event", "") == "debug") out += e.value("text", "");
  return out;
}

void EventLog::clear() {
  events_.clear();
}

bool EventLog::openFile(const std::string& path) {
  closeFile();
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

void EventLog::closeFile() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace kestrova
