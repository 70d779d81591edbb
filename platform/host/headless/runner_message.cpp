#include "runner_message.h"

#include <cstdio>
#include <string>

#include "../common/message_text.h"

namespace kestrova::headless {

namespace {
std::string& nameInUse() {
  static std::string name = "kestrova-headless";
  return name;
}
}  // namespace

void setProgramName(std::string name) {
  nameInUse() = std::move(name);
}

const std::string& programName() {
  return nameInUse();
}

void say(std::string_view text) {
  std::string line = nameInUse() + ": " + printable(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace kestrova::headless
