// The device-change dialog through the emulated window system: what it shows for a record, how
// it follows the user's picks and clicks, and what OK and Cancel write.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "appbase/resource_ids.h"
#include "d3dframe/d3denum.h"
#include "d3dframe/dialog_support.h"
#include "d3dframe/test_support.h"
#include "platform/machine/machine.h"

namespace {

using d3dframe_test::click;
using d3dframe_test::control;
using d3dframe_test::device;
using d3dframe_test::DialogScript;
using d3dframe_test::madeUpGuid;
using d3dframe_test::mode;
using d3dframe_test::pick;
using kestrova::win32::DialogView;

using Items = std::vector<std::string>;

const Items kRgbModes = {"640 x 480 x 16", "640 x 480 x 32", "800 x 600 x 16", "1024 x 768 x 16"};
const Items kDevices = {"RGB Emulation", "Direct3D HAL", "Second Display Adapter"};

// Records: 0 "RGB Emulation" (four modes, two of them stereo), 1 "Direct3D HAL" (the three 16-bit
// modes), 2 the second driver's device (full screen only, no stereo).
kestrova::Profile dialogMachine() {
  // The HAL renders at 16 bits only, so it loses 640x480x32 and its indices shift: index 1 is
  // 640x480x32 for RGB but 800x600x16 for the HAL. Tests that use both records rely on this
  // difference.
  kestrova::Profile p = d3dframe_test::singleDriver(
      {mode(640, 480, 16), mode(640, 480, 32), mode(800, 600, 16, 0, true),
       mode(1024, 768, 16, 0, true)},
      {device("RGB Emulation", kestrova::guids::rgbDevice, false, {16, 32}),
       device("Direct3D HAL", kestrova::guids::halDevice, true, {16})});
  kestrova::DriverProfile second;
  second.description = "Second Display Adapter";
  second.name = "display2";
  second.guid = madeUpGuid(0xd2);
  second.modes = {mode(640, 480, 16), mode(800, 600, 16)};
  second.devices = {device("Second HAL", madeUpGuid(3), true, {16})};
  p.drivers.push_back(second);
  return p;
}

// Each test starts from a fresh enumeration of dialogMachine, with RGB as the current record. A
// test stores choices, queues its steps on the script, and then calls run, which opens the dialog.
class DeviceDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    kestrova::machine().reset(dialogMachine());
    resources::registerTable(d3dframe_test::deviceDialogTable(true));
    ASSERT_EQ(enumerateDevices(nullptr), S_OK);
    DWORD count = 0;
    getDeviceList(&table, &count);
    // The fixed indices below are valid only with exactly three records, so the set-up stops here
    // otherwise.
    ASSERT_EQ(count, 3u);
    rgb = &table[0];
    hal = &table[1];
    second = &table[2];
    ASSERT_EQ(rgb->canDoStereo, 1);
    ASSERT_EQ(second->canRenderToDesktop, 0);
    current = rgb;
    kestrova::machine().setHost(&script);
  }
  // The script is a member of the fixture, so the machine must let go of it before the fixture is
  // destroyed.
  void TearDown() override { kestrova::machine().setHost(nullptr); }

  // Sets a record's choices as an earlier dialog would have.
  static void choose(DeviceRecord* r, DWORD modeIndex, INT windowed, INT stereo) {
    r->modeIndex = modeIndex;
    // The index and the copied description are set together, since the two describe the same mode
    // and chosenIs compares them byte for byte.
    std::memcpy(&r->chosenMode, &r->modeList[modeIndex], sizeof(DDSURFACEDESC2));
    r->useWindow = windowed;
    r->useStereo = stereo;
  }

  // Runs the dialog; the three records are compared byte for byte with `unchanged` afterwards.
  HRESULT run(std::vector<const DeviceRecord*> unchanged = {}) {
    // The bytes are saved before the dialog opens, so a write to any field of a listed record
    // shows up, not only to the fields a test names. Tests leave out the record they expect OK to
    // write.
    std::vector<std::vector<unsigned char>> before;
    for (const DeviceRecord* r : unchanged) {
      const auto* bytes = reinterpret_cast<const unsigned char*>(r);
      before.emplace_back(bytes, bytes + sizeof(DeviceRecord));
    }
    // The dialog gets the address of current, through which it can switch the caller to another
    // record.
    const HRESULT hr = promptDeviceChange(&current);
    EXPECT_FALSE(script.ranOut()) << "the dialog was still open after the last step";
    for (size_t i = 0; i < unchanged.size(); ++i)
      EXPECT_EQ(std::memcmp(before[i].data(), unchanged[i], sizeof(DeviceRecord)), 0)
          << unchanged[i]->name << " was written";
    return hr;
  }

  static bool chosenIs(const DeviceRecord* r, DWORD index) {
    return std::memcmp(&r->chosenMode, &r->modeList[index], sizeof(DDSURFACEDESC2)) == 0;
  }

  DeviceRecord* table = nullptr;
  DeviceRecord* rgb = nullptr;
  DeviceRecord* hal = nullptr;
  DeviceRecord* second = nullptr;
  DeviceRecord* current = nullptr;
  DialogScript script;
};

