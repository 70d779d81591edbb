// Device enumeration on machines described by profiles: which devices enter the table, under which
// name, with which modes and default choices, and how failures are traced.
#include <gtest/gtest.h>

#include <cstring>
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
using d3dframe_test::traceTexts;

// Shared by secondDriver and the test that checks the GUID copied into the record.
const kestrova::Guid kSecondDriver = madeUpGuid(0xd2);

// The platform GUID and the profile's Guid are different types, so they are compared as raw bytes,
// which relies on both having the same layout.
bool sameGuid(const GUID& a, const kestrova::Guid& b) {
  return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

// The pointers lead into the table itself and not to copies, so tests can check addresses, such as
// a reference that must point at the GUID stored in the same record.
std::vector<DeviceRecord*> records() {
  DeviceRecord* first = nullptr;
  DWORD count = 0;
  getDeviceList(&first, &count);
  std::vector<DeviceRecord*> list;
  for (DWORD i = 0; i < count; ++i) list.push_back(&first[i]);
  return list;
}

// The refresh rate is left out, so an 800x600 mode at 75 Hz reads "800x600x16" like any other.
std::string modeText(const DDSURFACEDESC2& m) {
  return std::to_string(m.dwWidth) + "x" + std::to_string(m.dwHeight) + "x" +
         std::to_string(m.ddpfPixelFormat.dwRGBBitCount);
}

// The table's order is kept, so comparing the result with a list checks the sorting as well as the
// filter.
std::vector<std::string> modeTexts(const DeviceRecord& r) {
  std::vector<std::string> texts;
  for (DWORD i = 0; i < r.modeCount; ++i) texts.push_back(modeText(r.modeList[i]));
  return texts;
}

// A device that renders at 16 bits only gets two of these three modes, because 800x600x32 is
// filtered out.
kestrova::DriverProfile secondDriver(std::string description,
                                     std::vector<kestrova::DeviceProfile> devices) {
  kestrova::DriverProfile d;
  d.description = std::move(description);
  d.name = "display2";
  d.guid = kSecondDriver;
  d.canRenderWindowed = true;  // only the primary driver's devices render to the desktop
  d.modes = {mode(640, 480, 16), mode(800, 600, 16), mode(800, 600, 32)};
  d.devices = std::move(devices);
  return d;
}

// The profile must be in place before enumeration reads the machine. Tests that inject a fault do
// these two steps themselves and add the fault in between.
HRESULT enumerateOn(const kestrova::Profile& profile, ConfirmDeviceHook hook = nullptr) {
  kestrova::machine().reset(profile);
  return enumerateDevices(hook);
}

TEST(Enumeration, PrimaryDriverDevicesAreNamedByTheirDeviceNames) {
  ASSERT_EQ(enumerateOn(kestrova::Profile::builtinDefault()), S_OK);
  const auto list = records();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(deviceTable().devicesSeen, 3u);
  const char* names[] = {"RGB Emulation", "Direct3D HAL", "Direct3D T&L HAL"};
  const kestrova::Guid guids[] = {kestrova::guids::rgbDevice, kestrova::guids::halDevice,
                                  kestrova::guids::tnlHalDevice};
  // isHardware holds the capability bit itself and not 1, so code should test it against zero.
  const DWORD hardware[] = {0, D3DDEVCAPS_HWRASTERIZATION, D3DDEVCAPS_HWRASTERIZATION};
  for (size_t i = 0; i < list.size(); ++i) {
    const DeviceRecord& r = *list[i];
    SCOPED_TRACE(names[i]);
    EXPECT_STREQ(r.name, names[i]);
    // The reference points at the copy inside the same record, so a record copied elsewhere would
    // still refer to the original's GUID.
    EXPECT_EQ(r.deviceGuidRef, &r.deviceGuidCopy);
    EXPECT_TRUE(sameGuid(r.deviceGuidCopy, guids[i]));
    EXPECT_TRUE(sameGuid(r.deviceCaps.deviceGUID, guids[i]));
    EXPECT_EQ(r.isHardware, hardware[i]);
    // Devices of the primary driver carry a null driver reference, while those of a second driver
    // point at their own driverGuidCopy.
    EXPECT_EQ(r.driverGuidRef, nullptr);
    EXPECT_TRUE(sameGuid(r.driverGuidCopy, kestrova::Guid{}));
    EXPECT_EQ(r.canRenderToDesktop, 1);
    EXPECT_EQ(r.useWindow, 1);
    EXPECT_EQ(r.useStereo, 0);
    EXPECT_EQ(r.canDoStereo, 0);
    EXPECT_TRUE(r.driverCaps.dwCaps2 & DDCAPS2_CANRENDERWINDOWED);
    EXPECT_EQ(r.driverCaps.dwSize, sizeof(DDCAPS));
    EXPECT_EQ(r.emulationCaps.dwSize, sizeof(DDCAPS));
    // Six sizes at 16 and 32 bits; the 8-bit modes never pass.
    ASSERT_EQ(r.modeCount, 12u);
    for (DWORD m = 0; m < r.modeCount; ++m) {
      const DWORD bits = r.modeList[m].ddpfPixelFormat.dwRGBBitCount;
      EXPECT_TRUE(bits == 16 || bits == 32) << modeText(r.modeList[m]);
      if (m > 0) {
        // A strict -1 between neighbours proves ascending order and also that no mode is listed
        // twice.
        EXPECT_EQ(compareModes(&r.modeList[m - 1], &r.modeList[m]), -1);
      }
    }
    EXPECT_EQ(modeText(r.chosenMode), "640x480x16");
    // Stops the test before the next line could read past the end of the mode list.
    ASSERT_LT(r.modeIndex, r.modeCount);
    EXPECT_EQ(std::memcmp(&r.chosenMode, &r.modeList[r.modeIndex], sizeof(DDSURFACEDESC2)), 0);
  }
  EXPECT_TRUE(traceTexts().empty());
}

TEST(Enumeration, ModesAreFilteredByRenderDepthAndSorted) {
  // The modes are given out of order on purpose. Of the seven, "Sixteen" keeps the three 16-bit
  // ones, and "All" keeps five: the two 8-bit modes match none of its depths.
  kestrova::Profile p =
      singleDriver({mode(1024, 768, 16), mode(640, 480, 32), mode(800, 600, 16, 75),
                    mode(640, 480, 8), mode(640, 480, 16), mode(800, 600, 24), mode(320, 200, 8)},
                   {device("Sixteen", kestrova::guids::halDevice, true, {16}),
                    device("All", kestrova::guids::rgbDevice, false, {16, 24, 32})});
  ASSERT_EQ(enumerateOn(p), S_OK);
  const auto list = records();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(modeTexts(*list[0]),
            (std::vector<std::string>{"640x480x16", "800x600x16", "1024x768x16"}));
  EXPECT_EQ(modeTexts(*list[1]), (std::vector<std::string>{"640x480x16", "640x480x32", "800x600x16",
                                                           "800x600x24", "1024x768x16"}));
  // Entries are DirectDraw's descriptions copied whole.
  const DDSURFACEDESC2& m800 = list[0]->modeList[1];
  EXPECT_EQ(m800.dwSize, sizeof(DDSURFACEDESC2));
  EXPECT_EQ(m800.dwWidth, 800u);
}

TEST(Enumeration, DeviceWhoseDepthsMatchNoModeIsCountedButRefused) {
  // The first device renders only at 24 bits while the driver offers 16 and 32, so its mode list
  // would be empty. It still counts in devicesSeen, giving 2 seen and 1 kept, and leaves no trace.
  kestrova::Profile p =
      singleDriver({mode(640, 480, 16), mode(800, 600, 32)},
                   {device("Only 24", madeUpGuid(1), true, {24}),
                    device("Direct3D HAL", kestrova::guids::halDevice, true, {16, 32})});
  ASSERT_EQ(enumerateOn(p), S_OK);
  ASSERT_EQ(records().size(), 1u);
  EXPECT_STREQ(records()[0]->name, "Direct3D HAL");
  EXPECT_EQ(deviceTable().devicesSeen, 2u);
  EXPECT_TRUE(traceTexts().empty());
}

TEST(Enumeration, SecondDriverListsOnlyHardwareDevicesUnderItsDescription) {
  kestrova::Profile p = kestrova::Profile::builtinDefault();
  p.drivers.push_back(
      secondDriver("Second Display Adapter", {device("Second Software", madeUpGuid(2), false, {16}),
                                              device("Second HAL", madeUpGuid(3), true, {16})}));
  ASSERT_EQ(enumerateOn(p), S_OK);
  const auto list = records();
  ASSERT_EQ(list.size(), 4u);
  // Three devices of the primary driver and two of the second make five seen. The second driver's
  // software device is refused, which leaves four records with the newcomer at index 3.
  EXPECT_EQ(deviceTable().devicesSeen, 5u);
  const DeviceRecord& r = *list[3];
  EXPECT_STREQ(r.name, "Second Display Adapter");
  EXPECT_TRUE(sameGuid(r.deviceGuidCopy, madeUpGuid(3)));
  EXPECT_EQ(r.driverGuidRef, &r.driverGuidCopy);
  EXPECT_TRUE(sameGuid(r.driverGuidCopy, kSecondDriver));
  EXPECT_NE(r.isHardware, 0u);
  // The driver profile does allow windowed rendering, so the 0 here comes from the driver not
  // being the primary one.
  EXPECT_EQ(r.canRenderToDesktop, 0);
  EXPECT_EQ(r.useWindow, 0);
  EXPECT_EQ(modeTexts(r), (std::vector<std::string>{"640x480x16", "800x600x16"}));
}

TEST(Enumeration, PrimaryDriverThatCannotRenderWindowedRunsFullScreen) {
  kestrova::Profile p = kestrova::Profile::builtinDefault();
  // Being the primary driver is not enough: without the windowed capability its devices also start
  // in full screen.
  p.drivers[0].canRenderWindowed = false;
  ASSERT_EQ(enumerateOn(p), S_OK);
  ASSERT_EQ(records().size(), 3u);
  for (const DeviceRecord* r : records()) {
    EXPECT_EQ(r->canRenderToDesktop, 0) << r->name;
    EXPECT_EQ(r->useWindow, 0) << r->name;
  }
}

TEST(Enumeration, LongNamesAreCutTo38Characters) {
  // The four names lie on and beyond the limit: 38 characters stay whole, 39 lose the "X", 60 lose
  // all 22 "Y", and the driver description of 45 loses "Adapter". The last shows that the limit
  // holds for names taken from the driver too.
  const std::string name38(38, 'd');
  const std::string name39 = std::string(38, 'e') + "X";
  const std::string name60 = std::string(38, 'f') + std::string(22, 'Y');
  const std::string driver45 = std::string(38, 'g') + "Adapter";
  kestrova::Profile p =
      singleDriver({mode(640, 480, 16)}, {device(name38, madeUpGuid(1), true, {16}),
                                          device(name39, madeUpGuid(2), true, {16}),
                                          device(name60, madeUpGuid(3), true, {16})});
  p.drivers.push_back(secondDriver(driver45, {device("Second HAL", madeUpGuid(4), true, {16})}));
  ASSERT_EQ(enumerateOn(p), S_OK);
  const auto list = records();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(std::string(list[0]->name), name38);
  EXPECT_EQ(std::string(list[1]->name), std::string(38, 'e'));
  EXPECT_EQ(std::string(list[2]->name), std::string(38, 'f'));
  EXPECT_EQ(std::string(list[3]->name), std::string(38, 'g'));
}

TEST(Enumeration, WithoutA640x480x16ModeTheFirstModeIsChosen) {
  // The first mode means the first after sorting: the driver lists 1024x768x32 first, but
  // 800x600x16 sorts ahead of it and takes index 0.
  kestrova::Profile p =
      singleDriver({mode(1024, 768, 32), mode(800, 600, 16)},
                   {device("Direct3D HAL", kestrova::guids::halDevice, true, {16, 32})});
  ASSERT_EQ(enumerateOn(p), S_OK);
  const DeviceRecord& r = *records().at(0);
  EXPECT_EQ(r.modeIndex, 0u);
  EXPECT_EQ(modeText(r.chosenMode), "800x600x16");
  EXPECT_EQ(std::memcmp(&r.chosenMode, &r.modeList[0], sizeof(DDSURFACEDESC2)), 0);
}

TEST(Enumeration, StereoCountsOnlyForModesThatPassTheFilter) {
  // "Sixteen" keeps the stereo mode 640x480x16. "ThirtyTwo" keeps only 640x480x32, which has no
  // stereo, and the stereo mode at 24 bits passes for neither device.
  kestrova::Profile p =
      singleDriver({mode(640, 480, 16, 0, true), mode(640, 480, 32), mode(800, 600, 24, 0, true)},
                   {device("Sixteen", madeUpGuid(1), true, {16}),
                    device("ThirtyTwo", madeUpGuid(2), true, {32})});
  ASSERT_EQ(enumerateOn(p), S_OK);
  ASSERT_EQ(records().size(), 2u);
  EXPECT_EQ(records()[0]->canDoStereo, 1);
  EXPECT_EQ(records()[1]->canDoStereo, 0);
  // Being able to do stereo does not turn it on; the default choice stays off.
  EXPECT_EQ(records()[0]->useStereo, 0);
}

TEST(Enumeration, DriverWithoutDirectDrawIsSkippedWithOneTraceLine) {
  kestrova::Profile p = kestrova::Profile::builtinDefault();
  p.drivers.push_back(secondDriver("Second", {device("Second HAL", madeUpGuid(3), true, {16})}));
  kestrova::machine().reset(p);
  // The failure hits the first driver, so its three devices are gone and the second driver's
  // device moves up to index 0. Enumeration as a whole still succeeds.
  kestrova::machine().faults.add({"DirectDrawCreateEx", E_FAIL, "display", 0, 1});
  ASSERT_EQ(enumerateDevices(nullptr), S_OK);
  ASSERT_EQ(records().size(), 1u);
  EXPECT_STREQ(records()[0]->name, "Second");
  EXPECT_EQ(traceTexts(), std::vector<std::string>{"Can't create DDraw during enumeration!"});
  for (const auto& line : d3dframe_test::traceLines()) EXPECT_EQ(line.file, "d3denum.cpp");
}

TEST(Enumeration, DriverWithoutDirect3DIsSkippedWithOneTraceLine) {
  kestrova::Profile p = kestrova::Profile::builtinDefault();
  p.drivers.push_back(secondDriver("Second", {device("Second HAL", madeUpGuid(3), true, {16})}));
  kestrova::machine().reset(p);
  // Here the second driver fails, one step later than in the test above: DirectDraw is created but
  // gives no Direct3D interface. The three records of the first driver stay.
  kestrova::machine().faults.add({"IDirectDraw7::QueryInterface", E_NOINTERFACE, "display2", 0, 1});
  ASSERT_EQ(enumerateDevices(nullptr), S_OK);
  EXPECT_EQ(records().size(), 3u);
  EXPECT_EQ(traceTexts(), std::vector<std::string>{"Can't query IDirect3D7 during enumeration!"});
}

HRESULT refuseEverything(DDCAPS*, D3DDEVICEDESC7*) {
  return E_FAIL;
}

// Keeps the pointers just as the hook received them, to be compared with addresses in the table.
// windowedCaps starts true and can only be cleared, so it stays true only if each call saw the
// capability.
struct HookLog {
  std::vector<DDCAPS*> driverCaps;
  std::vector<D3DDEVICEDESC7*> deviceCaps;
  bool windowedCaps = true;
};
// The hook's signature has no room for a context argument, so its log has to live outside the
// function.
HookLog hookLog;

// Logs each candidate before deciding, so refused devices appear in the log too.
HRESULT refuseHardware(DDCAPS* driverCaps, D3DDEVICEDESC7* deviceCaps) {
  hookLog.driverCaps.push_back(driverCaps);
  hookLog.deviceCaps.push_back(deviceCaps);
  if (!(driverCaps->dwCaps2 & DDCAPS2_CANRENDERWINDOWED)) hookLog.windowedCaps = false;
  return (deviceCaps->dwDevCaps & D3DDEVCAPS_HWRASTERIZATION) ? E_FAIL : S_OK;
}

TEST(Enumeration, HookRefusesDevicesAndSeesTheRecordBeingFilled) {
  // A refusal by the hook is no error: one accepted device is enough for S_OK.
  ASSERT_EQ(enumerateOn(kestrova::Profile::builtinDefault(), refuseHardware), S_OK);
  ASSERT_EQ(records().size(), 1u);
  const DeviceRecord& r = *records()[0];
  EXPECT_STREQ(r.name, "RGB Emulation");
  EXPECT_EQ(deviceTable().confirmHook, &refuseHardware);
  ASSERT_EQ(hookLog.driverCaps.size(), 3u);
  EXPECT_TRUE(hookLog.windowedCaps);
  // Every candidate is built in the table's next free slot: RGB in the first, and, once RGB is
  // in, both hardware devices in the second.
  const DeviceRecord* slots[] = {&deviceTable().records[0], &deviceTable().records[1],
                                 &deviceTable().records[1]};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(hookLog.driverCaps[i], &slots[i]->driverCaps);
    EXPECT_EQ(hookLog.deviceCaps[i], &slots[i]->deviceCaps);
  }
}

