// The fault registry: which calls fail, and when.
#include "platform/machine/faults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Rules are kept by the call they name: checks of one call leave the rules of every other call
// as they were, and several rules for one call keep their order.
TEST(Faults, ChecksReachOnlyTheirOwnCallsRules) {
  constexpr int32_t kLost = static_cast<int32_t>(0x887601C2);
  FaultRegistry r;
  for (int i = 0; i < 20000; ++i)
    r.add({"IDirectDraw7::Call" + std::to_string(i), kFail, "", 0, 0});
  r.add({"IDirectDrawSurface7::Flip", kLost, "frontbuffer", 0, 1});
  r.add({"IDirectDrawSurface7::Flip", kFail, "", 1, 2});
  r.add({"IDirectDraw7::Call7", kLost, "", 0, 0});

  std::vector<int32_t> flips;
  for (int i = 0; i < 4; ++i) flips.push_back(r.check("IDirectDrawSurface7::Flip", "frontbuffer"));
  // 1st: the first rule fires (the second only counts it); 2nd and 3rd: the second rule; then none.
  EXPECT_EQ(flips, (std::vector<int32_t>{kLost, kFail, kFail, 0}));
  EXPECT_EQ(r.callCount("IDirectDrawSurface7::Flip"), 4u);

  // Two rules for one call: the first added gives the result, both count the call.
  EXPECT_EQ(r.check("IDirectDraw7::Call7"), kFail);
  EXPECT_EQ(r.check("IDirectDraw7::Call19999"), kFail);
  EXPECT_EQ(r.check("IDirectDraw7::Call20000"), 0);
  const auto& rules = r.rules();
  ASSERT_EQ(rules.size(), 20003u);
  for (size_t i = 0; i < 20000; ++i) {
    uint32_t expected = i == 7 || i == 19999 ? 1u : 0u;
    ASSERT_EQ(rules[i].seen, expected) << rules[i].call;
    ASSERT_EQ(rules[i].fired, expected) << rules[i].call;
  }
  EXPECT_EQ(rules[20000].seen, 4u);
  EXPECT_EQ(rules[20000].fired, 1u);
  EXPECT_EQ(rules[20001].seen, 4u);
  EXPECT_EQ(rules[20001].fired, 2u);
  EXPECT_EQ(rules[20002].fired, 1u);

  // A name held in another buffer than the literal finds the same rules.
  std::string copy = "IDirectDraw7::Call7";
  EXPECT_EQ(r.check(copy), kFail);
  EXPECT_EQ(r.callCount("IDirectDraw7::Call7"), 2u);
  r.clear();
  EXPECT_EQ(r.check("IDirectDraw7::Call7"), 0);
  EXPECT_EQ(r.callCount("IDirectDraw7::Call7"), 1u);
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
