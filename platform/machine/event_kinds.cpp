/*
 * Expands the KESTROVA_EVENTS list into a constant array of kinds, which a lookup scans in order
 * for an exact, case-sensitive name.
 */
#include "event_kinds.h"

namespace kestrova {

namespace {

constexpr EventKind kEventKinds[] = {
#define KESTROVA_EVENT_KIND(name, members, what) {#name, members, what},
    KESTROVA_EVENTS(KESTROVA_EVENT_KIND)
#undef KESTROVA_EVENT_KIND
};

}  // namespace

const EventKind* findEventKind(std::string_view name) {
  for (const EventKind& kind : kEventKinds)
    if (name == kind.name) return &kind;
  return nullptr;
}

}  // namespace kestrova
