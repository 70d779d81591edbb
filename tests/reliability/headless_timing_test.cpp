// The headless runner's clock against its documented rules, on whole runs of the program: while
// the program presents frames the clock moves one step per frame, so a program that is active and
// has nothing else to do presents a frame at every step from its first frame on, whatever the
// script's timed steps are; --frames N ends the run after N frames; and steps timed by frame are
// reached within --frames.
#include <gtest/gtest.h>

#include <string>

#include "demo_session.h"

namespace {

constexpr uint32_t kStepMs = 16;

struct TimingCase {
  const char* name;
  std::string script;
  uint32_t frames;  // the runner's --frames
};

void PrintTo(const TimingCase& c, std::ostream* os) {
  *os << c.name;
}

// Space stops and starts the animation; neither stops the drawing.
const TimingCase kCases[] = {
    {"NoScript", R"({"steps": []})", 30},
    {"KeysTimedByMilliseconds",
     R"({"steps": [{"ms": 1000, "do": "key", "vk": "SPACE"},
                   {"ms": 5000, "do": "key", "vk": "SPACE"}]})",
     400},
    {"KeyTimedByFrameJustBeforeTheEnd", R"({"steps": [{"frame": 2, "do": "key", "vk": "SPACE"}]})",
     3},
};

class HeadlessTiming : public testing::TestWithParam<TimingCase> {};

TEST_P(HeadlessTiming, OneFramePerStepAndExactlyTheFramesAskedFor) {
  const TimingCase& c = GetParam();
  reliability::Session s =
      reliability::runProgram(kestrova::Profile::builtinDefault(), c.script, c.frames, kStepMs);
  EXPECT_EQ(s.exitCode, 0);
  ASSERT_FALSE(s.frames.empty());
  EXPECT_EQ(s.frames.size(), c.frames);
  // The start-up (enumeration, the window, the switch to full screen) takes no steps of its own.
  EXPECT_LE(s.frames.front().ms, 2 * kStepMs);
  for (size_t i = 1; i < s.frames.size(); ++i)
    if (s.frames[i].ms - s.frames[i - 1].ms != kStepMs) {
      ADD_FAILURE() << "no frame between " << s.frames[i - 1].ms << " and " << s.frames[i].ms
                    << " ms (after frame " << s.frames[i - 1].index << ")";
      break;
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, HeadlessTiming, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TimingCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