TEST_F(DeviceDialog, ShowsTheCurrentRecordAndItsSettings) {
  // RGB is stored as windowed with mode 1, so the list must show "640 x 480 x 32" selected
  // although it is disabled.
  choose(rgb, 1, 1, 0);
  script
      .look([](const DialogView& v) {
        EXPECT_EQ(control(v, CtlDeviceList).items, kDevices);
        EXPECT_EQ(control(v, CtlDeviceList).selection, 0);
        EXPECT_EQ(control(v, CtlModeList).items, kRgbModes);
        EXPECT_EQ(control(v, CtlModeList).selection, 1);
        EXPECT_TRUE(control(v, CtlWindowed).enabled);
        EXPECT_EQ(control(v, CtlWindowed).check, BST_CHECKED);
        // Windowed: the mode list, its caption and stereo are off.
        EXPECT_FALSE(control(v, CtlModeList).enabled);
        EXPECT_FALSE(control(v, CtlModeCaption).enabled);
        EXPECT_FALSE(control(v, CtlStereo).enabled);
        EXPECT_EQ(control(v, CtlStereo).check, BST_UNCHECKED);
      })
      .act({click(IDCANCEL)});
  EXPECT_EQ(run({rgb, hal, second}), E_FAIL);
  EXPECT_EQ(current, rgb);
}

TEST_F(DeviceDialog, OkWithoutAChangeCountsAsCancel) {
  choose(rgb, 2, 0, 0);
  script.act({click(IDOK)});
  // E_FAIL is also the result of Cancel, so a caller sees no difference between the two, and no
  // record is touched.
  EXPECT_EQ(run({rgb, hal, second}), E_FAIL);
  EXPECT_EQ(current, rgb);
}

TEST_F(DeviceDialog, UndoingAChangeOnScreenIsNoChange) {
  choose(rgb, 0, 0, 0);
  // The selection goes from 0 to 3 and back to 0. What counts at OK is whether the final settings
  // differ from the stored ones, not whether a control was used.
  script.act({pick(CtlModeList, 3)}).act({pick(CtlModeList, 0)}).act({click(IDOK)});
  EXPECT_EQ(run({rgb, hal, second}), E_FAIL);
}

TEST_F(DeviceDialog, TickingWindowedDisablesModesAndStereoButKeepsTheList) {
  choose(rgb, 2, 0, 0);
  script
      .look([](const DialogView& v) {
        EXPECT_TRUE(control(v, CtlModeList).enabled);
        EXPECT_TRUE(control(v, CtlModeCaption).enabled);
        EXPECT_TRUE(control(v, CtlStereo).enabled);
        EXPECT_EQ(control(v, CtlModeList).selection, 2);
      })
      .act({click(CtlWindowed)})
      .look([](const DialogView& v) {
        EXPECT_EQ(control(v, CtlWindowed).check, BST_CHECKED);
        EXPECT_FALSE(control(v, CtlModeList).enabled);
        EXPECT_FALSE(control(v, CtlModeCaption).enabled);
        EXPECT_FALSE(control(v, CtlStereo).enabled);
        EXPECT_EQ(control(v, CtlModeList).items, kRgbModes);
        // The selection survives the rebuild: 800x600x16 is still item 2 after the tick, so
        // unticking would not lose the user's mode.
        EXPECT_EQ(control(v, CtlModeList).selection, 2);
      })
      .act({click(IDCANCEL)});
  EXPECT_EQ(run({rgb, hal, second}), E_FAIL);
}

TEST_F(DeviceDialog, AnotherDeviceShowsItsOwnStoredSettings) {
  // RGB is stored as windowed, so the first click below unticks the box and the pick then moves
  // the mode from 0 to 1. Neither change is stored, because another device is picked before OK.
  choose(rgb, 0, 1, 0);
  // Mode 2 of the HAL is 1024x768x16, the last of its three entries; in RGB's list the same index
  // would be 800x600x16.
  choose(hal, 2, 0, 0);
  script
      .act({click(CtlWindowed), pick(CtlModeList, 1)})  // changes on screen for RGB
      .act({pick(CtlDeviceList, 1)})
      .look([](const DialogView& v) {
        EXPECT_EQ(control(v, CtlDeviceList).selection, 1);
        EXPECT_EQ(control(v, CtlModeList).items,
                  (Items{"640 x 480 x 16", "800 x 600 x 16", "1024 x 768 x 16"}));
        EXPECT_EQ(control(v, CtlModeList).selection, 2);
        EXPECT_EQ(control(v, CtlWindowed).check, BST_UNCHECKED);
        EXPECT_TRUE(control(v, CtlModeList).enabled);
      })
      .act({pick(CtlDeviceList, 0)})
      .look([](const DialogView& v) {
        // Back on RGB: its stored settings, not the ones changed on screen before.
        EXPECT_EQ(control(v, CtlWindowed).check, BST_CHECKED);
        EXPECT_EQ(control(v, CtlModeList).selection, 0);
      })
      .act({pick(CtlDeviceList, 1), click(IDOK)});
  // The HAL's settings are confirmed just as they were stored, yet the result is S_OK: moving from
  // RGB to another device is a change in itself.
  EXPECT_EQ(run({rgb, second}), S_OK);
  EXPECT_EQ(current, hal);
  EXPECT_EQ(hal->useWindow, 0);
  EXPECT_EQ(hal->useStereo, 0);
  EXPECT_EQ(hal->modeIndex, 2u);
  EXPECT_TRUE(chosenIs(hal, 2));
}

