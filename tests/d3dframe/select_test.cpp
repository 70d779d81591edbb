// The default device: the order of preference over the enumerated table, the software-only
// fallback, and the cases where nothing qualifies.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "appbase/result_codes.h"
#include "d3dframe/d3denum.h"
#include "d3dframe/test_support.h"
#include "platform/machine/machine.h"

namespace {

using d3dframe_test::device;
using d3dframe_test::madeUpGuid;
using d3dframe_test::mode;
using d3dframe_test::singleDriver;

// The four fixed builders differ in GUID and in the hardware flag. Each device renders at 16 bits,
// the depth of the one 640x480 mode that the tests give their drivers.
kestrova::DeviceProfile tnl(const char* name = "T&L HAL") {
  return device(name, kestrova::guids::tnlHalDevice, true, {16});
}
kestrova::DeviceProfile hal(const char* name = "HAL") {
  return device(name, kestrova::guids::halDevice, true, {16});
}
kestrova::DeviceProfile rgb(const char* name = "RGB") {
  return device(name, kestrova::guids::rgbDevice, false, {16});
}
kestrova::DeviceProfile ref(const char* name = "Reference") {
  return device(name, kestrova::guids::refDevice, false, {16});
}
// Hardware under a GUID that the profile makes up, so a case can tell whether the choice rests on
// the hardware flag or on a particular device GUID. Distinct values of n keep two such devices
// apart.
kestrova::DeviceProfile otherHardware(const char* name, uint8_t n) {
  return device(name, madeUpGuid(n), true, {16});
}
kestrova::DeviceProfile otherSoftware(const char* name, uint8_t n) {
  return device(name, madeUpGuid(n), false, {16});
}

struct Choice {
  const char* name;
  std::vector<kestrova::DeviceProfile> devices;
  DWORD flags;
  const char* expected;  // null: EnumFailNoCompatible
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure
// message; without it the struct would be dumped as raw bytes.
void PrintTo(const Choice& c, std::ostream* os) {
  *os << c.name;
}

class DefaultDevice : public ::testing::TestWithParam<Choice> {};

TEST_P(DefaultDevice, FollowsTheOrderOfPreference) {
  const Choice& c = GetParam();
  // The machine has to hold this case's devices before the enumeration runs, because the table
  // read below is built from that profile.
  kestrova::machine().reset(singleDriver({mode(640, 480, 16)}, c.devices));
  ASSERT_EQ(enumerateDevices(nullptr), S_OK);
  DeviceRecord* first = nullptr;
  DWORD count = 0;
  getDeviceList(&first, &count);
  // Every mark is cleared first, so a useWindow of 1 found later can only have been set by the
  // selection.
  for (DWORD i = 0; i < count; ++i) first[i].useWindow = 0;

  // The sentinel lies outside the device table. A pointer that still equals its address was not
  // written at all, which a null start value could not tell apart from a null result.
  DeviceRecord sentinel{};
  DeviceRecord* current = &sentinel;
  const HRESULT hr = selectDefaultDevice(&current, c.flags);
  // A refused selection must leave no trace: the caller's pointer keeps its value and no record is
  // marked for windowed use.
  if (c.expected == nullptr) {
    EXPECT_EQ(hr, EnumFailNoCompatible);
    EXPECT_EQ(current, &sentinel);
    for (DWORD i = 0; i < count; ++i) EXPECT_EQ(first[i].useWindow, 0);
    return;
  }
  // These two are assertions because the lines after them read through current, which is only
  // worth doing once it has left the sentinel.
  ASSERT_EQ(hr, S_OK);
  ASSERT_NE(current, &sentinel);
  EXPECT_STREQ(current->name, c.expected);
  EXPECT_EQ(current->useWindow, 1);
  // Records are compared by address, so exactly the chosen entry may carry the mark.
  for (DWORD i = 0; i < count; ++i) {
    if (&first[i] != current) {
      EXPECT_EQ(first[i].useWindow, 0) << first[i].name;
    }
  }
}

// Table order is part of the input. In LaterOfTwoHardware both devices are hardware and the second
// wins, while TnlBeforeHal lists T&L ahead of HAL and still expects T&L. 0xFFFFFFFE sets every bit
// except the lowest; expecting HAL there, not RGB, shows that none of those bits switches to
// software only. The names become part of the test names, so they must stay unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Order, DefaultDevice,
    ::testing::Values(
        Choice{"TnlBeforeHal", {rgb(), tnl(), hal()}, 0, "T&L HAL"},
        Choice{"LaterOfTwoHardware", {otherHardware("First", 1), hal("Second")}, 0, "Second"},
        Choice{"HardwareBeforeSoftware", {ref(), rgb(), hal()}, 0, "HAL"},
        Choice{"SoftwareBeforeReference", {rgb(), ref()}, 0, "RGB"},
        Choice{
            "LaterOfTwoSoftware", {rgb("First"), otherSoftware("Second", 2), ref()}, 0, "Second"},
        Choice{"ReferenceAlone", {ref()}, 0, "Reference"},
        Choice{
            "SoftwareOnlySkipsHardware", {tnl(), hal(), ref(), rgb()}, SelectSoftwareOnly, "RGB"},
        Choice{"SoftwareOnlyFallsToReference", {tnl(), ref()}, SelectSoftwareOnly, "Reference"},
        Choice{"SoftwareOnlyWithOnlyHardware", {tnl(), hal()}, SelectSoftwareOnly, nullptr},
        Choice{"UnknownFlagBitsMeanNothing", {rgb(), hal()}, 0xFFFFFFFEu, "HAL"}),
    [](const ::testing::TestParamInfo<Choice>& info) { return std::string(info.param.name); });

TEST(DefaultDeviceFails, WhenThePrimaryDriverCannotRenderWindowed) {
  kestrova::Profile p = singleDriver({mode(640, 480, 16)}, {tnl(), rgb()});
  // Both devices would otherwise qualify, T&L for flags 0 and RGB for software only, so this
  // single setting accounts for both refusals below.
  p.drivers[0].canRenderWindowed = false;
  kestrova::machine().reset(p);
  ASSERT_EQ(enumerateDevices(nullptr), S_OK);
  DeviceRecord sentinel{};
  DeviceRecord* current = &sentinel;
  EXPECT_EQ(selectDefaultDevice(&current, 0), EnumFailNoCompatible);
  EXPECT_EQ(selectDefaultDevice(&current, SelectSoftwareOnly), EnumFailNoCompatible);
  EXPECT_EQ(current, &sentinel);
}

// The primary driver has no devices and the secondary one has a hardware device. Enumeration still
// succeeds, but the selection does not reach across to the second driver under either flag.
TEST(DefaultDeviceFails, WhenOnlyASecondaryDriverHasDevices) {
  kestrova::Profile p = singleDriver({mode(640, 480, 16)}, {});
  kestrova::DriverProfile second;
  second.description = "Second";
  second.name = "display2";
  second.guid = madeUpGuid(0xd2);
  second.modes = {mode(640, 480, 16)};
  second.devices = {otherHardware("Second HAL", 3)};
  p.drivers.push_back(second);
  kestrova::machine().reset(p);
  ASSERT_EQ(enumerateDevices(nullptr), S_OK);
  DeviceRecord sentinel{};
  DeviceRecord* current = &sentinel;
  EXPECT_EQ(selectDefaultDevice(&current, 0), EnumFailNoCompatible);
  EXPECT_EQ(selectDefaultDevice(&current, SelectSoftwareOnly), EnumFailNoCompatible);
  EXPECT_EQ(current, &sentinel);
}

TEST(DefaultDeviceFails, WithoutAnOutputPointer) {
  kestrova::machine().reset(kestrova::Profile::builtinDefault());
  // Enumerating the built-in profile first means the refusal is about the null pointer and not
  // about a table that was never filled.
  ASSERT_EQ(enumerateDevices(nullptr), S_OK);
  EXPECT_EQ(selectDefaultDevice(nullptr, 0), E_INVALIDARG);
}

}  // namespace
