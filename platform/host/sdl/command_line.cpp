#include "command_line.h"

#include <cstdlib>
#include <optional>

namespace kestrova::sdl {

namespace {

// A whole number from `lo` to `hi`, digits only.
bool strictInt(const std::string& text, int lo, int hi, int* out) {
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
    // "--opt=value" is "--opt value", as GNU tools have it: the first '=' ends the name.
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg.resize(eq);
    }
    auto value = [&](std::string* out) {
      if (inlineValue) {
        if (inlineValue->empty()) {
          *error = arg + " needs a value";
          return false;
        }
        *out = *inlineValue;
        return true;
      }
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        *error = arg + " needs a value";
        return false;
      }
      *out = args[++i];
      return true;
    };
    auto flag = [&] {
      if (!inlineValue) return true;
      *error = arg + " takes no value";
      return false;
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
      if (!flag()) return false;
      line->host.vsync = false;
    } else if (arg == "--scale") {
      int n = 0;
      if (!value(&v)) return false;
      if (v == "auto") {
        line->host.scale = 0;
      } else if (strictInt(v, 1, 4, &n)) {
        line->host.scale = n;
      } else {
        *error = "--scale takes 1, 2, 3, 4 or auto, not '" + v + "'";
        return false;
      }
    } else if (arg == "--help" || arg == "-h") {
      if (!flag()) return false;
      line->help = true;
    } else if (arg == "--version") {
      if (!flag()) return false;
      line->version = true;
    } else {
      *error = "unknown option " + arg;
      return false;
    }
  }
  return true;
}

}  // namespace kestrova::sdl
