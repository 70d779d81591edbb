// Machine profiles: the built-in machine, and refusal of wrong files with the place and what was
// expected.
#include "platform/machine/profile.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kestrova {
namespace {

// The built-in machine has to work without a profile file, so the test pins what a program finds
// there: one driver with a null GUID, which marks the primary, and three devices in a fixed order,
// software first.
TEST(Profile, BuiltinMachineHasThePrimaryDriverAndItsThreeDevices) {
  Profile p = Profile::builtinDefault();
  ASSERT_EQ(p.drivers.size(), 1u);
  const DriverProfile& d = p.drivers[0];
  EXPECT_TRUE(d.guid.isNull());
  EXPECT_TRUE(d.canRenderWindowed);
  ASSERT_EQ(d.devices.size(), 3u);
  EXPECT_EQ(d.devices[0].name, "RGB Emulation");
  EXPECT_FALSE(d.devices[0].hardware);
  EXPECT_EQ(d.devices[1].guid, guids::halDevice);
  EXPECT_EQ(d.devices[2].guid, guids::tnlHalDevice);
  // The modes are searched rather than indexed, so modes can be added or reordered without
  // breaking this test. |= keeps a match found earlier in the loop.
  bool has800x600x16 = false, has320x200x8 = false;
  for (const auto& m : d.modes) {
    has800x600x16 |= m.width == 800 && m.height == 600 && m.bpp == 16;
    has320x200x8 |= m.width == 320 && m.height == 200 && m.bpp == 8;
  }
  EXPECT_TRUE(has800x600x16);
  EXPECT_TRUE(has320x200x8);
  EXPECT_EQ(p.desktop.width, 1024u);
  EXPECT_EQ(p.desktop.bpp, 32u);
}

// Ties the test to the shipped example: editing examples/machine.json, even just the order of its
// drivers, devices or modes, can fail here, because the checks go by position and use the last
// mode of the first driver.
TEST(Profile, ExampleFileLoads) {
  Profile p = Profile::fromFile(std::string(KESTROVA_SOURCE_DIR) + "/examples/machine.json");
  ASSERT_EQ(p.drivers.size(), 2u);
  // Only the first driver is the primary one without a GUID; a further driver needs one to be told
  // apart.
  EXPECT_FALSE(p.drivers[1].guid.isNull());
  EXPECT_FALSE(p.drivers[1].canRenderWindowed);
  EXPECT_TRUE(p.drivers[0].modes.back().stereo);
  EXPECT_EQ(p.drivers[0].modes.back().refresh, 75u);
  EXPECT_EQ(p.drivers[0].devices[1].zbufferFormats, (std::vector<uint32_t>{16, 24}));
}

struct BadProfile {
  const char* json;
  const char* message;  // the whole error text after "m.json"
};

// GoogleTest finds this by argument-dependent lookup and prints the JSON text of a failing case
// instead of the raw bytes of the struct.
void PrintTo(const BadProfile& c, std::ostream* os) {
  *os << c.json;
}

class RefusedProfile : public testing::TestWithParam<BadProfile> {};

// The whole message is compared, so rewording an error in the reader means changing the table
// below too. FAIL returns from the test when the text is accepted, and an exception of another
// type is not caught here and fails the case as well.
TEST_P(RefusedProfile, NamesFilePlaceAndExpectation) {
  try {
    Profile::fromJsonText(GetParam().json, "m.json");
    FAIL() << "accepted: " << GetParam().json;
  } catch (const ProfileError& e) {
    EXPECT_EQ(std::string(e.what()), std::string("m.json") + GetParam().message);
  }
}

constexpr const char* kMode = R"({"width": 640, "height": 480, "bpp": 16})";

// A message gives the path to the member, then what was expected. The value found follows as "got"
// only if there was one: a width of 0 ends in "got 0", a missing width ends after the range. Types
// are not converted, so "640" in quotes is refused like a number out of range. For broken JSON the
// place is line and column: the first text has 13 characters and the error is at 1:14, just past
// its end.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedProfile,
    testing::Values(
        BadProfile{"{\"drivers\": [",
                   ":1:14: not valid JSON (syntax error while parsing value - unexpected end of "
                   "input; expected '[', '{', or a literal)"},
        BadProfile{"[]", ": top level: expected an object with \"drivers\", got []"},
        BadProfile{"{}", ": drivers: expected a list of display drivers"},
        BadProfile{R"({"drivers": []})",
                   ": drivers: expected a non-empty list of display drivers, got []"},
        BadProfile{R"({"drivers": [{"modes": [{"width": 0, "height": 480, "bpp": 16}]}]})",
                   ": drivers[0].modes[0].width: expected an integer from 1 to 16384, got 0"},
        BadProfile{R"({"drivers": [{"modes": [{"width": 640, "height": 480, "bpp": 15}]}]})",
                   ": drivers[0].modes[0].bpp: expected 8, 16, 24 or 32, got 15"},
        BadProfile{R"({"drivers": [{"modes": [{"width": "640", "height": 480, "bpp": 16}]}]})",
                   ": drivers[0].modes[0].width: expected an integer from 1 to 16384, got \"640\""},
        BadProfile{R"({"drivers": [{"modes": [{"height": 480, "bpp": 16}]}]})",
                   ": drivers[0].modes[0].width: expected an integer from 1 to 16384"},
        BadProfile{
            R"({"drivers": [{"modes": []}, {"modes": [], "devices": [{"name": "X", "guid": "hal"}]}]})",
            ": drivers[1].devices[0].renderDepths: expected a non-empty list of render depths (16, "
            "24, 32)"},
        BadProfile{
            R"({"drivers": [{"modes": [], "devices": [{"name": "X", "guid": "hal", "renderDepths": []}]}]})",
            ": drivers[0].devices[0].renderDepths: expected a non-empty list of render depths (16, "
            "24, 32), got []"},
        BadProfile{
            R"({"drivers": [{"modes": [], "devices": [{"name": "X", "guid": "hal", "renderDepths": [16, 8]}]}]})",
            ": drivers[0].devices[0].renderDepths[1]: expected 16, 24 or 32, got 8"},
        BadProfile{
            R"({"drivers": [{"modes": [], "devices": [{"name": "X", "guid": "nope", "renderDepths": [16]}]}]})",
            ": drivers[0].devices[0].guid: expected \"hal\", \"tnlhal\", \"rgb\", \"ref\" or a "
            "non-zero GUID, got \"nope\""},
        BadProfile{
            R"({"drivers": [{"modes": [], "guid": "{4B655301-6472-7672-8000-000000000001}"}]})",
            ": drivers[0].guid: expected no GUID: the primary driver has none"},
        BadProfile{
            R"({"drivers": [{"modes": [], "moddes": []}]})",
            ": drivers[0].moddes: expected no such member (known: \"description\", \"name\", "
            "\"guid\", \"canRenderWindowed\", \"videoMemory\", \"modes\", \"devices\")"},
        BadProfile{
            R"({"desktop": {"width": 1024, "height": 768, "bpp": 12}, "drivers": [{"modes": []}]})",
            ": desktop.bpp: expected 8, 16, 24 or 32, got 12"}),
    [](const testing::TestParamInfo<BadProfile>& info) {
      // GoogleTest allows only letters, digits and underscores in these names, which the JSON
      // texts would break. The number is the position in the list, so a case inserted in the
      // middle renames those after it.
      return "case" + std::to_string(info.index);
    });

TEST(Profile, MissingFileAndNonUtf8AreRefusedWithTheFileName) {
  EXPECT_THROW(
      {
        try {
          // The inner catch checks the text and then throws again, because EXPECT_THROW has to see
          // the exception leave the block. If nothing is thrown, EXPECT_THROW itself reports it.
          Profile::fromFile("/nonexistent/machine.json");
        } catch (const ProfileError& e) {
          EXPECT_STREQ(e.what(),
                       "/nonexistent/machine.json: cannot be read (No such file or directory)");
          throw;
        }
      },
      ProfileError);
  try {
    // The bytes FF and FE occur nowhere in valid UTF-8, so the text must be refused although its
    // JSON structure is sound.
    Profile::fromJsonText("{\"drivers\": [{\"description\": \"\xff\xfe\", \"modes\": []}]}",
                          "bad.json");
    FAIL() << "non-UTF-8 text accepted";
  } catch (const ProfileError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("bad.json:1:", 0), 0u) << e.what();
  }
}

}  // namespace
}  // namespace kestrova
