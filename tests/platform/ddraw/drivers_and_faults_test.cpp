// Drivers, modes and caps as the profile describes them, and injected faults by call and match.
#include <cstdio>
#include <map>

#include "ddraw_test_support.h"

namespace kestrova::ddtest {
namespace {

// Checks what DirectDraw reports about a configured machine and how it behaves when told to fail.
// The enumeration tests pass callbacks that copy each reported driver or mode into a list, which
// is then compared with the profile. The fault tests add a rule to the machine, run a typical
// startup sequence and look for this one error code among the collected results. Rules and
// profiles have to be in place before the calls they affect.
constexpr HRESULT kFail = E_FAIL;

// Appends the add-on after the primary, which fixes the order the enumeration test expects. It
// differs from the primary in GUID, windowed ability and memory (4 MiB against 16), so caps taken
// from the wrong driver would show.
Profile twoDrivers() {
  Profile p = smallProfile();
  DriverProfile addOn;
  addOn.description = "3D Add-on Board";
  addOn.name = "addon";
  addOn.guid = Guid{0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
  addOn.canRenderWindowed = false;
  addOn.videoMemory = 4u << 20;
  addOn.modes = {mode(640, 480, 16)};
  p.drivers.push_back(addOn);
  return p;
}

struct Seen {
  std::vector<std::string> descriptions;
  // Runs parallel to descriptions, one entry per driver.
  std::vector<bool> nullGuid;
  // Holds the non-null GUIDs alone, so its indexes do not line up with descriptions: with two
  // drivers, guids[0] belongs to descriptions[1].
  std::vector<GUID> guids;
};

BOOL WINAPI collectDriver(GUID* guid, LPSTR description, LPSTR, LPVOID context, HMONITOR) {
  auto* seen = static_cast<Seen*>(context);
  seen->descriptions.push_back(description);
  seen->nullGuid.push_back(guid == nullptr);
  // Copies the GUID itself, so it can still be used to create the object once the enumeration is
  // over.
  if (guid) seen->guids.push_back(*guid);
  return TRUE;
}

TEST_F(DDrawTest, DriversAreListedPrimaryFirstAndByKind) {
  useMachine(twoDrivers());
  Seen all;
  ASSERT_EQ(DirectDrawEnumerateExA(collectDriver, &all, 7), DD_OK);
  EXPECT_EQ(all.descriptions,
            (std::vector<std::string>{"Primary Display Driver", "3D Add-on Board"}));
  EXPECT_EQ(all.nullGuid, (std::vector<bool>{true, false}));
  Seen displaysOnly;
  // This flag alone leaves the add-on out, while the primary is still listed.
  ASSERT_EQ(DirectDrawEnumerateExA(collectDriver, &displaysOnly, DDENUM_ATTACHEDSECONDARYDEVICES),
            DD_OK);
  EXPECT_EQ(displaysOnly.descriptions.size(), 1u) << "the add-on board is a non-display device";

  // The listed GUID creates a DirectDraw object on that driver, with its own caps.
  ASSERT_EQ(all.guids.size(), 1u);
  IDirectDraw7* addOn = createDirectDraw(&all.guids[0]);
  DDCAPS driverCaps, helCaps;
  std::memset(&driverCaps, 0, sizeof driverCaps);
  std::memset(&helCaps, 0, sizeof helCaps);
  // GetCaps reads dwSize from the caller, so both structures need it before the call.
  driverCaps.dwSize = helCaps.dwSize = 380;
  ASSERT_EQ(addOn->GetCaps(&driverCaps, &helCaps), DD_OK);
  EXPECT_FALSE(driverCaps.dwCaps2 & DDCAPS2_CANRENDERWINDOWED);
  EXPECT_EQ(driverCaps.dwVidMemTotal, 4u << 20);
  // The emulation layer's caps are filled separately and report no video memory, even though the
  // driver has 4 MiB.
  EXPECT_EQ(helCaps.dwVidMemTotal, 0u);
  addOn->Release();

  IDirectDraw7* primary = createDirectDraw();
  // The second structure is optional. driverCaps is reused with its size still set, and the
  // windowed bit, clear for the add-on, must now be set.
  ASSERT_EQ(primary->GetCaps(&driverCaps, nullptr), DD_OK);
  EXPECT_TRUE(driverCaps.dwCaps2 & DDCAPS2_CANRENDERWINDOWED);
  EXPECT_EQ(driverCaps.dwZBufferBitDepths, DWORD(DDBD_16 | DDBD_24 | DDBD_32));
  // The same structure is refused once its size is changed.
  driverCaps.dwSize = 124;
  EXPECT_EQ(primary->GetCaps(&driverCaps, nullptr), DDERR_INVALIDPARAMS);
  primary->Release();

  GUID unknown{0xdeadbeef, 0, 0, {0}};
  void* out = nullptr;
  EXPECT_EQ(DirectDrawCreateEx(&unknown, &out, IID_IDirectDraw7, nullptr),
            DDERR_INVALIDDIRECTDRAWGUID);
  // The null driver is valid here; it is the interface id that is refused, with a different error
  // from the unknown GUID above.
  EXPECT_EQ(DirectDrawCreateEx(nullptr, &out, IID_IDirectDrawSurface7, nullptr),
            DDERR_INVALIDPARAMS);
}

struct ModeList {
  std::vector<std::string> modes;
};

// Turns each mode into one line of text so a whole list can be compared at once. The 800x600x16
// stereo mode becomes "800x600x16 stereo pitch 1600", the pitch being 800 pixels of 2 bytes.
HRESULT WINAPI collectMode(LPDDSURFACEDESC2 desc, LPVOID context) {
  auto* list = static_cast<ModeList*>(context);
  char text[64];
  std::snprintf(text, sizeof text, "%ux%ux%u%s pitch %d", unsigned(desc->dwWidth),
                unsigned(desc->dwHeight), unsigned(desc->ddpfPixelFormat.dwRGBBitCount),
                (desc->ddsCaps.dwCaps2 & DDSCAPS2_STEREOSURFACELEFT) ? " stereo" : "",
                int(desc->lPitch));
  list->modes.push_back(text);
  // Cancels at 100 entries, so an enumeration that never ended would still stop.
  return list->modes.size() < 100 ? DDENUMRET_OK : DDENUMRET_CANCEL;
}

TEST_F(DDrawTest, ModesComeFromTheProfileWithStereoInCaps2) {
  Profile p = smallProfile();
  p.drivers[0].modes.push_back(
      mode(640, 480, 16, false, 75));  // the same mode at another refresh rate
  useMachine(p);
  IDirectDraw7* dd = createDirectDraw();
  ModeList list;
  ASSERT_EQ(dd->EnumDisplayModes(0, nullptr, &list, collectMode), DD_OK);
  // Five lines for six profile entries: without the refresh rate flag, the 75 Hz copy of
  // 640x480x16 folds into the first one.
  EXPECT_EQ(list.modes, (std::vector<std::string>{
                            "640x480x16 pitch 1280", "640x480x32 pitch 2560", "320x200x8 pitch 320",
                            "800x600x16 stereo pitch 1600", "640x480x24 pitch 1920"}));
  ModeList withRates;
  ASSERT_EQ(dd->EnumDisplayModes(DDEDM_REFRESHRATES, nullptr, &withRates, collectMode), DD_OK);
  EXPECT_EQ(withRates.modes.size(), 6u);
  ModeList only16;
  DDSURFACEDESC2 match = blankDesc();
  match.dwFlags = DDSD_PIXELFORMAT;
  match.ddpfPixelFormat.dwRGBBitCount = 16;
  ASSERT_EQ(dd->EnumDisplayModes(0, &match, &only16, collectMode), DD_OK);
  // 640x480x16 and the 800x600x16 stereo mode; the 75 Hz copy is folded here too.
  EXPECT_EQ(only16.modes.size(), 2u);
  EXPECT_EQ(dd->EnumDisplayModes(0, nullptr, &list, nullptr), DDERR_INVALIDPARAMS);
  dd->Release();
}

// One injected fault and the call it should hit (and the one beside it that it should not).
struct FaultCase {
  // Key into the results map, and the source of the generated test name.
  const char* name;
  const char* call;
  // Tells apart uses of the same call, as with "zbuffer" and "flipchain" for CreateSurface.
  const char* match;
};

class Faults : public DDrawTest, public ::testing::WithParamInterface<FaultCase> {};

// Walks through a whole startup, storing each result under a name, then requires that the injected
// error turns up once and under the expected name. Steps the rest depends on are retried after a
// failure, so the sequence can go on.
TEST_P(Faults, AFaultHitsOnlyItsCallAndMatch) {
  const FaultCase& c = GetParam();
  // Added before the first DirectDraw call, since creation itself is one of the cases.
  machine().faults.add(FaultRule{c.call, kFail, c.match, 0, 1});
  HWND window = makeWindow();
  std::map<std::string, HRESULT> results;
  void* out = nullptr;
  results["DirectDrawCreateEx"] = DirectDrawCreateEx(nullptr, &out, IID_IDirectDraw7, nullptr);
  if (!out) DirectDrawCreateEx(nullptr, &out, IID_IDirectDraw7, nullptr);
  auto* dd = static_cast<IDirectDraw7*>(out);
  ASSERT_NE(dd, nullptr);
  HRESULT coop = dd->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE);
  if (coop < 0) {
    results["IDirectDraw7::SetCooperativeLevel"] = coop;
    // The retry has to succeed, so the rule must not fire a second time.
    coop = dd->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE);
  }
  ASSERT_EQ(coop, DD_OK);
  ASSERT_EQ(dd->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);
  IDirectDrawSurface7* front = nullptr;
  IDirectDrawSurface7* z = nullptr;
  IDirectDrawSurface7* back = nullptr;
  DDSURFACEDESC2 chain = fullscreenPrimaryDesc(false);
  DDSURFACEDESC2 zd = zbufferDesc(640, 480, 16, DDSCAPS_SYSTEMMEMORY);
  results["flipchain"] = dd->CreateSurface(&chain, &front, nullptr);
  results["zbuffer"] = dd->CreateSurface(&zd, &z, nullptr);
  // When the flip chain is the faulted call there is no front surface, and the two calls on it are
  // left out of the map.
  if (front) {
    DDSCAPS2 caps = capsOf(DDSCAPS_BACKBUFFER);
    results["GetAttachedSurface"] = front->GetAttachedSurface(&caps, &back);
    results["Flip"] = front->Flip(nullptr, DDFLIP_WAIT);
  }
  HRESULT test = dd->TestCooperativeLevel();
  if (test < 0) results["IDirectDraw7::TestCooperativeLevel"] = test;

