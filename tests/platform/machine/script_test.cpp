// Headless scripts: what a step turns into, and refusal of wrong steps with the place.
#include "platform/host/common/script.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/machine/json_reader.h"

namespace kestrova::headless {
namespace {

// Steps are read back by position, so steps[i] below is the i-th entry of the list. The second
// argument is only a label here: the text comes from the literal, and the name serves to prefix
// error messages.
TEST(Script, StepsBecomeUserActions) {
  Script s = Script::fromJsonText(R"({"steps": [
      {"frame": 0, "do": "fault", "call": "IDirect3D7::CreateDevice", "hr": "DDERR_OUTOFVIDEOMEMORY",
       "match": "Direct3D HAL", "after": 2, "count": 0},
      {"frame": 30, "do": "key", "vk": "RETURN", "alt": true},
      {"ms": 2000, "do": "menu", "id": 40002},
      {"ms": 2000, "do": "dialog", "ops": [{"select": 1000, "index": 1}, {"click": "IDOK"}]},
      {"frame": 40, "do": "messagebox", "button": "cancel"},
      {"frame": 41, "do": "key", "vk": "f2"},
      {"frame": 42, "do": "key", "vk": "q"},
      {"frame": 43, "do": "desktop-mode", "w": 800, "h": 600, "bpp": 8},
      {"frame": 44, "do": "fault", "call": "IDirectDrawSurface7::Flip", "hr": 2289435074}
    ]})",
                                  "s.json");
  // ASSERT rather than EXPECT, because the lines below index up to steps[8] and must not run on a
  // shorter list.
  ASSERT_EQ(s.steps.size(), 9u);
  const auto& fault = s.steps[0].action.fault;
  EXPECT_EQ(s.steps[0].action.kind, UserAction::Kind::Fault);
  EXPECT_EQ(fault.call, "IDirect3D7::CreateDevice");
  // The field is signed and a failure code is negative, so the cast compares bit patterns.
  EXPECT_EQ(static_cast<uint32_t>(fault.hr), 0x8876017Cu);
  EXPECT_EQ(fault.match, "Direct3D HAL");
  EXPECT_EQ(fault.after, 2u);
  // Zero has to survive parsing as it is: the fault registry takes a count of 0 as every matching
  // call, not as none.
  EXPECT_EQ(fault.count, 0u);
  EXPECT_EQ(s.steps[1].action.vk, 0x0D);
  EXPECT_TRUE(s.steps[1].action.alt);
  // A step is timed either by frame or by milliseconds; "when" tells which unit the number in "at"
  // has.
  EXPECT_EQ(s.steps[2].when, ScriptStep::When::Ms);
  EXPECT_EQ(s.steps[2].at, 2000u);
  EXPECT_EQ(s.steps[2].action.id, 40002);
  ASSERT_EQ(s.steps[3].action.ops.size(), 2u);
  EXPECT_EQ(s.steps[3].action.ops[0].kind, DialogOp::Kind::Select);
  EXPECT_EQ(s.steps[3].action.ops[0].index, 1);
  // "IDOK" resolves to the Win32 control id 1, so a click may name a standard button instead of
  // giving its number.
  EXPECT_EQ(s.steps[3].action.ops[1].control, 1);
  // The button is stored as the Win32 result code, IDCANCEL being 2.
  EXPECT_EQ(s.steps[4].action.button, 2);
  // Key names are matched without regard to case: "f2" gives VK_F2. Likewise "q" below gives 'Q',
  // since letter key codes are the upper-case characters.
  EXPECT_EQ(s.steps[5].action.vk, 0x71);
  EXPECT_EQ(s.steps[6].action.vk, 'Q');
  EXPECT_EQ(s.steps[7].action.bpp, 8);
  // 2289435074 is 0x887601C2, above the largest int32_t, so a numeric hr must be read in a wider
  // type and then wrapped to its negative value.
  EXPECT_EQ(static_cast<uint32_t>(s.steps[8].action.fault.hr), 0x887601C2u);
}

