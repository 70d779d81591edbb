/*
 * Joins the place, expected and got into one message and throws it as ScriptError.
 */
#include "script_error.h"

namespace rc {

void fail(const Place& place, const std::string& expected, const std::string& got) {
  throw ScriptError(place.file + ":" + std::to_string(place.line) + ": expected " + expected +
                    ", got " + got);
}

}  // namespace rc
