/*
 * Turns script text into tokens in three layers. readRaw takes characters from the file on top of
 * stack_ and obeys directives as it meets them, expand replaces defined names by their tokens, and
 * peek and next hand out the result with one token of lookahead. An #include pushes a file and the
 * end of that file pops it, so reading then goes on in the including file. Defines are shared by
 * the whole run, whichever file they come from.
 */
#include "script_lexer.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "windows_names.h"

namespace fs = std::filesystem;

namespace rc {

std::string describe(const Token& t) {
  switch (t.kind) {
    case Token::Name:
    case Token::Punct:
      return "'" + t.text + "'";
    case Token::Number:
      return "the number " + std::to_string(t.value);
    case Token::String:
      return "the string \"" + t.text + "\"";
    case Token::End:
      break;
  }
  return "the end of the file";
}

ScriptLexer::ScriptLexer(fs::path script, std::vector<fs::path> includeDirs)
    : includeDirs_(std::move(includeDirs)) {
  endPlace_ = {script.string(), 1};
  std::error_code ec;
  if (!fs::is_regular_file(script, ec)) throw ScriptError(script.string() + ": cannot be read");
  files_.push_back(script);
  open(script);
}

void ScriptLexer::open(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  stack_.push_back(Source{path, text.str()});
}

// The first candidate that is a regular file wins, so a file beside the one named in place hides a
// namesake in the include folders, which are tried in order. A hit is added to files_ even if the
// caller then skips it, and a file found twice is listed twice.
fs::path ScriptLexer::findFile(const std::string& name, const Place& place) {
  std::vector<fs::path> candidates;
  if (fs::path(name).is_absolute()) {
    candidates.push_back(name);
  } else {
    candidates.push_back(fs::path(place.file).parent_path() / name);
    for (const fs::path& dir : includeDirs_) candidates.push_back(dir / name);
  }
  for (const fs::path& c : candidates) {
    std::error_code ec;
    if (fs::is_regular_file(c, ec)) {
      files_.push_back(c);
      return c;
    }
  }
  fail(place, "a file beside the script or in an include folder", "\"" + name + "\"");
}

// Stops at the first character that is neither space nor comment, or at the end of the text. A //
// comment ends before its newline, so that the first branch still counts the line and allows a
// directive again.
void ScriptLexer::skipSpaceAndComments(Source& s) {
  const std::string& t = s.text;
  while (s.pos < t.size()) {
    char c = t[s.pos];
    if (c == '\n') {
      ++s.line;
      ++s.pos;
      s.atLineStart = true;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++s.pos;
    } else if (t.compare(s.pos, 2, "//") == 0) {
      while (s.pos < t.size() && t[s.pos] != '\n') ++s.pos;
    } else if (t.compare(s.pos, 2, "/*") == 0) {
      Place start{s.path.string(), s.line};
      size_t close = t.find("*/", s.pos + 2);
      if (close == std::string::npos)
        fail(start, "the end of the comment '*/'", "the end of the file");
      // The jump to the end of the comment passes over its newlines, so they are counted here to
      // keep later places right.
      for (size_t i = s.pos; i < close; ++i) s.line += t[i] == '\n';
      s.pos = close + 2;
    } else {
      return;
    }
  }
}

Token ScriptLexer::readString(Source& s) {
  Token tok{Token::String, "", 0, {s.path.string(), s.line}};
  const std::string& t = s.text;
  ++s.pos;  // the opening quote
  while (true) {
    if (s.pos >= t.size() || t[s.pos] == '\n')
      fail(tok.place, "the closing quote of the string", "the end of the line");
    char c = t[s.pos++];
    if (c == '"') {
      // A string written as "a""b" gives the characters a"b.
      if (s.pos < t.size() && t[s.pos] == '"') {  // "" is a quote inside the string
        tok.text += '"';
        ++s.pos;
        continue;
      }
      return tok;
    }
    if (c != '\\') {
      tok.text += c;
      continue;
    }
    char e = s.pos < t.size() ? t[s.pos++] : '\n';
    switch (e) {
      case 't':
        tok.text += '\t';
        break;
      case 'n':
        tok.text += '\n';
        break;
      case '\\':
        tok.text += '\\';
        break;
      case '"':
        tok.text += '"';
        break;
      default:
        fail(tok.place, "one of the escapes \\t, \\n, \\\\ or \\\"",
             std::string("'\\") + (e == '\n' ? std::string() : std::string(1, e)) + "'");
    }
  }
}

// Reads digits up to the first character that does not fit the base, then the suffix letters. A
// leading zero does not mean octal: 010 is 10.
Token ScriptLexer::readNumber(Source& s) {
  Token tok{Token::Number, "", 0, {s.path.string(), s.line}};
  const std::string& t = s.text;
  size_t start = s.pos;
  int base = 10;
  if (t.compare(s.pos, 2, "0x") == 0 || t.compare(s.pos, 2, "0X") == 0) {
    base = 16;
    s.pos += 2;
  }
  size_t digits = s.pos;
  unsigned long long v = 0;
  while (s.pos < t.size() && std::isxdigit(static_cast<unsigned char>(t[s.pos]))) {
    char c = t[s.pos];
    int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
    if (d >= base) break;
    v = v * base + d;
    // With this check after each digit, v is at most 0xFFFFFFFF before the next multiplication, so
    // the 64-bit value cannot wrap. 4294967295 passes, and 4294967296 is refused at its last
    // digit.
    if (v > 0xFFFFFFFFull)
      fail(tok.place, "a number of at most 32 bits",
           "'" + t.substr(start, s.pos + 1 - start) + "...'");
    ++s.pos;
  }
  while (s.pos < t.size() &&
         (t[s.pos] == 'L' || t[s.pos] == 'l' || t[s.pos] == 'U' || t[s.pos] == 'u'))
    ++s.pos;
  // For 12ab the loop stops at a, too large a digit for base 10, and this test refuses the whole
  // word instead of splitting it into a number and a name.
  bool runsOn =
      s.pos < t.size() && (std::isalnum(static_cast<unsigned char>(t[s.pos])) || t[s.pos] == '_');
  if (s.pos == digits || runsOn) {
    size_t end = s.pos;
    while (end < t.size() && (std::isalnum(static_cast<unsigned char>(t[end])) || t[end] == '_'))
      ++end;
    fail(tok.place, "a number", "'" + t.substr(start, end - start) + "'");
  }
  tok.text = t.substr(start, s.pos - start);
  tok.value = static_cast<long long>(v);
  return tok;
}

// Leaves pos on the newline, so that skipSpaceAndComments counts the line and sets atLineStart for
// the next one. The text comes back raw, with comments and a final \r still in it.
std::string ScriptLexer::restOfLine(Source& s) {
  size_t end = s.text.find('\n', s.pos);
  if (end == std::string::npos) end = s.text.size();
  std::string line = s.text.substr(s.pos, end - s.pos);
  s.pos = end;
  return line;
}

// The tokens of the rest of a directive line (a #define's value).
std::vector<Token> ScriptLexer::lineTokens(Source& s, const Place& place) {
  // The line is lexed as a small file of its own, so a string or block comment opened on it must
  // also end on it. Its line number would start at 1, hence the real one is copied in for errors.
  Source line{s.path, restOfLine(s)};
  line.line = place.line;
  std::vector<Token> out;
  while (true) {
    skipSpaceAndComments(line);
    if (line.pos >= line.text.size()) return out;
    char c = line.text[line.pos];
    if (c == '"') {
      out.push_back(readString(line));
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      out.push_back(readNumber(line));
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t start = line.pos;
      while (line.pos < line.text.size() &&
             (std::isalnum(static_cast<unsigned char>(line.text[line.pos])) ||
              line.text[line.pos] == '_'))
        ++line.pos;
      out.push_back({Token::Name, line.text.substr(start, line.pos - start), 0, place});
    } else if (std::string(",|()-{}").find(c) != std::string::npos) {
      out.push_back({Token::Punct, std::string(1, c), 0, place});
      ++line.pos;
    } else {
      fail(place, "a name, a number, a string or one of , | ( ) - { }",
           "'" + std::string(1, c) + "'");
    }
  }
}

void ScriptLexer::directive(Source& s) {
  Place place{s.path.string(), s.line};
  ++s.pos;  // '#'
  while (s.pos < s.text.size() && (s.text[s.pos] == ' ' || s.text[s.pos] == '\t')) ++s.pos;
  size_t start = s.pos;
  while (s.pos < s.text.size() && std::isalpha(static_cast<unsigned char>(s.text[s.pos]))) ++s.pos;
  std::string word = s.text.substr(start, s.pos - start);
  if (word == "include") {
    std::string rest = restOfLine(s);
    size_t b = rest.find_first_not_of(" \t");
    size_t e = rest.find_last_not_of(" \t\r");
    std::string target = b == std::string::npos ? std::string() : rest.substr(b, e - b + 1);
    if (target == "<windows.h>") {
      for (const auto& [name, value] : windowsNames())
        defines_[name] = {Token{Token::Number, std::to_string(value), value, place}};
      return;
    }
    if (target.size() < 3 || target.front() != '"' || target.back() != '"')
      fail(place, "#include \"file\" or #include <windows.h>", "#include " + target);
    fs::path path = findFile(target.substr(1, target.size() - 2), place);
    fs::path key = fs::weakly_canonical(path);
    if (onceFiles_.count(key)) return;
    if (stack_.size() > 32) fail(place, "at most 32 nested includes", "more");
    // The push may move the Source that s refers to, so s must not be used after this call. Its
    // pos is already at the end of the directive's line, where reading resumes later.
    open(path);
    return;
  }
  if (word == "define") {
    std::vector<Token> tokens = lineTokens(s, place);
    if (tokens.empty() || tokens.front().kind != Token::Name)
      fail(place, "a name after #define",
           tokens.empty() ? "the end of the line" : describe(tokens.front()));
    std::string name = tokens.front().text;
    tokens.erase(tokens.begin());
    // The tokens are stored unexpanded, so a value may use names that are defined later. A
    // repeated #define replaces the earlier value, and a name without tokens expands to nothing.
    defines_[name] = std::move(tokens);
    return;
  }
  if (word == "pragma") {
    std::string rest = restOfLine(s);
    size_t b = rest.find_first_not_of(" \t");
    size_t e = rest.find_last_not_of(" \t\r");
    std::string what = b == std::string::npos ? std::string() : rest.substr(b, e - b + 1);
    if (what != "once") fail(place, "#pragma once", "#pragma " + what);
    onceFiles_.insert(fs::weakly_canonical(s.path));
    return;
  }
  fail(place, "#include, #define or #pragma once", "#" + word);
}

Token ScriptLexer::readRaw() {
  while (!stack_.empty()) {
    Source& s = stack_.back();
    skipSpaceAndComments(s);
    if (s.pos >= s.text.size()) {
      // The end of a file is on its last line, not on the empty one after its last newline.
      bool endsWithNewline = !s.text.empty() && s.text.back() == '\n';
      endPlace_ = {s.path.string(), std::max(1, s.line - (endsWithNewline ? 1 : 0))};
      stack_.pop_back();
      continue;
    }
    char c = s.text[s.pos];
    if (c == '#') {
      if (!s.atLineStart)
        fail({s.path.string(), s.line}, "a directive at the start of a line", "'#'");
      directive(s);
      continue;
    }
    s.atLineStart = false;
    Place place{s.path.string(), s.line};
    if (c == '"') return readString(s);
    if (std::isdigit(static_cast<unsigned char>(c))) return readNumber(s);
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t start = s.pos;
      while (s.pos < s.text.size() &&
             (std::isalnum(static_cast<unsigned char>(s.text[s.pos])) || s.text[s.pos] == '_'))
        ++s.pos;
      return {Token::Name, s.text.substr(start, s.pos - start), 0, place};
    }
    if (std::string(",|()-{}").find(c) != std::string::npos) {
      ++s.pos;
      return {Token::Punct, std::string(1, c), 0, place};
    }
    fail(place, "a name, a number, a string or one of , | ( ) - { }",
         "'" + std::string(1, c) + "'");
  }
  return {Token::End, "", 0, endPlace_};
}

