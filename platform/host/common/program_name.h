// The name the hosts' messages begin with: the program's, once its entry point has given it.
// Until then (the tests that drive a host without an entry point) each host names its own
// program.
#pragma once

#include <string>
#include <string_view>

namespace kestrova {

inline std::string& programNameGiven() {
  static std::string name;
  return name;
}

inline void setProgramName(std::string name) {
  programNameGiven() = std::move(name);
}

inline std::string programName(std::string_view untilGiven) {
  const std::string& given = programNameGiven();
  return given.empty() ? std::string(untilGiven) : given;
}

}  // namespace kestrova