// One failing set-up with the exact code and the trace lines, in order, that it must produce.
struct FailedEnumeration {
  const char* name;
  kestrova::Profile profile;
  ConfirmDeviceHook hook;
  HRESULT expected;
  std::vector<std::string> traces;
};

// GoogleTest calls this to print a parameter; otherwise it would dump the bytes of the structure
// in its messages.
void PrintTo(const FailedEnumeration& c, std::ostream* os) {
  *os << c.name;
}

class EnumerationFails : public ::testing::TestWithParam<FailedEnumeration> {};

TEST_P(EnumerationFails, TracesInOrderAndReturnsItsCode) {
  const FailedEnumeration& c = GetParam();
  EXPECT_EQ(enumerateOn(c.profile, c.hook), c.expected);
  // A failed enumeration must leave the list empty, so callers find no half-filled record.
  EXPECT_TRUE(records().empty());
  EXPECT_EQ(traceTexts(), c.traces);
}

kestrova::Profile noDevices() {
  kestrova::Profile p = kestrova::Profile::builtinDefault();
  p.drivers[0].devices.clear();
  return p;
}

// The devices are still there, but none of their render depths matches an 8-bit mode, so each is
// refused for want of modes.
kestrova::Profile onlyEightBitModes() {
  kestrova::Profile p = kestrova::Profile::builtinDefault();
  p.drivers[0].modes = {mode(640, 480, 8), mode(800, 600, 8)};
  return p;
}

