// Injected failures: a test or a script makes a named platform call fail with a chosen HRESULT.
//
// A rule names the call as the API documents it ("DirectDrawCreateEx",
// "IDirectDraw7::CreateSurface", "IDirect3DDevice7::BeginScene", ...), optionally a match on the
// call's argument (each call documents what it offers: a driver name, a device name, a surface
// kind), lets `after` matching calls succeed first, and then fails `count` matching calls
// (0 = every one from then on).
//
// Every emulated call that can fail asks check() first, before doing any work, so a failed call
// has no effect. Rules are kept by the call they name: a check looks only at its own call's
// rules, so what it costs does not grow with the rules for other calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kestrova {

struct FaultRule {
  std::string call;
  int32_t hr = 0;
  std::string match;  // empty: any argument
  uint32_t after = 0;
  uint32_t count = 1;
  // Progress, kept by the registry.
  uint32_t seen = 0;
  uint32_t fired = 0;
};

class FaultRegistry {
 public:
  void add(FaultRule rule);
  void clear();
  // The HRESULT to fail with, or 0 when the call goes ahead. Of several rules for a call, every
  // matching one counts the call, and the first (in the order added) that fires gives the result.
  int32_t check(std::string_view call, std::string_view argument = {});
  const std::vector<FaultRule>& rules() const { return rules_; }
  // How many times a call (any argument) was checked: tests use it to see that a call was made.
  uint32_t callCount(std::string_view call) const;

 private:
  struct Call {
    std::string name;
    uint32_t checks = 0;
    std::vector<uint32_t> rules;  // indices into rules_, in the order added
  };
  Call& callNamed(std::string_view call);

  std::vector<FaultRule> rules_;
  std::vector<Call> calls_;
  // Looked up by a string_view without making a string of it: a frame's checks allocate nothing.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, uint32_t, NameHash, std::equal_to<>>
      callIndex_;  // name: index into calls_
  // Where a call name was last found in calls_, by the address of the caller's text (a string
  // literal, the same on every call): a frame's checks then cost one comparison each, not a search.
  struct Hint {
    const char* text = nullptr;
    uint32_t index = 0;
  };
  Hint hints_[64];
};

// Names of HRESULTs a script may use in place of a number ("DDERR_OUTOFVIDEOMEMORY", "E_FAIL").
// Returns false when the name is unknown.
bool hresultFromName(std::string_view name, int32_t* out);

}  // namespace kestrova
