// The resource script as a stream of tokens, with its preprocessor lines already obeyed.
//
// What it reads, and nothing more: comments (// and /* */), strings with the escapes \t, \n,
// \\ and \" (and "" for a quote, as resource scripts write it), decimal and 0x numbers (an L or
// U suffix is ignored), names, and the punctuation , | ( ) - { }. Lines starting with # are
// directives: #include "file" (searched beside the including file, then in the include
// folders), #include <windows.h> (the system's names that scripts use, built in), #define NAME
// [tokens] and #pragma once. Every other directive, character or include is refused with its
// place. Defined names are replaced by their tokens wherever they appear, as the C preprocessor
// does for object-like macros.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "script_error.h"

namespace rc {

struct Token {
  enum Kind { Name, Number, String, Punct, End } kind = End;
  std::string text;  // the name, the string's characters, the punctuation
  long long value = 0;
  Place place;
};

// "'TEXT'", "a string", "a number 12", "the end of the file": a token as an error shows it.
std::string describe(const Token& t);

class ScriptLexer {
 public:
  ScriptLexer(std::filesystem::path script, std::vector<std::filesystem::path> includeDirs);

  const Token& peek();
  Token next();

  // Every file read so far (the script, its headers), for the build's dependency list.
  const std::vector<std::filesystem::path>& filesRead() const { return files_; }

  // A file named in the script (an icon), found as an #include "file" would be.
  std::filesystem::path findFile(const std::string& name, const Place& place);

 private:
  struct Source {
    std::filesystem::path path;
    std::string text;
    size_t pos = 0;
    int line = 1;
    bool atLineStart = true;
  };

  Token readRaw();  // the next token of the innermost open file, directives obeyed
  void directive(Source& s);
  void open(const std::filesystem::path& path);
  void skipSpaceAndComments(Source& s);
  Token readString(Source& s);
  Token readNumber(Source& s);
  std::string restOfLine(Source& s);
  std::vector<Token> lineTokens(Source& s, const Place& place);
  void expand(const Token& t, std::set<std::string>& active, std::vector<Token>& out);

  std::vector<std::filesystem::path> includeDirs_;
  std::vector<Source> stack_;
  std::vector<Token> pending_;  // expanded tokens still to hand out, last first
  std::map<std::string, std::vector<Token>> defines_;
  std::set<std::filesystem::path> onceFiles_;
  std::vector<std::filesystem::path> files_;
  Token peeked_;
  bool hasPeeked_ = false;
  Place endPlace_;
};

}  // namespace rc
