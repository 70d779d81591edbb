// Options as tables: each option's name, the kind of value it takes and the range of that value,
// with the one function that checks a value and the one reader of a command line. The runner's
// table is runnerOptions(); the interactive program has a table of its own and reads it with the
// same reader, so both programs take options the same way and refuse them in the same words. A
// host that takes the runner's settings another way (a page's query parameters) checks them with
// the runner's table.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

enum class OptionKind : uint8_t {
  Flag,          // no value
  Number,        // decimal digits only, from min to max
  NumberOrAuto,  // a Number, or the word "auto" (read as 0)
  FrameList,     // numbers from min to max separated by commas
  File,          // a path, not empty
  Folder,        // a path, not empty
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

// One option as a command line gave it, its value checked.
struct GivenOption {
  const RunnerOption* option = nullptr;  // in the table the line was read with
  OptionValue value;
};

std::span<const RunnerOption> runnerOptions();
// The option of this name in `table` ("-h" is --help), or null.
const RunnerOption* findOption(std::span<const RunnerOption> table, std::string_view name);
// The option of this name ("--frames"; "-h" is --help), or null.
const RunnerOption* runnerOption(std::string_view name);
// Checks one value of `option`: true with the value in `out`, else false with the message
// ("--frames: expected a number of frames from 1 to 100000000, got \"0\"") in `error`.
bool readOptionValue(const RunnerOption& option, std::string_view text, OptionValue* out,
                     std::string* error);
// Reads a command line (the arguments after the program's name) against `table`: each option as
// "--opt value" or "--opt=value" (the first '=' ends the name; a flag takes no value), each at
// most once. The options in the order given, or false with a one-line reason in `error` (an
// unknown option, one given twice, a missing or refused value).
bool readCommandLine(std::span<const RunnerOption> table, std::span<const std::string> args,
                     std::vector<GivenOption>* out, std::string* error);

}  // namespace kestrova
