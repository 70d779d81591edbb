// The debugger trace: the four writes, the code suffix, the returned code and a file name too
// long for the prefix buffer.
#include "appbase/trace.h"

#include "appbase/result_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/machine.h"

namespace {

// Returns one entry per write, in log order, so the tests can check where one write ends and the
// next begins, which the joined output hides.
std::vector<std::string> debugWrites() {
  std::vector<std::string> texts;
  for (const auto& event : kestrova::machine().log.ofKind("debug")) texts.push_back(event["text"]);
  return texts;
}

class Trace : public testing::Test {
 protected:
  // The tests count writes and pick them by index, so each must start with none left from the one
  // before.
  void SetUp() override { kestrova::machine().reset(); }
};

TEST_F(Trace, WithoutCodeWritesPrefixTextAndLineBreak) {
  EXPECT_EQ(traceMessage("d3denum.cpp", 412, 0, "Can't create DDraw during enumeration!"), 0);
  EXPECT_EQ(debugWrites(),
            (std::vector<std::string>{
                "d3denum.cpp(412): ", "Can't create DDraw during enumeration!", "\n"}));
}

TEST_F(Trace, WithCodeAddsLowerCaseHexAndAnEmptyLine) {
  // The value is above the signed 32-bit maximum, so the HRESULT is negative; the suffix must
  // still show its plain eight hex digits.
  HRESULT code = static_cast<HRESULT>(0x887601C2u);
  EXPECT_EQ(traceMessage("d3dframe.cpp", 7, code, "Error: Can't get the backbuffer"), code);
  EXPECT_EQ(debugWrites(),
            (std::vector<std::string>{"d3dframe.cpp(7): ", "Error: Can't get the backbuffer",
                                      "(hr=887601c2)\n", "\n"}));
  // The suffix ends its own line, so the final line break shows up as an empty line.
  EXPECT_EQ(kestrova::machine().log.debugOutput(),
            "d3dframe.cpp(7): Error: Can't get the backbuffer(hr=887601c2)\n\n");
}

TEST_F(Trace, CodeIsZeroPaddedToEightDigits) {
  traceMessage("x.cpp", 1, 0x0000ABCD, "t");
  ASSERT_EQ(debugWrites().size(), 4u);
  EXPECT_EQ(debugWrites()[2], "(hr=0000abcd)\n");
}

TEST_F(Trace, LineNumbersAreSigned32Bit) {
  // The minimum is written as a subtraction because 2147483648 does not fit an int.
  traceMessage("x.cpp", -2147483647 - 1, 0, "t");
  traceMessage("y.cpp", 2147483647, 0, "t");
  auto writes = debugWrites();
  ASSERT_EQ(writes.size(), 6u);
  EXPECT_EQ(writes[0], "x.cpp(-2147483648): ");
  // Without a code each call makes three writes, so the second prefix is at index 3.
  EXPECT_EQ(writes[3], "y.cpp(2147483647): ");
}

TEST_F(Trace, MacroPassesThisFilesOwnNameAndLine) {
  // The macro call must stay on the very next line, or the expected number is wrong.
  int line = __LINE__ + 1;
  EXPECT_EQ(TRACE_MESSAGE(FrameFailNoPrimary, "Error: Can't create primary surface"),
            FrameFailNoPrimary);
  auto writes = debugWrites();
  ASSERT_EQ(writes.size(), 4u);
  EXPECT_EQ(writes[0], "trace_test.cpp(" + std::to_string(line) + "): ");
  EXPECT_EQ(writes[2], "(hr=82000008)\n");
}

TEST_F(Trace, LongFileNameKeepsItsTailWithinThePrefixBuffer) {
  // The line part "(-2147483648): " takes 15 characters, so 240 is the longest name that fits in
  // 255. At 241 the name is cut to "..." and its last 237 characters: 3 + 237 + 15 = 255.
  for (size_t length : {239u, 240u, 241u, 300u, 5000u}) {
    // SetUp runs once for the whole loop, so each round has to empty the log itself.
    kestrova::machine().log.clear();
    std::string file = std::string(length - 8, 'd') + "/end.cpp";
    traceMessage(file.c_str(), -2147483647 - 1, 0, "text");
    auto writes = debugWrites();
    ASSERT_EQ(writes.size(), 3u) << length;
    const std::string& prefix = writes[0];
    EXPECT_LE(prefix.size(), 255u) << length;  // and the terminator: 256 bytes
    EXPECT_TRUE(prefix.ends_with("/end.cpp(-2147483648): ")) << prefix;
    if (length <= 240) {
      EXPECT_EQ(prefix, file + "(-2147483648): ");
    } else {
      EXPECT_TRUE(prefix.starts_with("...ddd")) << prefix;
      EXPECT_EQ(prefix.size(), 255u);
    }
    EXPECT_EQ(writes[1], "text");
  }
}

TEST_F(Trace, NullFileAndTextDoNotCrash) {
  EXPECT_EQ(traceMessage(nullptr, 3, 0, nullptr), 0);
  // A null text still makes its own, empty write, so the count stays at three.
  EXPECT_EQ(debugWrites(), (std::vector<std::string>{"(3): ", "", "\n"}));
}

}  // namespace