  size_t failed = 0;
  // Counts this exact error code; a different failure would not add to the sum.
  for (const auto& [what, hr] : results) failed += hr == kFail;
  EXPECT_EQ(failed, 1u) << "exactly one call fails";
  const char* expectedFailing = c.name;
  // Checked first because operator[] would insert a zero result for a missing key.
  ASSERT_TRUE(results.count(expectedFailing));
  EXPECT_EQ(results[expectedFailing], kFail);
  if (back) back->Release();
  if (z) z->Release();
  if (front) front->Release();
  dd->Release();
}

INSTANTIATE_TEST_SUITE_P(
    ByName, Faults,
    ::testing::Values(
        FaultCase{"DirectDrawCreateEx", "DirectDrawCreateEx", "display"},
        FaultCase{"IDirectDraw7::SetCooperativeLevel", "IDirectDraw7::SetCooperativeLevel", ""},
        FaultCase{"zbuffer", "IDirectDraw7::CreateSurface", "zbuffer"},
        FaultCase{"flipchain", "IDirectDraw7::CreateSurface", "flipchain"},
        FaultCase{"GetAttachedSurface", "IDirectDrawSurface7::GetAttachedSurface", "frontbuffer"},
        FaultCase{"Flip", "IDirectDrawSurface7::Flip", "frontbuffer"},
        FaultCase{"IDirectDraw7::TestCooperativeLevel", "IDirectDraw7::TestCooperativeLevel",
                  "display"}),
    [](const auto& info) {
      // Test names may not contain colons, so "IDirectDraw7::SetCooperativeLevel" becomes
      // "IDirectDraw7__SetCooperativeLevel".
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ':') ch = '_';
      return n;
    });

TEST_F(DDrawTest, AFaultWithAnotherMatchDoesNotFire) {
  machine().faults.add(FaultRule{"DirectDrawCreateEx", kFail, "some other driver", 0, 0});
  // Names the very call made below, but for a z-buffer, so creating a plain primary must still
  // succeed.
  machine().faults.add(FaultRule{"IDirectDraw7::CreateSurface", kFail, "zbuffer", 0, 0});
  IDirectDraw7* dd = createDirectDraw();
  ASSERT_NE(dd, nullptr);
  ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  IDirectDrawSurface7* primary = nullptr;
  DDSURFACEDESC2 p = windowedPrimaryDesc();
  EXPECT_EQ(dd->CreateSurface(&p, &primary, nullptr), DD_OK);
  primary->Release();
  dd->Release();
}

}  // namespace
}  // namespace kestrova::ddtest