// A defined name becomes its tokens, at the place of its use; a name inside its own expansion
// stays as it is, as in the C preprocessor.
void ScriptLexer::expand(const Token& t, std::set<std::string>& active, std::vector<Token>& out) {
  auto it = t.kind == Token::Name ? defines_.find(t.text) : defines_.end();
  // With #define A B and #define B A, the name A becomes B and then A again, which is active by
  // now and is passed on as a plain name instead of recursing without end.
  if (it == defines_.end() || active.count(t.text)) {
    out.push_back(t);
    return;
  }
  active.insert(t.text);
  for (Token inner : it->second) {
    inner.place = t.place;
    expand(inner, active, out);
  }
  active.erase(t.text);
}

// The reference is to peeked_, which is overwritten by the first peek after a next, so a caller
// that needs the token for longer must copy it.
const Token& ScriptLexer::peek() {
  if (!hasPeeked_) {
    // A name defined as nothing leaves pending_ empty, so reading goes on to the next raw token.
    // The expansion is stored backwards for pop_back: 1 | 2 is kept as 2, |, 1.
    while (pending_.empty()) {
      Token raw = readRaw();
      if (raw.kind == Token::End) {
        peeked_ = raw;
        hasPeeked_ = true;
        return peeked_;
      }
      std::vector<Token> out;
      std::set<std::string> active;
      expand(raw, active, out);
      pending_.assign(out.rbegin(), out.rend());
    }
    peeked_ = pending_.back();
    pending_.pop_back();
    hasPeeked_ = true;
  }
  return peeked_;
}

Token ScriptLexer::next() {
  peek();
  hasPeeked_ = false;
  return peeked_;
}

}  // namespace rc
