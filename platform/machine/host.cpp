#include "host.h"

namespace kestrova {

int32_t firstMessageBoxButton(uint32_t type) {
  // The first button of each MB_ button set: OK, OK, Abort, Yes, Yes, Retry, Cancel.
  static const int32_t firstButton[] = {1, 1, 3, 6, 6, 4, 2};
  uint32_t set = type & 0xF;
  return set < 7 ? firstButton[set] : 1;
}

}  // namespace kestrova
