// The list of calls a fault rule may name is the list of calls that ask the fault registry: a
// call missing from it could not be made to fail by a script, a name on it that no call asks for
// would be accepted and never fire.
#include "platform/machine/fault_calls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace kestrova {
namespace {

// Every name the platform's sources hand to a fault check: machine().faults.check("..."), a
// surface's or DirectDraw's check("..."), the device's fault("...") and unsupported("...") (which
// checks first).
std::set<std::string> namesInTheSources() {
  const std::regex checked(R"re(\b(?:check|fault)\("([A-Za-z0-9_]+(?:::[A-Za-z0-9_]+)?)")re");
  const std::regex deviceUnsupported(R"re(\bunsupported\("(IDirect3DDevice7::[A-Za-z0-9_]+)")re");
  std::set<std::string> names;
  for (const char* folder : {"ddraw", "d3d", "win32", "gdi"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             std::string(KESTROVA_SOURCE_DIR) + "/platform/" + folder)) {
      if (entry.path().extension() != ".cpp") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string source = text.str();
      for (const std::regex* pattern : {&checked, &deviceUnsupported})
        for (std::sregex_iterator it(source.begin(), source.end(), *pattern), end; it != end; ++it)
          names.insert((*it)[1]);
    }
  }
  return names;
}

TEST(FaultCalls, AreExactlyTheCallsThatCheckForFaults) {
  std::set<std::string> listed;
  for (std::string_view call : faultCalls()) EXPECT_TRUE(listed.emplace(call).second) << call;
  std::set<std::string> used = namesInTheSources();
  ASSERT_FALSE(used.empty());
  for (const auto& name : used) EXPECT_TRUE(listed.count(name)) << name << " is not listed";
  for (const auto& name : listed) EXPECT_TRUE(used.count(name)) << name << " is checked nowhere";
}

TEST(FaultCalls, NearestNamesForAMisspeltCall) {
  EXPECT_TRUE(isFaultCall("IDirectDrawSurface7::Flip"));
  EXPECT_FALSE(isFaultCall("IDirectDrawSurface7::flip"));  // case counts
  const struct {
    const char* name;
    const char* nearest;  // first of the nearest, or "" for none
  } cases[] = {
      {"IDirectDrawSurface7::flip", "IDirectDrawSurface7::Flip"},
      {"IDirect3DDevice7::BeginScen", "IDirect3DDevice7::BeginScene"},
      {"DirectDrawCreate", "DirectDrawCreateEx"},
      {"Nope::Nope", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    auto near = nearestFaultCalls(c.name);
    if (*c.nearest) {
      ASSERT_FALSE(near.empty()) << c.name;
      EXPECT_EQ(near.front(), c.nearest) << c.name;
    } else {
      EXPECT_TRUE(near.empty()) << c.name << ": " << (near.empty() ? "" : near.front());
    }
  }
  EXPECT_TRUE(nearestFaultCalls(std::string(100000, 'x')).empty());
}

}  // namespace
}  // namespace kestrova
