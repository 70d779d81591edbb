// The one kind of failure of the resource compiler: a place in a file and what was wrong there,
// "file:line: expected ..., got ...". Every reader of the compiler's input throws it; the command
// line prints it and exits non-zero, writing nothing.
#pragma once

#include <stdexcept>
#include <string>

namespace rc {

struct Place {
  std::string file;
  int line = 0;
};

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "file:line: expected <expected>, got <got>".
[[noreturn]] void fail(const Place& place, const std::string& expected, const std::string& got);

}  // namespace rc
