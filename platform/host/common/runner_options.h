// The runner's options as a table: each option's name, the kind of value it takes and the range
// of that value, with the one function that checks a value. The headless runner reads its command
// line with it; a host that takes the same settings another way (a page's query parameters)
// checks them with the same table, so both accept and refuse the same values in the same words.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

enum class OptionKind : uint8_t {
  Flag,       // no value
  Number,     // decimal digits only, from min to max
  FrameList,  // numbers from min to max separated by commas
  File,       // a path, not empty
  Folder,     // a path, not empty
};

struct RunnerOption {
  const char* name;  // "--frames"
  OptionKind kind;
  uint64_t min = 0;  // Number, FrameList: the range of each number
  uint64_t max = 0;
  const char* what = "";  // the value in a message: "a number of frames", "a file"
};

struct OptionValue {
  uint64_t number = 0;           // Number
  std::vector<uint32_t> frames;  // FrameList
  std::string text;              // File, Folder
};

std::span<const RunnerOption> runnerOptions();
// The option of this name ("--frames"; "-h" is --help), or null.
const RunnerOption* runnerOption(std::string_view name);
// Checks one value of `option`: true with the value in `out`, else false with the message
// ("--frames: expected a number of frames from 1 to 100000000, got \"0\"") in `error`.
bool readOptionValue(const RunnerOption& option, std::string_view text, OptionValue* out,
                     std::string* error);

}  // namespace kestrova
