/*
 * Turns command-line arguments into checked values by looking each name up in a table and letting
 * the kind in that row decide how the value is read. readCommandLine finds the row, takes the
 * value from after the '=' or from the next argument, and hands it to readOptionValue, which
 * stores the result or writes the message. Reading stops at the first mistake, with the options
 * accepted so far still in the output. A GivenOption points into the caller's table, so that table
 * must outlive the results.
 */
#include "runner_options.h"

#include <utility>

#include "message_text.h"

namespace kestrova {

namespace {

// Must fit in 32 bits, because the FrameList case narrows each number to uint32_t after checking
// it against this limit.
constexpr uint64_t kMaxFrames = 100000000;

constexpr RunnerOption kOptions[] = {
    {"--frames", OptionKind::Number, 1, kMaxFrames, "a number of frames"},
    {"--step-ms", OptionKind::Number, 0, 60000, "milliseconds"},
    {"--capture", OptionKind::Folder, 0, 0, "a folder"},
    {"--capture-at", OptionKind::FrameList, 1, kMaxFrames, "frame numbers"},
    {"--machine", OptionKind::File, 0, 0, "a file"},
    {"--script", OptionKind::File, 0, 0, "a file"},
    {"--log", OptionKind::File, 0, 0, "a file"},
    {"--clock-start", OptionKind::Number, 0, 0xFFFFFFFFull, "milliseconds"},
    {"--realtime", OptionKind::Flag},
    {"--quiet", OptionKind::Flag},
    {"--help", OptionKind::Flag},
    {"--version", OptionKind::Flag},
};

// Digits only: no sign, no blank, no base prefix, nothing after them.
bool parseNumber(std::string_view text, uint64_t min, uint64_t max, uint64_t* out) {
  // Without this, an empty item such as the middle one of "1,,2" would read as 0.
  if (text.empty()) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + uint64_t(c - '0');
    // Checking after each digit ends long input early: with a limit of 60000, "600000" is refused
    // at its sixth digit. It also keeps v far from 64-bit overflow for the limits in the table
    // above.
    if (v > max) return false;
  }
  if (v < min) return false;
  *out = v;
  return true;
}

}  // namespace

std::span<const RunnerOption> runnerOptions() {
  return kOptions;
}

const RunnerOption* findOption(std::span<const RunnerOption> table, std::string_view name) {
  // Both spellings lead to the same row, so messages about "-h" name it "--help".
  if (name == "-h") name = "--help";
  for (const RunnerOption& option : table)
    if (name == option.name) return &option;
  return nullptr;
}

const RunnerOption* runnerOption(std::string_view name) {
  return findOption(kOptions, name);
}

// The value in `out` is meaningful only after true: a refused frame list leaves the numbers before
// the bad item in place.
bool readOptionValue(const RunnerOption& option, std::string_view text, OptionValue* out,
                     std::string* error) {
  auto refuse = [&](const std::string& expected, std::string_view got) {
    *error = std::string(option.name) + ": expected " + expected + ", got " +
             (got.empty() ? std::string("an empty value") : quotedValue(got));
    return false;
  };
  const std::string range =
      " from " + std::to_string(option.min) + " to " + std::to_string(option.max);
  switch (option.kind) {
    case OptionKind::Flag:
      // A flag's text is whatever followed '=', so "--quiet=1" is refused here.
      if (!text.empty()) return refuse("no value", text);
      return true;
    case OptionKind::Number:
      if (!parseNumber(text, option.min, option.max, &out->number))
        return refuse(option.what + range, text);
      return true;
    case OptionKind::NumberOrAuto:
      if (text == "auto") {
        // A table whose range includes 0 cannot tell a typed 0 from "auto" afterwards.
        out->number = 0;
        return true;
      }
      if (!parseNumber(text, option.min, option.max, &out->number))
        return refuse(option.what + range + " or auto", text);
      return true;
    case OptionKind::FrameList: {
      const std::string expected = std::string(option.what) + " from " +
                                   std::to_string(option.min) + " up, separated by commas";
      out->frames.clear();
      size_t start = 0;
      while (true) {
        size_t comma = text.find(',', start);
        // For "1,5" the first item is the text before position 1 and the second starts at position
        // 2. A trailing comma leaves an empty last item, which is refused. Order and duplicates
        // are kept as given.
        std::string_view item = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        uint64_t n = 0;
        if (!parseNumber(item, option.min, option.max, &n)) {
          // An empty item is named as such, not as an empty value of the whole option.
          *error =
              std::string(option.name) + ": expected " + expected + ", got " + quotedValue(item);
          return false;
        }
        out->frames.push_back(static_cast<uint32_t>(n));
        if (comma == std::string_view::npos) return true;
        start = comma + 1;
      }
    }
    case OptionKind::File:
    case OptionKind::Folder:
      if (text.empty()) return refuse(option.what, text);
      out->text = std::string(text);
      return true;
  }
  return false;
}

bool readCommandLine(std::span<const RunnerOption> table, std::span<const std::string> args,
                     std::vector<GivenOption>* out, std::string* error) {
  out->clear();
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string_view name = arg;
    std::string_view joinedValue;
    bool joined = false;
    // Only arguments that begin with "--" are split, so "-h=1" stays whole and is reported as
    // unknown.
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = std::string_view(arg).substr(0, eq);
      joinedValue = std::string_view(arg).substr(eq + 1);
      joined = true;
    }
    const RunnerOption* option = findOption(table, name);
    if (!option) {
      *error = "unknown option " + quotedValue(name);
      return false;
    }
    // Comparing rows and not spellings makes "-h --help" count as a repeat.
    for (const GivenOption& before : *out)
      if (before.option == option) {
        *error = std::string(option->name) + ": given more than once";
        return false;
      }
    std::string_view text;
    if (option->kind == OptionKind::Flag || joined) {
      text = joinedValue;
    } else {
      if (i + 1 >= args.size()) {
        *error = std::string(option->name) + " needs a value";
        return false;
      }
      // The next argument is taken whatever it looks like: "--log --quiet" makes "--quiet" the
      // file name. The increment keeps the loop from reading it again as an option.
      text = args[++i];
    }
    GivenOption given;
    given.option = option;
    if (!readOptionValue(*option, text, &given.value, error)) return false;
    out->push_back(std::move(given));
  }
  return true;
}

}  // namespace kestrova
