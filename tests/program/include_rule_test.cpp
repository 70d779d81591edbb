// The program (appbase/, appshell/, d3dframe/, demo/) includes only the platform's public headers,
// the C and C++ standard headers and its own headers. Its libraries' include directories already
// refuse anything else; this reads every source so that a relative path ("../platform/...") or a
// header found some other way is caught too, with the file and the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Scans the .cpp and .h files under these folders, extracts each include directive and turns every
// one that breaks the rule into a line of text with file, line and reason. includesOf() parses one
// file, refusal() judges one include and refusalsIn() walks the tree and sorts the results. All
// three take the root as a parameter, so the same code runs on the real sources, where the list
// must be empty, and on a small temporary tree, where the exact refusals are known. The list also
// decides which folder prefixes a quoted include may start with.
const std::vector<std::string> kProgramFolders = {"appbase", "appshell", "d3dframe", "demo"};

// The standard library's headers (C++20, and the C headers in both spellings).
const std::set<std::string> kStandardHeaders = {"algorithm",
                                                "any",
                                                "array",
                                                "atomic",
                                                "barrier",
                                                "bit",
                                                "bitset",
                                                "cassert",
                                                "cctype",
                                                "cerrno",
                                                "cfenv",
                                                "cfloat",
                                                "charconv",
                                                "chrono",
                                                "cinttypes",
                                                "climits",
                                                "clocale",
                                                "cmath",
                                                "codecvt",
                                                "compare",
                                                "complex",
                                                "concepts",
                                                "condition_variable",
                                                "coroutine",
                                                "csetjmp",
                                                "csignal",
                                                "cstdarg",
                                                "cstddef",
                                                "cstdint",
                                                "cstdio",
                                                "cstdlib",
                                                "cstring",
                                                "ctime",
                                                "cuchar",
                                                "cwchar",
                                                "cwctype",
                                                "deque",
                                                "exception",
                                                "execution",
                                                "expected",
                                                "filesystem",
                                                "format",
                                                "forward_list",
                                                "fstream",
                                                "functional",
                                                "future",
                                                "initializer_list",
                                                "iomanip",
                                                "ios",
                                                "iosfwd",
                                                "iostream",
                                                "istream",
                                                "iterator",
                                                "latch",
                                                "limits",
                                                "list",
                                                "locale",
                                                "map",
                                                "memory",
                                                "memory_resource",
                                                "mutex",
                                                "new",
                                                "numbers",
                                                "numeric",
                                                "optional",
                                                "ostream",
                                                "queue",
                                                "random",
                                                "ranges",
                                                "ratio",
                                                "regex",
                                                "scoped_allocator",
                                                "semaphore",
                                                "set",
                                                "shared_mutex",
                                                "source_location",
                                                "span",
                                                "sstream",
                                                "stack",
                                                "stdexcept",
                                                "stop_token",
                                                "streambuf",
                                                "string",
                                                "string_view",
                                                "syncstream",
                                                "system_error",
                                                "thread",
                                                "tuple",
                                                "type_traits",
                                                "typeindex",
                                                "typeinfo",
                                                "unordered_map",
                                                "unordered_set",
                                                "utility",
                                                "valarray",
                                                "variant",
                                                "vector",
                                                "version",
                                                "assert.h",
                                                "ctype.h",
                                                "errno.h",
                                                "float.h",
                                                "inttypes.h",
                                                "limits.h",
                                                "locale.h",
                                                "math.h",
                                                "setjmp.h",
                                                "signal.h",
                                                "stdarg.h",
                                                "stddef.h",
                                                "stdint.h",
                                                "stdio.h",
                                                "stdlib.h",
                                                "string.h",
                                                "time.h",
                                                "wchar.h",
                                                "wctype.h"};

// One include directive. The file and line locate it in the report, and the file also tells
// refusal() which folder counts as the includer's own.
struct Include {
  std::string file;  // relative to the source root
  // Counted from 1, as editors do.
  int line;
  // True for the <name> form, false for the quoted one; refusal() applies different rules to the
  // two.
  bool angled;
  std::string name;
};

// Reads the file line by line and matches each line on its own, without running a preprocessor, so
// directives inside an inactive #if branch are reported too.
std::vector<Include> includesOf(const fs::path& root, const fs::path& file) {
  // Group 1 is the opening delimiter and group 2 the name up to the closing one. Blanks are
  // allowed before and after the '#', so "  #  include <SDL2/SDL.h>" yields "<" and "SDL2/SDL.h".
  // Only blanks may come before the '#', so a directive behind // is not matched. The expression
  // is static so that it is compiled once, not for each file.
  static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]*)[>"])");
  std::vector<Include> found;
  std::ifstream in(file);
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    // The match refers to positions inside text, so its groups must be copied out before the next
    // getline overwrites the string.
    std::smatch m;
    if (std::regex_search(text, m, directive))
      found.push_back({fs::relative(file, root).string(), line, m[1] == "<", m[2]});
  }
  return found;
}