TEST_F(DeviceDialog, DeviceThatCannotRenderToTheDesktopRunsFullScreen) {
  choose(rgb, 0, 1, 0);
  second->useWindow = 1;  // as if something had set it: the dialog shows and stores 0
  script.act({pick(CtlDeviceList, 2)})
      .look([](const DialogView& v) {
        EXPECT_FALSE(control(v, CtlWindowed).enabled);
        EXPECT_EQ(control(v, CtlWindowed).check, BST_UNCHECKED);
        EXPECT_TRUE(control(v, CtlModeList).enabled);
        EXPECT_FALSE(control(v, CtlStereo).enabled);
        EXPECT_EQ(control(v, CtlModeList).items, (Items{"640 x 480 x 16", "800 x 600 x 16"}));
      })
      .act({click(IDOK)});
  // The second record is not in the unchanged list, because OK replaces its useWindow of 1 with 0.
  EXPECT_EQ(run({rgb, hal}), S_OK);
  EXPECT_EQ(current, second);
  EXPECT_EQ(second->useWindow, 0);
  EXPECT_TRUE(chosenIs(second, second->modeIndex));
}

TEST_F(DeviceDialog, TickingStereoListsOnlyStereoModesAndSelectsTheSmallest) {
  // With stereo ticked, a position in the list is no longer an index into modeList. Item 0 is
  // 800x600x16, which is modeList[2], so OK has to store 2 and not 0.
  choose(rgb, 0, 0, 0);
  script.act({click(CtlStereo)})
      .look([](const DialogView& v) {
        EXPECT_EQ(control(v, CtlStereo).check, BST_CHECKED);
        EXPECT_EQ(control(v, CtlModeList).items, (Items{"800 x 600 x 16", "1024 x 768 x 16"}));
        EXPECT_EQ(control(v, CtlModeList).selection, 0);
      })
      .act({click(IDOK)});
  EXPECT_EQ(run({hal, second}), S_OK);
  EXPECT_EQ(current, rgb);
  EXPECT_EQ(rgb->useStereo, 1);
  EXPECT_EQ(rgb->useWindow, 0);
  EXPECT_EQ(rgb->modeIndex, 2u);
  EXPECT_TRUE(chosenIs(rgb, 2));
}

TEST_F(DeviceDialog, ChangingOnlyTheModeWritesModeIndexAndChosenMode) {
  choose(rgb, 0, 0, 0);
  // A new mode on the same device must leave the caller's pointer alone; only the record's
  // contents change.
  DeviceRecord* const before = current;
  script.act({pick(CtlModeList, 3), click(IDOK)});
  EXPECT_EQ(run({hal, second}), S_OK);
  EXPECT_EQ(current, before);
  EXPECT_EQ(rgb->modeIndex, 3u);
  EXPECT_TRUE(chosenIs(rgb, 3));
  EXPECT_EQ(rgb->useWindow, 0);
  EXPECT_EQ(rgb->useStereo, 0);
}

TEST_F(DeviceDialog, OkWithNoModeSelectedKeepsTheDeviceMode) {
  // Mode 1 is stored, then the combo box loses its selection. The click makes the dialog read the
  // controls again and find -1, and OK falls back to the stored index 1. The result is still S_OK
  // because windowed went from 0 to 1.
  choose(rgb, 1, 0, 0);
  script
      .look([](const DialogView& v) {
        // Take the selection away, then let a rebuild read "no mode".
        SendDlgItemMessageA(reinterpret_cast<HWND>(v.handle), CtlModeList, CB_SETCURSEL,
                            static_cast<WPARAM>(-1), 0);
      })
      .act({click(CtlWindowed)})
      .look([](const DialogView& v) { EXPECT_EQ(control(v, CtlModeList).selection, -1); })
      .act({click(IDOK)});
  EXPECT_EQ(run({hal, second}), S_OK);
  EXPECT_EQ(rgb->useWindow, 1);
  EXPECT_EQ(rgb->modeIndex, 1u);
  EXPECT_TRUE(chosenIs(rgb, 1));
}

}  // namespace
