/*
 * Joins the name, the escaped text and the newline first, so that a single fwrite carries the
 * whole message.
 */
#include "runner_message.h"

#include <cstdio>
#include <string>

#include "../common/message_text.h"
#include "../common/program_name.h"

namespace kestrova::headless {

void say(std::string_view text) {
  std::string line = programName(kRunnerName) + ": " + printable(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace kestrova::headless
