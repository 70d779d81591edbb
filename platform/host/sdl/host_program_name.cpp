/*
 * Keeps one process-wide string that the setter replaces and the getter returns by reference.
 */
#include "host_program_name.h"

namespace kestrova::sdl {

namespace {
std::string& nameInUse() {
  // Built on the first call, so even static initialisers can use it.
  static std::string name = "kestrova";
  return name;
}
}  // namespace

void setProgramName(std::string name) {
  nameInUse() = std::move(name);
}

const std::string& programName() {
  return nameInUse();
}

}  // namespace kestrova::sdl
