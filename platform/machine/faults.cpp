/*
 * Decides whether a named call should fail, and translates HRESULT names into codes. Each call
 * name gets one entry, made when a rule or a check first mentions it, holding its check count and
 * the indices of its rules. check() walks those rules and advances their counters. Indices are
 * stored instead of pointers because the vectors move their elements as they grow.
 */
#include "faults.h"

#include <iterator>
#include <utility>

namespace kestrova {

void FaultRegistry::add(FaultRule rule) {
  rule.seen = 0;
  rule.fired = 0;
  Call& call = callNamed(rule.call);
  // The size before push_back is the index the new rule will have.
  call.rules.push_back(static_cast<uint32_t>(rules_.size()));
  rules_.push_back(std::move(rule));
}

void FaultRegistry::clear() {
  rules_.clear();
  calls_.clear();
  callIndex_.clear();
  for (Hint& h : hints_) h = Hint{};
}

// The reference holds only until another name is added, which may reallocate calls_.
FaultRegistry::Call& FaultRegistry::callNamed(std::string_view call) {
  // The hint is only a place to look first: the name there is compared in full, so a text that
  // happens to reuse an address finds its own entry all the same.
  Hint& hint = hints_[(reinterpret_cast<uintptr_t>(call.data()) >> 3) % std::size(hints_)];
  if (hint.text == call.data() && hint.index < calls_.size() && calls_[hint.index].name == call)
    return calls_[hint.index];
  auto it = callIndex_.find(call);
  if (it == callIndex_.end()) {
    it = callIndex_.emplace(std::string(call), static_cast<uint32_t>(calls_.size())).first;
    calls_.push_back(Call{it->first, 0, {}});
  }
  // Names sharing a slot merely overwrite each other's hint; the map still finds both.
  hint = Hint{call.data(), it->second};
  return calls_[it->second];
}

int32_t FaultRegistry::check(std::string_view call, std::string_view argument) {
  Call& entry = callNamed(call);
  ++entry.checks;
  int32_t result = 0;
  // No early exit, because later rules must count this call too.
  for (uint32_t index : entry.rules) {
    FaultRule& rule = rules_[index];
    if (!rule.match.empty() && rule.match != argument) continue;
    ++rule.seen;
    // With after = 2 and count = 1, matching calls one and two pass, the third fires and the
    // fourth passes again.
    if (rule.seen <= rule.after) continue;
    if (rule.count != 0 && rule.fired >= rule.count) continue;
    ++rule.fired;
    // A rule whose hr is 0 uses up a firing but leaves the result to a later rule.
    if (result == 0) result = rule.hr;
  }
  return result;
}

uint32_t FaultRegistry::callCount(std::string_view call) const {
  auto it = callIndex_.find(std::string(call));
  return it == callIndex_.end() ? 0 : calls_[it->second].checks;
}

namespace {
struct NamedCode {
  const char* name;
  uint32_t value;
};
// Some names share a value, so the table can be searched by name but not reversed uniquely.
constexpr NamedCode kCodes[] = {
    {"S_OK", 0x00000000},
    {"E_FAIL", 0x80004005},
    {"E_INVALIDARG", 0x80070057},
    {"E_OUTOFMEMORY", 0x8007000E},
    {"E_NOINTERFACE", 0x80004002},
    {"E_NOTIMPL", 0x80004001},
    {"DDERR_GENERIC", 0x80004005},
    {"DDERR_INVALIDPARAMS", 0x80070057},
    {"DDERR_OUTOFMEMORY", 0x8007000E},
    {"DDERR_UNSUPPORTED", 0x80004001},
    {"DDERR_INVALIDOBJECT", 0x88760082},
    {"DDERR_INVALIDMODE", 0x88760078},
    {"DDERR_NOEXCLUSIVEMODE", 0x887600E1},
    {"DDERR_OUTOFVIDEOMEMORY", 0x8876017C},
    {"DDERR_SURFACELOST", 0x887601C2},
    {"DDERR_SURFACEBUSY", 0x887601AE},
    {"DDERR_WASSTILLDRAWING", 0x8876021C},
    {"DDERR_EXCLUSIVEMODEALREADYSET", 0x88760245},
    {"DDERR_WRONGMODE", 0x8876024B},
    {"DDERR_NOTFOUND", 0x887600FF},
    {"DDERR_NODIRECTDRAWHW", 0x88760233},
    {"DDERR_NOCOOPERATIVELEVELSET", 0x887600D4},
    {"DDERR_HWNDALREADYSET", 0x8876023B},
    {"DDERR_NOCLIPPERATTACHED", 0x88760238},
    {"DDERR_INVALIDCAPS", 0x88760064},
    {"DDERR_INVALIDPIXELFORMAT", 0x88760091},
    {"DDERR_CANNOTATTACHSURFACE", 0x8876000A},
    {"D3DERR_INVALID_DEVICE", 0x887602C1},
    {"D3DERR_INITFAILED", 0x887602C2},
    {"D3DERR_SCENE_IN_SCENE", 0x887602F8},
    {"D3DERR_SCENE_NOT_IN_SCENE", 0x887602F9},
    {"D3DERR_SCENE_BEGIN_FAILED", 0x887602FA},
    {"D3DERR_SCENE_END_FAILED", 0x887602FB},
};
}  // namespace

// The match is exact, including case; an unknown name leaves `out` untouched.
bool hresultFromName(std::string_view name, int32_t* out) {
  for (const auto& c : kCodes) {
    if (name == c.name) {
      *out = static_cast<int32_t>(c.value);
      return true;
    }
  }
  return false;
}

}  // namespace kestrova
