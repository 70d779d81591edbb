/*
 * Assembles the help and version texts from the program's identity, leaving out optional parts
 * that are null or empty, and wraps running text at word boundaries.
 */
#include "program_text.h"

namespace kestrova {

namespace {
// Building a std::string from a null pointer is undefined, so an unset field becomes empty text
// first.
std::string orEmpty(const char* text) {
  return text ? text : "";
}
}  // namespace

std::string helpText(const KestrovaProgram& program, const char* hostPart) {
  std::string text = "Usage: " + orEmpty(program.name) + " [OPTION]...\n";
  if (program.summary && *program.summary) text += orEmpty(program.summary) + "\n";
  text += "\n";
  text += hostPart;
  if (program.seeAlso && *program.seeAlso) text += "\n" + orEmpty(program.seeAlso);
  return text;
}

std::string versionText(const KestrovaProgram& program) {
  std::string text = orEmpty(program.name);
  if (program.package && *program.package) text += " (" + orEmpty(program.package) + ")";
  if (program.version && *program.version) text += " " + orEmpty(program.version);
  text += "\n";
  text += orEmpty(program.notice);
  return text;
}

std::string filled(const std::string& words, size_t width) {
  std::string text, line, word;
  auto endWord = [&] {
    if (word.empty()) return;
    // The 1 is the joining space: at width 10, "hello" and "world" need 11 and go on separate
    // lines.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      text += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    word.clear();
  };
  for (char c : words) {
    if (c == ' ' || c == '\n')
      endWord();
    else
      word += c;
  }
  // The last word has no blank after it, so it is ended here.
  endWord();
  if (!line.empty()) text += line + "\n";
  return text;
}

}  // namespace kestrova