// The only candidate is a software device on a second driver, which is refused even though its
// 16-bit depth matches two modes.
kestrova::Profile onlySecondarySoftware() {
  kestrova::Profile p = noDevices();
  p.drivers.push_back(secondDriver("Second", {device("Soft", madeUpGuid(5), false, {16})}));
  return p;
}

const std::vector<std::string> kNoneAccepted = {"No enumerated devices were accepted!",
                                                "Try enabling the D3D Reference Rasterizer."};

// Two kinds of failure are told apart. The first case has no candidate at all; the other three
// have candidates that were all refused, by the hook, by the mode filter or by the rule on second
// drivers, and get the code that suggests the reference rasterizer.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnumerationFails,
    ::testing::Values(FailedEnumeration{"NoDeviceAtAll",
                                        noDevices(),
                                        nullptr,
                                        EnumFailEnumeration,
                                        {"No devices and/or modes were enumerated!"}},
                      FailedEnumeration{"HookRefusesAll", kestrova::Profile::builtinDefault(),
                                        refuseEverything, EnumFailSuggestRefRast, kNoneAccepted},
                      FailedEnumeration{"NoModeAtARenderDepth", onlyEightBitModes(), nullptr,
                                        EnumFailSuggestRefRast, kNoneAccepted},
                      FailedEnumeration{"OnlySecondarySoftware", onlySecondarySoftware(), nullptr,
                                        EnumFailSuggestRefRast, kNoneAccepted}),
    [](const ::testing::TestParamInfo<FailedEnumeration>& info) {
      // GoogleTest accepts only letters, digits and underscores here, so the case names must have
      // no spaces.
      return std::string(info.param.name);
    });

