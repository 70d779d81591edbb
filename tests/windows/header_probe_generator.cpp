// kestrova-probe-generator: writes the header probe, a C++ program that prints every constant,
// GUID, structure size and field offset the program relies on, one "kind name value" line each.
//
//   kestrova-probe-generator INCLUDE_DIR PROGRAM_DIR... OUTPUT.cpp
//
// What the program relies on is found, not listed by hand: every name the program's sources use
// (comments and strings left out) that the platform's public headers define as a constant
// (#define NAME followed by a number or a parenthesised expression), as a GUID (inline constexpr
// GUID) or as a structure (typedef struct ... } NAME), and of each such structure the fields the
// program names. The probe compiles against any headers that declare these names under their
// documented spelling: built against platform/include and against MinGW-w64's headers (and run
// under Wine), the two outputs must be the same.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The identifiers of C++ source text, comments, strings and character literals left out.
std::set<std::string> identifiers(const std::string& t) {
  std::set<std::string> names;
  for (size_t i = 0; i < t.size();) {
    if (t.compare(i, 2, "//") == 0) {
      i = t.find('\n', i);
      if (i == std::string::npos) break;
    } else if (t.compare(i, 2, "/*") == 0) {
      i = t.find("*/", i + 2);
      if (i == std::string::npos) break;
      i += 2;
    } else if (t[i] == '"' || t[i] == '\'') {
      char q = t[i++];
      while (i < t.size() && t[i] != q) i += t[i] == '\\' ? 2 : 1;
      ++i;
    } else if (std::isalpha(static_cast<unsigned char>(t[i])) || t[i] == '_') {
      size_t start = i;
      while (i < t.size() && (std::isalnum(static_cast<unsigned char>(t[i])) || t[i] == '_')) ++i;
      names.insert(t.substr(start, i - start));
    } else {
      ++i;
    }
  }
  return names;
}

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  size_t e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::string withoutComment(const std::string& line) {
  size_t c = line.find("//");
  return trim(c == std::string::npos ? line : line.substr(0, c));
}

struct Headers {
  std::set<std::string> constants, guids;
  std::map<std::string, std::vector<std::string>> structs;  // typedef name -> field names
};

// The field names declared on one line of a structure ("DWORD a, b;", "char s[64];").
void fieldsOf(const std::string& line, std::vector<std::string>& out) {
  if (line.empty() || line.back() != ';' || line.find('(') != std::string::npos) return;
  std::string decl = line.substr(0, line.size() - 1);
  size_t bracket;
  while ((bracket = decl.find('[')) != std::string::npos) {
    size_t close = decl.find(']', bracket);
    decl.erase(bracket, close == std::string::npos ? std::string::npos : close - bracket + 1);
  }
  std::stringstream parts(decl);
  std::string part;
  bool first = true;
  while (std::getline(parts, part, ',')) {
    part = trim(part);
    size_t end = part.size();
    size_t start = end;
    while (start > 0 &&
           (std::isalnum(static_cast<unsigned char>(part[start - 1])) || part[start - 1] == '_'))
      --start;
    // The first declarator follows its type; a later one may stand alone.
    if (start < end && (!first || start > 0)) out.push_back(part.substr(start, end - start));
    first = false;
  }
}

