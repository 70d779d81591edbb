// kestrova-rc: a program's resource script (.rc) compiled into the tables of the platform's
// window system, as a C++ source file that registers them at start-up.
//
//   kestrova-rc [-I DIR]... [--depfile FILE] SCRIPT OUTPUT.cpp
//
// -I adds a folder where #include "file" and ICON files are looked for after the including
// file's own folder; --depfile writes the files the script read, for the build. The output (and
// the depfile) are written whole or not at all. Exit codes: 0, 1 for a refused script (the
// message names the file, the line, what was expected and what was found), 2 for a wrong command
// line or an output that cannot be written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "script_lexer.h"
#include "script_parser.h"
#include "table_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: kestrova-rc [-I DIR]... [--depfile FILE] SCRIPT OUTPUT.cpp\n";

// Writes `text` to a temporary file beside `path` and moves it into place.
bool writeWhole(const fs::path& path, const std::string& text) {
  fs::path temporary = path;
  temporary += ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      std::fprintf(stderr, "kestrova-rc: %s: cannot be written\n", path.string().c_str());
      std::error_code ec;
      fs::remove(temporary, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  if (ec) {
    std::fprintf(stderr, "kestrova-rc: %s: cannot be written: %s\n", path.string().c_str(),
                 ec.message().c_str());
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

// "OUTPUT: FILE FILE ...", with spaces in names escaped as make reads them.
std::string depfileText(const fs::path& output, const std::vector<fs::path>& files) {
  auto escaped = [](const std::string& s) {
    std::string out;
    for (char c : s) {
      if (c == ' ' || c == '#') out += '\\';
      out += c;
    }
    return out;
  };
  std::string text = escaped(output.string()) + ":";
  for (const fs::path& f : files)
    text += " " + escaped(fs::absolute(f).lexically_normal().string());
  return text + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> includeDirs;
  std::vector<std::string> positional;
  std::string depfile;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-I" || arg == "--depfile") {
      if (i + 1 >= argc || !*argv[i + 1]) {
        std::fprintf(stderr, "kestrova-rc: %s needs a value\n%s", arg.c_str(), kUsage);
        return 2;
      }
      (arg == "-I" ? void(includeDirs.push_back(argv[++i])) : void(depfile = argv[++i]));
    } else if (arg.size() > 2 && arg.compare(0, 2, "-I") == 0) {
      includeDirs.push_back(arg.substr(2));
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "kestrova-rc: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const fs::path script = positional[0], output = positional[1];

  std::string source;
  std::vector<fs::path> files;
  try {
    rc::ScriptLexer lexer(script, includeDirs);
    resources::Table table = rc::parseScript(lexer);
    source = rc::tableSource(table, script.filename().string());
    files = lexer.filesRead();
  } catch (const rc::ScriptError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  if (!writeWhole(output, source)) return 2;
  if (!depfile.empty() && !writeWhole(depfile, depfileText(output, files))) return 2;
  return 0;
}