TEST(Enumeration, NoDirectDrawAnywhereMeansNoDevices) {
  kestrova::machine().reset(kestrova::Profile::builtinDefault());
  kestrova::machine().faults.add({"DirectDrawCreateEx", E_FAIL, "", 0, 0});
  EXPECT_EQ(enumerateDevices(nullptr), EnumFailEnumeration);
  // The driver's own failure is traced first and the overall result after it.
  EXPECT_EQ(traceTexts(), (std::vector<std::string>{"Can't create DDraw during enumeration!",
                                                    "No devices and/or modes were enumerated!"}));
}

TEST(Enumeration, TableKeepsTwentyDevicesAndLeavesTheNextOneOut) {
  std::vector<kestrova::DeviceProfile> devices;
  // With 21 acceptable devices there is one more than the table holds. Together with the refused
  // one below, 22 are seen.
  for (uint8_t i = 1; i <= 21; ++i)
    devices.push_back(device("Device " + std::to_string(i), madeUpGuid(i), true, {16}));
  devices.push_back(device("Refused", madeUpGuid(22), true, {24}));  // refused: no trace
  ASSERT_EQ(enumerateOn(singleDriver({mode(640, 480, 16)}, devices)), S_OK);
  const auto list = records();
  ASSERT_EQ(list.size(), 20u);
  EXPECT_EQ(deviceTable().devicesSeen, 22u);
  EXPECT_STREQ(list[19]->name, "Device 20");
  // The last slot must still hold device 20, not be overwritten by device 21.
  EXPECT_TRUE(sameGuid(list[19]->deviceGuidCopy, madeUpGuid(20)));
  EXPECT_EQ(list[19]->deviceGuidRef, &list[19]->deviceGuidCopy);
  EXPECT_EQ(list[19]->modeCount, 1u);
  // Only device 21 is reported. The one after it also meets a full table, but the mode filter
  // refuses it first and nothing is traced.
  EXPECT_EQ(traceTexts(), std::vector<std::string>{"Device table is full: device left out!"});
}

