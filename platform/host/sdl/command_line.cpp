/*
 * Reads the arguments once from left to right and fills in a CommandLine, stopping with a message
 * at the first one it can't take. Options that take a value consume the following argument, and
 * numbers pass through strictInt. A repeated option overwrites the earlier value, and what was
 * stored before a failure stays stored.
 */
#include "command_line.h"

#include <cstdlib>

namespace kestrova::sdl {

namespace {

// A whole number from `lo` to `hi`, digits only.
bool strictInt(const std::string& text, int lo, int hi, int* out) {
  // Six digits at most keep v at or below 999999, so the sum below can't overflow an int.
  if (text.empty() || text.size() > 6) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi) return false;
  *out = v;
  return true;
}

}  // namespace

bool parseCommandLine(const std::vector<std::string>& args, CommandLine* line, std::string* error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Advancing i makes the loop skip the value. Whatever follows is taken, even if it looks like
    // an option: after "--log", "--help" is a file name.
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        *error = arg + " needs a value";
        return false;
      }
      *out = args[++i];
      return true;
    };
    std::string v;
    if (arg == "--machine") {
      if (!value(&line->machineFile)) return false;
    } else if (arg == "--log") {
      if (!value(&line->logFile)) return false;
    } else if (arg == "--fps-limit") {
      int n = 0;
      if (!value(&v)) return false;
      if (!strictInt(v, 1, 1000, &n)) {
        *error = "--fps-limit takes frames a second from 1 to 1000, not '" + v + "'";
        return false;
      }
      line->host.fpsLimit = n;
    } else if (arg == "--no-vsync") {
      line->host.vsync = false;
    } else if (arg == "--scale") {
      int n = 0;
      if (!value(&v)) return false;
      // Stored as 0, which a number can't produce because strictInt starts at 1 here.
      if (v == "auto") {
        line->host.scale = 0;
      } else if (strictInt(v, 1, 4, &n)) {
        line->host.scale = n;
      } else {
        *error = "--scale takes 1, 2, 3, 4 or auto, not '" + v + "'";
        return false;
      }
    } else if (arg == "--help" || arg == "-h") {
      line->help = true;
    } else if (arg == "--version") {
      line->version = true;
    } else {
      *error = "unknown option " + arg;
      return false;
    }
  }
  return true;
}

}  // namespace kestrova::sdl
