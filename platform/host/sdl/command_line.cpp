/*
 * Describes the window host's options in a table, lets readCommandLine check the arguments against
 * it, and copies the accepted values into the caller's CommandLine.
 */
#include "command_line.h"

#include "../common/runner_options.h"

namespace kestrova::sdl {

namespace {

// Each name must also have a branch in parseCommandLine, or the option would be accepted and have
// no effect.
constexpr RunnerOption kOptions[] = {
    {"--machine", OptionKind::File, 0, 0, "a file"},
    {"--log", OptionKind::File, 0, 0, "a file"},
    {"--fps-limit", OptionKind::Number, 1, 1000, "frames a second"},
    {"--no-vsync", OptionKind::Flag},
    {"--scale", OptionKind::NumberOrAuto, 1, 4, "a scale"},
    {"--help", OptionKind::Flag},
    {"--version", OptionKind::Flag},
};

}  // namespace

// When reading fails, line is left untouched; on success, fields whose option was not given keep
// what they held.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine* line, std::string* error) {
  std::vector<GivenOption> given;
  if (!readCommandLine(kOptions, args, &given, error)) return false;
  for (const GivenOption& g : given) {
    const std::string_view name = g.option->name;
    if (name == "--machine") {
      line->machineFile = g.value.text;
    } else if (name == "--log") {
      line->logFile = g.value.text;
    } else if (name == "--fps-limit") {
      line->host.fpsLimit = double(g.value.number);
    } else if (name == "--no-vsync") {
      line->host.vsync = false;
    } else if (name == "--scale") {
      line->host.scale = int(g.value.number);  // 0: auto
    } else if (name == "--help") {
      line->help = true;
    } else if (name == "--version") {
      line->version = true;
    }
  }
  return true;
}

}  // namespace kestrova::sdl
