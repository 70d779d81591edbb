// The machine's own GUID value: the same 16 bytes, in the same order, as the platform's GUID.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  uint8_t data4[8] = {};

  bool isNull() const {
    static const Guid zero{};
    return std::memcmp(this, &zero, sizeof zero) == 0;
  }
  friend bool operator==(const Guid& a, const Guid& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
  }
};
static_assert(sizeof(Guid) == 16);

// "{84E63DE0-46AA-11CF-816F-0000C020156E}" (braces optional, any case).
std::optional<Guid> parseGuid(std::string_view text);
std::string formatGuid(const Guid& guid);

// The documented GUIDs of the devices a profile may name by role.
namespace guids {
inline constexpr Guid rgbDevice{
    0xa4665c60, 0x2673, 0x11cf, {0xa3, 0x1a, 0x00, 0xaa, 0x00, 0xb9, 0x33, 0x56}};
inline constexpr Guid halDevice{
    0x84e63de0, 0x46aa, 0x11cf, {0x81, 0x6f, 0x00, 0x00, 0xc0, 0x20, 0x15, 0x6e}};
inline constexpr Guid tnlHalDevice{
    0xf5049e78, 0x4861, 0x11d2, {0xa4, 0x07, 0x00, 0xa0, 0xc9, 0x06, 0x29, 0xa8}};
inline constexpr Guid refDevice{
    0x50936643, 0x13e9, 0x11d1, {0x89, 0xaa, 0x00, 0xa0, 0xc9, 0x05, 0x41, 0x29}};
}  // namespace guids

}  // namespace kestrova
