// The platform calls a fault rule can name: every call that asks the fault registry before it
// does its work, as the API documents its name ("IDirectDrawSurface7::Flip"). A script's rule is
// checked against this list when the script is read, so a misspelt call is refused at once
// instead of never firing.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

std::span<const std::string_view> faultCalls();
// Exactly as listed: case counts.
bool isFaultCall(std::string_view name);
// The listed calls closest to `name` (by edit distance, ignoring case), the closest first: at
// most `count`, each no further off than about a third of the name.
std::vector<std::string_view> nearestFaultCalls(std::string_view name, size_t count = 3);

}  // namespace kestrova