struct BadScript {
  const char* json;
  // What follows the file name in the error, hence the leading ": " in each case.
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadScript. Without it a failing case would be shown as raw bytes.
void PrintTo(const BadScript& c, std::ostream* os) {
  *os << c.json;
}

// One table names the kinds for scripts and for the log: every kind once, each name read back as
// its kind, and a kind only the interactive host makes refused in a script.
TEST(Script, EachKindHasOneNameThatScriptsAndLogsShare) {
  std::set<std::string> names;
  std::set<int> kinds;
  for (const auto& k : userActionKinds()) {
    names.insert(k.name);
    kinds.insert(static_cast<int>(k.kind));
    EXPECT_STREQ(userActionName(k.kind), k.name);
    // The unknown member "zz" makes every text fail, and the error shows how far parsing got. A
    // scripted kind passes "do" and stops at "zz"; any other kind stops at "do". Kinds that need
    // members of their own lack them here, so the unknown member has to be reported before missing
    // ones.
    std::string text =
        std::string(R"({"steps": [{"frame": 0, "do": ")") + k.name + R"(", "zz": 1}]})";
    std::string want =
        k.scripted
            ? std::string("s.json: steps[0].zz: expected no such member for \"") + k.name + "\""
            : std::string("s.json: steps[0].do: expected one of key, ");
    try {
      Script::fromJsonText(text, "s.json");
      ADD_FAILURE() << k.name << ": accepted";
    } catch (const InputError& e) {
      // Only the beginning is compared, because the refusal of a kind goes on with the list of
      // accepted names.
      EXPECT_EQ(std::string(e.what()).substr(0, want.size()), want) << k.name;
    }
  }
  // A name used twice would collapse in the set and leave it smaller than the table.
  EXPECT_EQ(names.size(), userActionKinds().size());
  // Relies on Fault being the last enumerator and on values running from 0 without gaps. A new
  // kind placed after it needs this line changed.
  EXPECT_EQ(kinds.size(), static_cast<size_t>(UserAction::Kind::Fault) + 1);
}

class RefusedScript : public testing::TestWithParam<BadScript> {};

TEST_P(RefusedScript, NamesFileStepAndExpectation) {
  try {
    Script::fromJsonText(GetParam().json, "s.json");
    FAIL() << "accepted: " << GetParam().json;
  } catch (const InputError& e) {
    // The whole message is compared, so rewording an error or adding a kind to the list in it
    // means updating the cases below.
    EXPECT_EQ(std::string(e.what()), std::string("s.json") + GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedScript,
    testing::Values(
        BadScript{R"({"steps": {}})", ": steps: expected a list of steps, got {}"},
        BadScript{R"({"steps": [{"do": "close"}]})",
                  ": steps[0]: expected exactly one of \"frame\" and \"ms\""},
        BadScript{R"({"steps": [{"frame": 1, "ms": 2, "do": "close"}]})",
                  ": steps[0]: expected exactly one of \"frame\" and \"ms\""},
        BadScript{R"({"steps": [{"frame": -1, "do": "close"}]})",
                  ": steps[0].frame: expected an integer from 0 to 100000000, got -1"},
        BadScript{
            R"({"steps": [{"frame": 1, "do": "jump"}]})",
            ": steps[0].do: expected one of key, keydown, keyup, command, menu, rightclick, "
            "mousemove, size, "
            "move, minimize, restore, close, suspend, resume, lose-exclusive, regain-exclusive, "
            "desktop-mode, messagebox, dialog, fault, got \"jump\""},
        BadScript{R"({"steps": [{"frame": 1, "do": "key", "vk": "NOSUCHKEY"}]})",
                  ": steps[0].vk: expected a key: a VK_ name such as \"RETURN\" or \"F2\", a "
                  "character, or a code "
                  "from 1 to 255, got \"NOSUCHKEY\""},
        BadScript{R"({"steps": [{"frame": 1, "do": "size", "w": 300}]})",
                  ": steps[0].h: expected an integer from 0 to 16384"},
        BadScript{R"({"steps": [{"frame": 1, "do": "close", "x": 3}]})",
                  ": steps[0].x: expected no such member for \"close\""},
        BadScript{R"({"steps": [{"frame": 1, "do": "dialog", "ops": [{"press": 1}]}]})",
                  ": steps[0].ops[0]: expected {\"select\": ID, \"index\": I} or {\"click\": ID}, "
                  "got {\"press\":1}"},
        BadScript{
            R"({"steps": [{"frame": 1, "do": "fault", "call": "DirectDrawCreateEx", "hr": "E_NOPE"}]})",
            ": steps[0].hr: expected a known HRESULT name such as \"E_FAIL\" or "
            "\"DDERR_OUTOFVIDEOMEMORY\", "
            "got \"E_NOPE\""},
        BadScript{
            R"({"steps": [{"frame": 1, "do": "fault", "call": "DirectDrawCreateEx", "hr": 0}]})",
            ": steps[0].hr: expected a failure code (negative as an HRESULT), got 0"},
        BadScript{R"({"steps": [{"frame": 1, "do": "messagebox", "button": "maybe"}]})",
                  ": steps[0].button: expected \"ok\", \"cancel\", \"abort\", \"retry\", "
                  "\"ignore\", \"yes\" or \"no\", "
                  "got \"maybe\""}),
    [](const testing::TestParamInfo<BadScript>& info) {
      // Test names may hold only letters, digits and underscores, so the index is used instead of
      // the JSON. Inserting a case renumbers those after it.
      return "case" + std::to_string(info.index);
    });

}  // namespace
}  // namespace kestrova::headless