// Why an include is refused, or "" when it is allowed.
std::string refusal(const fs::path& root, const Include& inc) {
  // Angled names are looked up in the standard list first, then as files in platform/include. The
  // disk is consulted under the given root, so the temporary tree can supply its own windows.h.
  if (inc.angled) {
    if (kStandardHeaders.count(inc.name)) return "";
    // Only a bare file name may match. Without the slash test, a name such as <../ddraw/surface.h>
    // would resolve from platform/include to a real file and be let through.
    if (inc.name.find('/') == std::string::npos &&
        fs::is_regular_file(root / "platform" / "include" / inc.name))
      return "";
    return "<" + inc.name + "> is neither a standard header nor one of platform/include";
  }
  // This comes before the folder rules so that a climbing path is refused for that reason, whether
  // or not its target exists. Otherwise "../platform/ddraw/surface.h" would be split at its first
  // slash and reported as a folder named "..".
  if (inc.name.find("..") != std::string::npos)
    return "\"" + inc.name + "\" climbs out of its folder";
  const auto slash = inc.name.find('/');
  // A quoted name without a slash must sit beside the file that includes it. From demo/demo.cpp,
  // "vector_ops.h" is looked up as demo/vector_ops.h and accepted, while "trace.h" is refused
  // although appbase/trace.h exists.
  if (slash == std::string::npos) {
    // A header of the including file's own folder.
    if (fs::is_regular_file(root / fs::path(inc.file).parent_path() / inc.name)) return "";
    return "\"" + inc.name + "\" is not a header of its own folder";
  }
  // The part before the first slash must be a program folder: "appshell/app_shell.h" gives
  // "appshell" and passes, "platform/ddraw/surface.h" gives "platform" and does not.
  const std::string folder = inc.name.substr(0, slash);
  // The header must also exist under the root, so "appbase/missing.h" is refused with the same
  // message as a foreign folder.
  if (std::find(kProgramFolders.begin(), kProgramFolders.end(), folder) != kProgramFolders.end() &&
      fs::is_regular_file(root / inc.name))
    return "";
  return "\"" + inc.name + "\" is not a header of the program's own folders";
}

// Returns one "file:line: reason" string for each refused include, or an empty vector when the
// tree obeys the rule.
std::vector<std::string> refusalsIn(const fs::path& root) {
  std::vector<std::string> refused;
  for (const auto& folder : kProgramFolders) {
    // This iterator throws if the folder does not exist, so each of the program folders has to be
    // present under the root, even if empty.
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const auto ext = entry.path().extension();
      // The extension is compared exactly, so only .cpp and .h files are read. The regular-file
      // test skips a directory whose name happens to end that way.
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      for (const auto& inc : includesOf(root, entry.path())) {
        const auto why = refusal(root, inc);
        if (!why.empty()) refused.push_back(inc.file + ":" + std::to_string(inc.line) + ": " + why);
      }
    }
  }
  // Directory iteration has no specified order. Sorting makes the result repeatable, which the
  // exact comparison in the second test relies on.
  std::sort(refused.begin(), refused.end());
  return refused;
}

TEST(ProgramIncludes, OnlyThePlatformsPublicHeadersAndTheProgramsOwn) {
  const auto refused = refusalsIn(KESTROVA_SOURCE_DIR);
  // All refusals are joined into one message, so a single failed run shows every offending
  // include, not just the first.
  std::string listing;
  for (const auto& r : refused) listing += r + "\n";
  EXPECT_TRUE(refused.empty()) << listing;
}

// The check itself, on a small tree written for it: each kind of include it must refuse, named
// by file and line, beside the kinds it must let through.
TEST(ProgramIncludes, RefusesWhatLiesOutsideWithFileAndLine) {
  const fs::path root = fs::path(testing::TempDir()) / "program_include_rule";
  // Clears what an interrupted earlier run may have left behind; a stray source file there would
  // add refusals of its own.
  fs::remove_all(root);
  // All of the program folders are created, including d3dframe, which stays empty, because the
  // scan opens each of them.
  for (const auto* dir :
       {"platform/include", "platform/ddraw", "appbase", "appshell", "d3dframe", "demo"})
    fs::create_directories(root / dir);
  // These headers decide what each refusal proves. surface.h and trace.h really exist, so they are
  // refused for where they lie, not for being absent, while appbase/missing.h is deliberately not
  // written. Each temporary stream closes at the end of its statement, so the contents are on disk
  // before the scan.
  for (const auto* header : {"platform/include/windows.h", "platform/ddraw/surface.h",
                             "appbase/trace.h", "appshell/app_shell.h", "demo/vector_ops.h"})
    std::ofstream(root / header) << "#pragma once\n";
  std::ofstream(root / "demo" / "demo.cpp") << "#include \"vector_ops.h\"\n"
                                               "#include \"appshell/app_shell.h\"\n"
                                               "#include <windows.h>\n"
                                               "#include <cstring>\n"
                                               "#include \"../platform/ddraw/surface.h\"\n"
                                               "  #  include <SDL2/SDL.h>\n"
                                               "#include \"platform/ddraw/surface.h\"\n"
                                               "#include \"trace.h\"\n"
                                               "#include \"appbase/missing.h\"\n"
                                               "#include <ft2build.h>\n";
  // The order is that of sorted text, not of line numbers: "demo.cpp:10" comes before "demo.cpp:5"
  // because '1' sorts before '5'. Comparing the whole vector also proves that the four allowed
  // lines add nothing.
  EXPECT_EQ(refusalsIn(root),
            (std::vector<std::string>{
                "demo/demo.cpp:10: <ft2build.h> is neither a standard header nor one of "
                "platform/include",
                "demo/demo.cpp:5: \"../platform/ddraw/surface.h\" climbs out of its folder",
                "demo/demo.cpp:6: <SDL2/SDL.h> is neither a standard header nor one of "
                "platform/include",
                "demo/demo.cpp:7: \"platform/ddraw/surface.h\" is not a header of the program's "
                "own folders",
                "demo/demo.cpp:8: \"trace.h\" is not a header of its own folder",
                "demo/demo.cpp:9: \"appbase/missing.h\" is not a header of the program's own "
                "folders",
            }));
  // EXPECT_EQ does not end the test when it fails, so the tree is removed after a mismatch as
  // well.
  fs::remove_all(root);
}

}  // namespace
