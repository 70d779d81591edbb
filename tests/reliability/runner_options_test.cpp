// The runner's option table: what each option takes, what it refuses and in which words, and
// the escaping of outside text in messages. The command line and any other host that takes the
// runner's settings read them with these.
#include "platform/host/common/message_text.h"
#include "platform/host/common/runner_options.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrova {
namespace {

// Checks the lookup of an option by name, the reading of its value, and the text helpers whose
// output appears in the refusals. A table of cases feeds one parameterized test, which finds the
// option with runnerOption, passes it to readOptionValue and compares both the verdict and the
// exact message. Separate tests cover the lookup itself, the parsed frame list, and printable and
// quotedValue called directly. No state is shared between tests, so they can run in any order.
struct ValueCase {
  const char* option;
  std::string value;
  std::string error;  // empty: accepted
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ValueCase. PrintToString escapes control bytes, which keeps the escape-sequence case from
// reaching the terminal raw.
void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << c.option << " " << testing::PrintToString(c.value);
}

class OptionValues : public testing::TestWithParam<ValueCase> {};

TEST_P(OptionValues, AcceptedOrRefusedInOneLine) {
  const ValueCase& c = GetParam();
  const RunnerOption* option = runnerOption(c.option);
  ASSERT_NE(option, nullptr) << c.option;
  OptionValue value;
  std::string error;
  // An accepted value must also leave the error empty, because the same field of the case gives
  // both the verdict and the text.
  bool ok = readOptionValue(*option, c.value, &value, &error);
  EXPECT_EQ(ok, c.error.empty()) << error;
  EXPECT_EQ(error, c.error);
}

// Ranges are tried at their limits and just beyond: 100000000 frames pass, 100000001 do not. The
// 23-digit clock start does not fit in 64 bits, so it must be refused rather than wrap into range.
// For a list, the message quotes just the bad item: "1,0" reports "0". Tests are named by index,
// since option names repeat and contain dashes, which test names may not; a case inserted midway
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionValues,
    testing::Values(
        ValueCase{"--frames", "1", ""}, ValueCase{"--frames", "100000000", ""},
        ValueCase{"--frames", "0",
                  "--frames: expected a number of frames from 1 to 100000000, got \"0\""},
        ValueCase{"--frames", "100000001",
                  "--frames: expected a number of frames from 1 to 100000000, got \"100000001\""},
        ValueCase{"--frames", "",
                  "--frames: expected a number of frames from 1 to 100000000, got an empty value"},
        ValueCase{"--step-ms", "0", ""},
        ValueCase{"--step-ms", "+5",
                  "--step-ms: expected milliseconds from 0 to 60000, got \"+5\""},
        ValueCase{"--clock-start", "4294967295", ""},
        ValueCase{"--clock-start", "99999999999999999999999",
                  "--clock-start: expected milliseconds from 0 to 4294967295, got "
                  "\"99999999999999999999999\""},
        ValueCase{"--capture-at", "1,150,300", ""},
        ValueCase{"--capture-at", "1,,3",
                  "--capture-at: expected frame numbers from 1 up, separated by commas, got \"\""},
        ValueCase{"--capture-at", "1,0",
                  "--capture-at: expected frame numbers from 1 up, separated by commas, got \"0\""},
        ValueCase{"--machine", "m.json", ""},
        ValueCase{"--log", "", "--log: expected a file, got an empty value"},
        ValueCase{"--capture", "", "--capture: expected a folder, got an empty value"},
        ValueCase{"--quiet", "", ""},
        ValueCase{"--quiet", "yes", "--quiet: expected no value, got \"yes\""},
        ValueCase{"--frames", "\x1b[31m5",
                  "--frames: expected a number of frames from 1 to 100000000, got "
                  "\"\\x1B[31m5\""}),
    [](const testing::TestParamInfo<ValueCase>& info) { return std::to_string(info.index); });

TEST(RunnerOptions, EveryOptionIsFoundByItsName) {
  // Addresses are compared, so the lookup must return the table's own entry, not a copy, and two
  // entries sharing a name would fail here.
  for (const RunnerOption& option : runnerOptions()) EXPECT_EQ(runnerOption(option.name), &option);
  EXPECT_EQ(runnerOption("-h"), runnerOption("--help"));
  EXPECT_EQ(runnerOption("--fast"), nullptr);
  EXPECT_EQ(runnerOption("--frames=5"), nullptr);  // the caller splits at '='
}

TEST(RunnerOptions, FrameListKeepsTheNumbers) {
  OptionValue value;
  std::string error;
  ASSERT_TRUE(readOptionValue(*runnerOption("--capture-at"), "300,1,150", &value, &error));
  // The numbers stay in the order given, unsorted.
  EXPECT_EQ(value.frames, (std::vector<uint32_t>{300, 1, 150}));
}

TEST(MessageText, ControlsAndBytesThatAreNotUtf8AreEscaped) {
  // A doubled backslash on the expected side stands for one literal backslash in the output. The
  // last pair shows that printable leaves backslashes and quotes alone.
  const std::pair<std::string, std::string> cases[] = {
      {"plain text", "plain text"},
      {"\x1b]0;pwned\a", "\\x1B]0;pwned\\x07"},
      {"tab\there\nnewline", "tab\\x09here\\x0Anewline"},
      {"\x7f", "\\x7F"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"\xff\xfe", "\\xFF\\xFE"},
      {"\xc3", "\\xC3"},                    // cut short
      {"\xc0\xaf", "\\xC0\\xAF"},           // overlong
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},  // a surrogate
      {"\xc2\x9b", "\\xC2\\x9B"},           // C1 control: CSI
      {"back\\slash \"quote\"", "back\\slash \"quote\""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(printable(in), out) << testing::PrintToString(in);
}

TEST(MessageText, QuotedValuesAreEscapedAndCutShort) {
  // Unlike printable, quotedValue puts a backslash before quotes and backslashes, so the closing
  // quote stays unambiguous.
  EXPECT_EQ(quotedValue("a\"b\\c"), "\"a\\\"b\\\\c\"");
  std::string longValue(100, 'x');
  EXPECT_EQ(quotedValue(longValue), "\"" + std::string(40, 'x') + "...\"");
  // Never cut inside a UTF-8 sequence.
  std::string accents;
  for (int i = 0; i < 30; ++i) accents += "\xc3\xa9";
  // The limit counts bytes, not characters: 30 two-byte letters make 60 bytes, and the 40 kept are
  // 20 whole letters.
  EXPECT_EQ(quotedValue(accents), "\"" + accents.substr(0, 40) + "...\"");
}

}  // namespace
}  // namespace kestrova
