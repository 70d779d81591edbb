// Without a device dialog template of the application's own the framework's stands in; with nobody
// to answer it (no host), that is a cancel.
#include <gtest/gtest.h>

#include "d3dframe/d3denum.h"
#include "platform/machine/machine.h"

namespace {

TEST(MissingDeviceDialog, IsLikeCancel) {
  kestrova::machine().reset(kestrova::Profile::builtinDefault());
  ASSERT_EQ(enumerateDevices(nullptr), S_OK);
  DeviceRecord* first = nullptr;
  getDeviceList(&first, nullptr);
  DeviceRecord* current = &first[0];
  EXPECT_EQ(promptDeviceChange(&current), E_FAIL);
  EXPECT_EQ(current, &first[0]);
}

}  // namespace
