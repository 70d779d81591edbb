#include "platform/host/sdl/command_line.h"

#include <gtest/gtest.h>

namespace kestrova::sdl {
namespace {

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
      {{"--scale", "2", "--scale", "auto"}, 0, true, 0},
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
  const Case cases[] = {
      {{"--fps-limit"}, "--fps-limit needs a value"},
      {{"--fps-limit", ""}, "--fps-limit needs a value"},
      {{"--fps-limit", "0"}, "--fps-limit takes frames a second from 1 to 1000, not '0'"},
      {{"--fps-limit", " 5"}, "--fps-limit takes frames a second from 1 to 1000, not ' 5'"},
      {{"--fps-limit", "+5"}, "--fps-limit takes frames a second from 1 to 1000, not '+5'"},
      {{"--fps-limit", "60fps"}, "--fps-limit takes frames a second from 1 to 1000, not '60fps'"},
      {{"--fps-limit", "99999999999"},
       "--fps-limit takes frames a second from 1 to 1000, not '99999999999'"},
      {{"--scale", "0"}, "--scale takes 1, 2, 3, 4 or auto, not '0'"},
      {{"--scale", "5"}, "--scale takes 1, 2, 3, 4 or auto, not '5'"},
      {{"--scale", "Auto"}, "--scale takes 1, 2, 3, 4 or auto, not 'Auto'"},
      {{"--machine", ""}, "--machine needs a value"},
      {{"--log"}, "--log needs a value"},
      {{"--vsync"}, "unknown option --vsync"},
      {{"--scale="}, "--scale needs a value"},
      {{"--scale=5"}, "--scale takes 1, 2, 3, 4 or auto, not '5'"},
      {{"--no-vsync=1"}, "--no-vsync takes no value"},
      {{"--help=me"}, "--help takes no value"},
      {{"--vsync=1"}, "unknown option --vsync"},
  };
  for (const Case& c : cases) {
    CommandLine line;
    std::string error;
    EXPECT_FALSE(parseCommandLine(c.args, &line, &error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace kestrova::sdl
