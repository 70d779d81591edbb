// kestrovaWebMain: a program in a browser page. The page (site/page.js) turns its query into
// arguments:
//
//   ?machine=FILE  --machine FILE   a profile from the site (e.g. examples/machine.json)
//   ?script=FILE   --script FILE    timed user actions and faults from the site
//   ?step-ms=MS    --step-ms MS     the runner's virtual clock, MS per presented frame
//   ?uncapped      --uncapped       frames as fast as the browser lets them come
//   ?log           --log            the event log in a panel beside the canvas
//
// Files are fetched from the site into the program's file system at the same paths and read as
// kestrova-headless reads them, so a bad one gets the same message; the page shows it and nothing
// runs. Otherwise the program runs on the web host, and its exit code ends main.
#include <kestrova_host.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "../../d3d/registration.h"
#include "../../machine/machine.h"
#include "../common/runner_options.h"
#include "page_calls.h"
#include "web_host.h"
#include "web_inputs.h"

namespace {

using kestrova::web::WebOptions;

// A part of a path with its percent escapes read: "%2e%2e" is ".." to the browser's URL parser.
std::string unescaped(const std::string& part) {
  auto hex = [](char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
  };
  std::string out;
  for (size_t i = 0; i < part.size(); ++i) {
    if (part[i] == '%' && i + 2 < part.size() && hex(part[i + 1]) >= 0 && hex(part[i + 2]) >= 0) {
      out += char(hex(part[i + 1]) * 16 + hex(part[i + 2]));
      i += 2;
    } else {
      out += part[i];
    }
  }
  return out;
}

// A path of a file on the site itself: relative, without "." or ".." parts (escaped or not),
// without a scheme.
bool sitePath(const std::string& path) {
  if (path.empty() || path[0] == '/' || path.find(':') != std::string::npos ||
      path.find('\\') != std::string::npos || path.size() > 512)
    return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const std::string plain = unescaped(part);
    if (part.empty() || plain == "." || plain == ".." || plain.find('/') != std::string::npos ||
        plain.find('\\') != std::string::npos)
      return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

// ?step-ms checked by the runner's own table, so that the page and kestrova-headless accept and
// refuse the same values in the same words. The page's clock is always the virtual one, where a
// step of 0 would stop time while the program draws: it is refused, as the runner refuses it
// without --realtime.
bool readStepMs(const std::string& text, uint32_t* out, std::string* error) {
  kestrova::OptionValue value;
  if (!kestrova::readOptionValue(*kestrova::runnerOption("--step-ms"), text, &value, error)) {
    *error = "?" + error->substr(2);  // "--step-ms: ..." in the page's words, "?step-ms: ..."
    return false;
  }
  if (value.number == 0) {
    *error = "?step-ms: expected milliseconds from 1 to 60000, got \"0\"";
    return false;
  }
  *out = uint32_t(value.number);
  return true;
}

int fail(const KestrovaProgram& program, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", program.name, message.c_str());
  kw_failed(message.c_str());
  return 2;
}

}  // namespace

int kestrovaWebMain(int argc, char** argv, const KestrovaProgram& program) {
  kestrova::d3d::registerWithDirectDraw();
  WebOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value = i + 1 < argc ? argv[i + 1] : "";
    if (arg == "--machine" || arg == "--script") {
      ++i;
      if (!sitePath(value))
        return fail(program, "?" + arg.substr(2) + "=" + value +
                                 ": expected the path of a file on this site, such as examples/" +
                                 (arg == "--machine" ? "machine.json" : "change-device.json"));
      (arg == "--machine" ? options.machineFile : options.scriptFile) = value;
    } else if (arg == "--step-ms") {
      ++i;
      std::string error;
      if (!readStepMs(value, &options.stepMs, &error)) return fail(program, error);
      options.virtualClock = true;
    } else if (arg == "--uncapped") {
      options.uncapped = true;
    } else if (arg == "--log") {
      options.logPanel = true;
    } else {
      return fail(program, "unknown argument " + arg);
    }
  }

  // Absent files are left absent: the readers then say so, as for a file that is not there.
  if (!options.machineFile.empty()) kw_fetch_input(options.machineFile.c_str());
  if (!options.scriptFile.empty()) kw_fetch_input(options.scriptFile.c_str());
  kestrova::Profile profile;
  kestrova::Script script;
  std::string error;
  if (!kestrova::web::readInputs(options.machineFile, options.scriptFile, &profile, &script,
                                 &error))
    return fail(program, error);

  kestrova::Machine& m = kestrova::machine();
  m.reset(std::move(profile));
  m.clock.set(0);
  m.clock.useRealTime(!options.virtualClock);

  kestrova::web::WebState& s = kestrova::web::webState();
  s.options = options;
  s.script = kestrova::web::PageScript(std::move(script), options.stepMs, options.virtualClock);
  kestrova::web::WebHost host;
  m.setHost(&host);
  s.script.applyStartupSteps();
  kw_started();

  static char commandLine[] = "";
  int code = program.winMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);

  m.log.add({{"event", "exit"}, {"code", code}});
  host.updatePage(false);
  m.setHost(nullptr);
  kw_ended(code);
  return code;
}
