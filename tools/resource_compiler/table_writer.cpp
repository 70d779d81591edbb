/*
 * Builds the generated source as one string. The icon pixels come first as constant arrays, then a
 * function that fills a table from them and from the menus, accelerators and dialogs, and last a
 * constant whose initialization registers that table. The values are written as positional braces,
 * so their order here must match the order of the fields in resource_tables.h.
 */
#include "table_writer.h"

#include <cstdio>

namespace rc {

namespace {

// A C++ string literal of any bytes: printable ASCII as it is, the rest as octal escapes.
std::string literal(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c == '\t') {
      out += "\\t";
    } else if (c >= 0x20 && c < 0x7F) {
      out += char(c);
    } else {
      char esc[8];
      // Three octal digits are the most an escape can take, so a digit that follows stays
      // separate: byte 1 and then the character 2 give \0012, read back as two characters. The
      // unsigned loop variable keeps a byte such as 0xE9 at \351.
      std::snprintf(esc, sizeof esc, "\\%03o", c);
      out += esc;
    }
  }
  return out + "\"";
}

std::string hex(unsigned long v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%lX", v);
  return buf;
}

// Calls itself for a popup, four columns deeper, so the nesting of the output follows that of the
// menu. An item without a popup gets an empty pair of braces in the same place.
void menuItems(std::string& out, const std::vector<resources::MenuItem>& items, int indent) {
  std::string pad(indent, ' ');
  for (const resources::MenuItem& item : items) {
    out += pad + "resources::MenuItem{" + literal(item.text) + ", " + std::to_string(item.id) +
           ", " + hex(item.flags) + ", {";
    if (!item.popup.empty()) {
      out += "\n";
      menuItems(out, item.popup, indent + 4);
      out += pad;
    }
    out += "}},\n";
  }
}

}  // namespace

std::string tableSource(const resources::Table& table, const std::string& origin) {
  std::string out = "// The resources of " + origin +
                    ", compiled by kestrova-rc for the platform's window system.\n"
                    "// Made by the build: edit the script, not this file.\n"
                    "#include <windows.h>\n#include <resource_tables.h>\n\n#include "
                    "<cstdint>\n#include <iterator>\n\n"
                    "namespace {\n\n";
  for (const resources::Icon& icon : table.icons) {
    out += "const uint32_t kIcon" + std::to_string(icon.id) + "[] = {";
    // A new line starts at each multiple of 8, the first value included. The comma after the last
    // value is legal in an initializer.
    for (size_t i = 0; i < icon.argb.size(); ++i)
      out += std::string(i % 8 ? " " : "\n    ") + hex(icon.argb[i]) + ",";
    out += "\n};\n\n";
  }
  out += "resources::Table resourceTable() {\n  resources::Table table;\n";
  for (const resources::Icon& icon : table.icons) {
    // Must form the same name as the loop that wrote the arrays; icon 1 is kIcon1 in both.
    std::string name = "kIcon" + std::to_string(icon.id);
    out += "  table.icons.push_back({" + std::to_string(icon.id) + ", " +
           std::to_string(icon.size) + ", {std::begin(" + name + "), std::end(" + name + ")}});\n";
  }
  for (const resources::Menu& menu : table.menus) {
    out += "  table.menus.push_back({" + std::to_string(menu.id) + ", {\n";
    menuItems(out, menu.items, 6);
    out += "  }});\n";
  }
  for (const resources::AcceleratorTable& accel : table.accelerators) {
    out += "  table.accelerators.push_back({" + std::to_string(accel.id) + ", {\n";
    for (const ACCEL& a : accel.entries)
      out += "      {" + hex(a.fVirt) + ", " + std::to_string(a.key) + ", " +
             std::to_string(a.cmd) + "},\n";
    out += "  }});\n";
  }
  for (const resources::DialogTemplate& d : table.dialogs) {
    out += "  table.dialogs.push_back({" + std::to_string(d.id) + ", " + literal(d.caption) + ", " +
           hex(d.style) + ", " + std::to_string(d.x) + ", " + std::to_string(d.y) + ", " +
           std::to_string(d.cx) + ", " + std::to_string(d.cy) + ", {\n";
    for (const resources::DialogControl& c : d.controls)
      out += "      {" + literal(c.className) + ", " + std::to_string(c.id) + ", " +
             literal(c.text) + ", " + hex(c.style) + ", " + std::to_string(c.x) + ", " +
             std::to_string(c.y) + ", " + std::to_string(c.cx) + ", " + std::to_string(c.cy) +
             "},\n";
    out += "  }});\n";
  }
  // The unnamed namespace keeps these names local to the generated file, so two such files can
  // both have a kIcon1 or a resourceTable and still link into one program.
  out +=
      "  return table;\n}\n\nconst resources::Registrar registerResources(resourceTable());\n\n"
      "}  // namespace\n";
  return out;
}

}  // namespace rc