TEST(DeviceList, GivesTheTableAndFreeReleasesOnlyModeLists) {
  ASSERT_EQ(enumerateOn(kestrova::Profile::builtinDefault()), S_OK);
  DeviceRecord* first = nullptr;
  // Starts at a value the table cannot give, so the check for 3 proves that the call wrote it.
  DWORD count = 99;
  getDeviceList(&first, &count);
  EXPECT_EQ(first, &deviceTable().records[0]);
  EXPECT_EQ(count, 3u);
  // Either output may be null, or both; a caller asks only for what it needs.
  getDeviceList(nullptr, &count);
  getDeviceList(&first, nullptr);
  getDeviceList(nullptr, nullptr);
  EXPECT_EQ(count, 3u);

  // Afterwards modeCount still says 12 while modeList is null, so code that walks the modes must
  // not rely on the count alone. The records, their names and the device count remain.
  freeDeviceList();
  getDeviceList(&first, &count);
  EXPECT_EQ(count, 3u);
  for (DWORD i = 0; i < count; ++i) {
    EXPECT_EQ(first[i].modeList, nullptr);
    EXPECT_EQ(first[i].modeCount, 12u);
  }
  EXPECT_STREQ(first[1].name, "Direct3D HAL");
}

TEST(CompareModes, OrdersByWidthThenHeightThenBitCount) {
  struct Case {
    DWORD aw, ah, ab, bw, bh, bb;
    int expected;
  };
  // Each pair lets one field decide: 480 beats 400 when the widths are equal, and 16 against 32
  // bits counts only when both sizes match. The values with the top bit set would be negative as
  // signed numbers and compare the wrong way round.
  const Case cases[] = {
      {640, 480, 16, 800, 600, 16, -1}, {800, 600, 16, 640, 480, 16, 1},
      {640, 480, 32, 640, 400, 32, 1},  {640, 480, 16, 640, 480, 32, -1},
      {640, 480, 16, 640, 480, 16, 0},  {0x80000000u, 1, 1, 1, 1, 1, 1},  // unsigned
      {1, 1, 0xFFFFFFFFu, 1, 1, 8, 1},
  };
  for (const Case& c : cases) {
    DDSURFACEDESC2 a, b;
    std::memset(&a, 0, sizeof a);
    std::memset(&b, 0, sizeof b);
    a.dwWidth = c.aw;
    a.dwHeight = c.ah;
    a.ddpfPixelFormat.dwRGBBitCount = c.ab;
    b.dwWidth = c.bw;
    b.dwHeight = c.bh;
    b.ddpfPixelFormat.dwRGBBitCount = c.bb;
    EXPECT_EQ(compareModes(&a, &b), c.expected) << modeText(a) << " vs " << modeText(b);
    // Swapping the arguments must flip the sign, and equal modes must give 0 both ways; sorting
    // depends on this.
    EXPECT_EQ(compareModes(&b, &a), -c.expected) << modeText(b) << " vs " << modeText(a);
  }
}

}  // namespace