void readHeader(const std::string& text, Headers& h) {
  std::istringstream lines(text);
  std::string raw;
  std::vector<std::string> fields;
  int depth = 0;  // inside a typedef struct: 1, inside one of its anonymous unions: 2
  bool nested = false;
  bool continued = false;  // the line goes on from a macro's line that ended in a backslash
  while (std::getline(lines, raw)) {
    std::string line = withoutComment(raw);
    bool inMacro = continued;
    continued = !raw.empty() && raw.back() == '\\';
    if (inMacro) continue;
    if (depth == 0) {
      if (line.rfind("#define ", 0) == 0) {
        std::string rest = trim(line.substr(8));
        size_t end = 0;
        while (end < rest.size() &&
               (std::isalnum(static_cast<unsigned char>(rest[end])) || rest[end] == '_'))
          ++end;
        std::string name = rest.substr(0, end), value = trim(rest.substr(end));
        bool objectLike = end == rest.size() || rest[end] == ' ' || rest[end] == '\t';
        if (objectLike && !value.empty() &&
            (std::isdigit(static_cast<unsigned char>(value[0])) || value[0] == '(' ||
             value[0] == '-'))
          h.constants.insert(name);
      } else if (line.rfind("inline constexpr GUID ", 0) == 0) {
        std::string rest = line.substr(22);
        h.guids.insert(trim(rest.substr(0, rest.find_first_of(" =;"))));
      } else if (line.rfind("DEFINE_GUID(", 0) == 0) {
        h.guids.insert(trim(line.substr(12, line.find(',') - 12)));
      } else if (line.rfind("typedef struct ", 0) == 0 && line.back() == '{') {
        depth = 1;
        fields.clear();
      }
      continue;
    }
    if (line.rfind("union", 0) == 0 && line.back() == '{' && depth == 1) {
      depth = 2;
    } else if (line.rfind("struct", 0) == 0 && line.back() == '{') {
      nested = true;  // a named inner structure: its fields are not the outer one's
      ++depth;
    } else if (line.rfind("}", 0) == 0) {
      if (depth == 1) {
        std::string names = trim(line.substr(1));
        std::string name = trim(names.substr(0, names.find_first_of(",;")));
        if (!name.empty()) h.structs[name] = fields;
        depth = 0;
      } else {
        --depth;
        if (depth <= 2) nested = false;
        if (line.size() > 1 && depth == 1) fieldsOf(trim(line.substr(1)), fields);
      }
    } else if (!nested) {
      fieldsOf(line, fields);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: kestrova-probe-generator INCLUDE_DIR PROGRAM_DIR... OUTPUT.cpp\n", stderr);
    return 2;
  }
  Headers headers;
  for (const char* name :
       {"windows.h", "mmsystem.h", "ddraw.h", "d3dtypes.h", "d3dcaps.h", "d3d.h"})
    readHeader(readFile(fs::path(argv[1]) / name), headers);

  std::set<std::string> used;
  for (int i = 2; i < argc - 1; ++i)
    for (const auto& entry : fs::directory_iterator(argv[i])) {
      std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      for (const std::string& n : identifiers(readFile(entry.path()))) used.insert(n);
    }

  std::string out =
      "// The header probe, written by kestrova-probe-generator: the constants, GUIDs, structure\n"
      "// sizes and field offsets the program relies on, as this build's headers have them.\n"
      "#include <windows.h>\n#include <mmsystem.h>\n#include <ddraw.h>\n#include <d3d.h>\n\n"
      "#include <cstddef>\n#include <cstdint>\n#include <cstdio>\n\n"
      "namespace {\n\n"
      "void constant(const char* name, unsigned long long value) {\n"
      "  std::printf(\"constant %s 0x%llx\\n\", name, value);\n}\n\n"
      "void guid(const char* name, const GUID& g) {\n"
      "  std::printf(\"guid %s {%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}\\n\", name,\n"
      "              static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], "
      "g.Data4[1],\n"
      "              g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], "
      "g.Data4[7]);\n}\n\n"
      "void size(const char* name, size_t value) { std::printf(\"size %s %zu\\n\", name, value); "
      "}\n\n"
      "}  // namespace\n\n"
      "int main() {\n";
  int count = 0;
  for (const std::string& c : headers.constants)
    if (used.count(c)) {
      // Through uintptr_t, so that handle constants ((HWND)-1) print as numbers too.
      out +=
          "  constant(\"" + c + "\", static_cast<unsigned long long>((uintptr_t)(" + c + ")));\n";
      ++count;
    }
  for (const std::string& g : headers.guids)
    if (used.count(g)) {
      out += "  guid(\"" + g + "\", " + g + ");\n";
      ++count;
    }
  for (const auto& [name, fields] : headers.structs) {
    if (!used.count(name)) continue;
    out += "  size(\"" + name + "\", sizeof(" + name + "));\n";
    ++count;
    for (const std::string& f : fields)
      if (used.count(f)) {
        out += "  size(\"" + name + "." + f + "\", offsetof(" + name + ", " + f + "));\n";
        ++count;
      }
  }
  out += "  return 0;\n}\n";

  fs::path output = argv[argc - 1], part = output;
  part += ".part";
  {
    std::ofstream f(part, std::ios::binary | std::ios::trunc);
    f << out;
    if (!f) {
      std::fprintf(stderr, "kestrova-probe-generator: %s: cannot be written\n", output.c_str());
      return 2;
    }
  }
  fs::rename(part, output);
  std::printf("kestrova-probe-generator: %d values\n", count);
  return 0;
}
