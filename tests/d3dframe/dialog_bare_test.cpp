// The device dialog on a template without the two optional check boxes, and its procedure given
// no record at all.
#include <gtest/gtest.h>

#include <cstring>

#include "appbase/resource_ids.h"
#include "d3dframe/d3denum.h"
#include "d3dframe/dialog_support.h"
#include "d3dframe/test_support.h"
#include "platform/machine/machine.h"

namespace {

using d3dframe_test::click;

TEST(BareDeviceDialog, MissingCheckBoxesReadAsUnchecked) {
  kestrova::machine().reset(kestrova::Profile::builtinDefault());
  resources::registerTable(d3dframe_test::deviceDialogTable(false));
  ASSERT_EQ(enumerateDevices(nullptr), S_OK);
  DeviceRecord* first = nullptr;
  getDeviceList(&first, nullptr);
  DeviceRecord* current = &first[1];
  ASSERT_EQ(current->useWindow, 1);
  ASSERT_EQ(current->modeIndex, 4u);  // 640x480x16 after the four 320-wide modes

  d3dframe_test::DialogScript script;
  script
      .look([](const kestrova::win32::DialogView& v) {
        EXPECT_FALSE(d3dframe_test::hasControl(v, CtlWindowed));
        EXPECT_FALSE(d3dframe_test::hasControl(v, CtlStereo));
        // Filled for a windowed record, although nothing on screen says so.
        EXPECT_FALSE(d3dframe_test::control(v, CtlModeList).enabled);
        EXPECT_EQ(d3dframe_test::control(v, CtlModeList).selection, 4);
      })
      .act({click(IDOK)});
  kestrova::machine().setHost(&script);
  EXPECT_EQ(promptDeviceChange(&current), S_OK);
  kestrova::machine().setHost(nullptr);
  EXPECT_FALSE(script.ranOut());
  EXPECT_EQ(current, &first[1]);
  // The missing windowed box reads as unchecked: a change to full screen.
  EXPECT_EQ(current->modeIndex, 4u);
  EXPECT_EQ(current->useWindow, 0);
  EXPECT_EQ(current->useStereo, 0);
  EXPECT_EQ(std::memcmp(&current->chosenMode, &current->modeList[4], sizeof(DDSURFACEDESC2)), 0);
}

TEST(BareDeviceDialog, InitWithoutARecordFillsNothing) {
  EXPECT_EQ(deviceDialogProc(nullptr, WM_INITDIALOG, 0, 0), FALSE);
  EXPECT_EQ(deviceDialogProc(nullptr, WM_PAINT, 0, 0), FALSE);
}

}  // namespace
