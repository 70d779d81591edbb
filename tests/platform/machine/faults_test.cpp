// The fault registry: which calls fail, and when.
#include "platform/machine/faults.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

constexpr int32_t kFail = static_cast<int32_t>(0x80004005);

TEST(Faults, AfterAndCountChooseWhichCallsFail) {
  FaultRegistry r;
  r.add({"IDirectDraw7::CreateSurface", kFail, "", 2, 2});
  std::vector<int32_t> results;
  for (int i = 0; i < 6; ++i) results.push_back(r.check("IDirectDraw7::CreateSurface", "primary"));
  EXPECT_EQ(results, (std::vector<int32_t>{0, 0, kFail, kFail, 0, 0}));
  EXPECT_EQ(r.callCount("IDirectDraw7::CreateSurface"), 6u);
  EXPECT_EQ(r.check("IDirectDraw7::Flip"), 0);
}

TEST(Faults, MatchLimitsTheRuleToOneArgumentAndCountZeroMeansEveryCall) {
  FaultRegistry r;
  r.add({"IDirect3D7::CreateDevice", kFail, "Direct3D HAL", 0, 0});
  EXPECT_EQ(r.check("IDirect3D7::CreateDevice", "RGB Emulation"), 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r.check("IDirect3D7::CreateDevice", "Direct3D HAL"), kFail);
  // Non-matching calls do not count towards "after".
  r.clear();
  r.add({"IDirect3D7::CreateDevice", kFail, "Direct3D HAL", 1, 1});
  EXPECT_EQ(r.check("IDirect3D7::CreateDevice", "RGB Emulation"), 0);
  EXPECT_EQ(r.check("IDirect3D7::CreateDevice", "Direct3D HAL"), 0);
  EXPECT_EQ(r.check("IDirect3D7::CreateDevice", "Direct3D HAL"), kFail);
}

TEST(Faults, HresultNames) {
  int32_t v = 0;
  ASSERT_TRUE(hresultFromName("DDERR_WRONGMODE", &v));
  EXPECT_EQ(static_cast<uint32_t>(v), 0x8876024Bu);
  ASSERT_TRUE(hresultFromName("E_INVALIDARG", &v));
  EXPECT_EQ(static_cast<uint32_t>(v), 0x80070057u);
  EXPECT_FALSE(hresultFromName("DDERR_NOSUCH", &v));
}

}  // namespace
}  // namespace kestrova
