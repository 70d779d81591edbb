/*
 * Checks parseCommandLine by handing it argument lists and looking at the CommandLine it fills or
 * the error text it gives. Accepted lists are compared with the expected host options and file
 * names, including the values that stand when an option is absent. Refused lists are compared with
 * the exact message, so a change of wording in the parser has to be made here too. Each list is
 * parsed into a fresh CommandLine and error string, so nothing carries over from one case to the
 * next.
 */
#include "platform/host/sdl/command_line.h"

#include <gtest/gtest.h>

namespace kestrova::sdl {
namespace {

// The empty list gives the defaults: an fps limit of 0, vsync on and scale 0. "--scale auto" also
// yields 0, so auto and no option at all look the same to the host, while a typed 0 is refused in
// the table of errors below. 1000 is the highest fps limit and 4 the highest scale, and both are
// accepted.
TEST(CommandLine, HostOptions) {
  struct Case {
    std::vector<std::string> args;
    double fps;
    bool vsync;
    int scale;
  };
  const Case cases[] = {
      {{}, 0, true, 0},
      {{"--fps-limit", "30"}, 30, true, 0},
      {{"--no-vsync"}, 0, false, 0},
      {{"--scale", "3"}, 0, true, 3},
      {{"--scale", "auto"}, 0, true, 0},
      {{"--machine", "m.json", "--fps-limit", "1000", "--no-vsync", "--scale", "4"},
       1000,
       false,
       4},
      // --opt=value, as GNU tools take it, beside --opt value.
      {{"--scale=2"}, 0, true, 2},
      {{"--fps-limit=30", "--scale=auto"}, 30, true, 0},
  };
  for (const Case& c : cases) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(parseCommandLine(c.args, &line, &error)) << error;
    EXPECT_EQ(line.host.fpsLimit, c.fps);
    EXPECT_EQ(line.host.vsync, c.vsync);
    EXPECT_EQ(line.host.scale, c.scale);
  }
}

// A file name may itself hold '=', so "--machine=a=b.json" must give "a=b.json" and not "a".
TEST(CommandLine, ValueAfterAnEqualsSign) {
  CommandLine line;
  std::string error;
  ASSERT_TRUE(parseCommandLine({"--machine=a=b.json", "--log=x.jsonl"}, &line, &error)) << error;
  EXPECT_EQ(line.machineFile, "a=b.json") << "only the first '=' splits";
  EXPECT_EQ(line.logFile, "x.jsonl");
}

TEST(CommandLine, RefusedWithTheReason) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // A number has to be the whole value: a leading space, a plus sign or trailing letters are
  // refused even where the digits are in range. An empty value is reported differently from a
  // missing one, in both spellings. An unknown option is named without its "=value" part.
  const Case cases[] = {
      {{"--fps-limit"}, "--fps-limit needs a value"},
      {{"--fps-limit", ""},
       "--fps-limit: expected frames a second from 1 to 1000, got an empty value"},
      {{"--fps-limit", "0"}, "--fps-limit: expected frames a second from 1 to 1000, got \"0\""},
      {{"--fps-limit", " 5"}, "--fps-limit: expected frames a second from 1 to 1000, got \" 5\""},
      {{"--fps-limit", "+5"}, "--fps-limit: expected frames a second from 1 to 1000, got \"+5\""},
      {{"--fps-limit", "60fps"},
       "--fps-limit: expected frames a second from 1 to 1000, got \"60fps\""},
      {{"--fps-limit", "99999999999"},
       "--fps-limit: expected frames a second from 1 to 1000, got \"99999999999\""},
      {{"--scale", "0"}, "--scale: expected a scale from 1 to 4 or auto, got \"0\""},
      {{"--scale", "5"}, "--scale: expected a scale from 1 to 4 or auto, got \"5\""},
      {{"--scale", "Auto"}, "--scale: expected a scale from 1 to 4 or auto, got \"Auto\""},
      {{"--machine", ""}, "--machine: expected a file, got an empty value"},
      {{"--log"}, "--log needs a value"},
      {{"--vsync"}, "unknown option \"--vsync\""},
      {{"--scale="}, "--scale: expected a scale from 1 to 4 or auto, got an empty value"},
      {{"--scale=5"}, "--scale: expected a scale from 1 to 4 or auto, got \"5\""},
      {{"--no-vsync=1"}, "--no-vsync: expected no value, got \"1\""},
      {{"--help=me"}, "--help: expected no value, got \"me\""},
      {{"--vsync=1"}, "unknown option \"--vsync\""},
      // Each option once, however it is written.
      {{"--scale", "2", "--scale", "auto"}, "--scale: given more than once"},
      {{"--no-vsync", "--no-vsync"}, "--no-vsync: given more than once"},
      {{"--log=a", "--log", "b"}, "--log: given more than once"},
      // What the terminal would take as its own commands is shown escaped.
      {{"--\x1B]0;x\x07"}, "unknown option \"--\\x1B]0;x\\x07\""},
  };
  for (const Case& c : cases) {
    CommandLine line;
    std::string error;
    EXPECT_FALSE(parseCommandLine(c.args, &line, &error)) << c.error;
    // The whole message is compared, quotes and escapes included.
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace kestrova::sdl
