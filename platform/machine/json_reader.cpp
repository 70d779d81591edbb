#include "json_reader.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace kestrova {

namespace {

// A short quotation of a value for an error message. Containers are printed only a few levels
// deep and the text is cut short, so that neither a huge nor a deeply nested input makes the
// message (or the printing) large.
void quote(const nlohmann::json& v, int depth, std::string& out) {
  constexpr size_t kLimit = 48;
  if (out.size() > kLimit) return;
  if (v.is_array() || v.is_object()) {
    bool array = v.is_array();
    out += array ? '[' : '{';
    if (depth >= 3 && !v.empty()) {
      out += "...";
    } else {
      bool first = true;
      for (auto it = v.begin(); it != v.end() && out.size() <= kLimit; ++it) {
        if (!first) out += ',';
        first = false;
        if (!array)
          out += nlohmann::json(it.key()).dump(-1, ' ', false,
                                               nlohmann::json::error_handler_t::replace) +
                 ":";
        quote(*it, depth + 1, out);
      }
    }
    out += array ? ']' : '}';
    return;
  }
  out += v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Cuts text to at most `limit` bytes without splitting a UTF-8 sequence, marking the cut.
std::string cut(std::string text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t end = limit - 3;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end) + "...";
}

std::string describe(const nlohmann::json& v) {
  std::string text;
  quote(v, 0, text);
  return cut(std::move(text), 40);
}

std::string lineAndColumn(const std::string& text, size_t offset) {
  if (offset > text.size()) offset = text.size();
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return std::to_string(line) + ":" + std::to_string(column);
}

// The parser reads its input through this iterator, which keeps count of the bytes read, so that
// the events below know where in the text they happen.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator(const char* p, size_t* read) : p_(p), read_(read) {}
  reference operator*() const { return *p_; }
  CountingIterator& operator++() {
    ++p_;
    ++*read_;
    return *this;
  }
  bool operator==(const CountingIterator& other) const { return p_ == other.p_; }
  bool operator!=(const CountingIterator& other) const { return p_ != other.p_; }

 private:
  const char* p_;
  size_t* read_;
};

// Builds the document as the library's own DOM parser does, and on the way refuses a member
// given twice in one object (the library would keep the last one silently) and keeps the place of
// the first error: a syntax error, a number too large for any type, or a duplicate member.
class CheckingParser {
 public:
  using Json = nlohmann::json;
  CheckingParser(const std::string& text, Json& root, const size_t* read)
      : text_(text), dom_(root, false), read_(read) {}

  bool null() { return value() && dom_.null(); }
  bool boolean(bool v) { return value() && dom_.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return value() && dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return value() && dom_.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) {
    return value() && dom_.number_float(v, s);
  }
  bool string(Json::string_t& v) { return value() && dom_.string(v); }
  bool binary(Json::binary_t& v) { return value() && dom_.binary(v); }
  bool start_object(size_t n) {
    if (!value()) return false;
    levels_.push_back(Level{false, 0, {}, ++objects_});
    return dom_.start_object(n);
  }
  bool end_object() {
    levels_.pop_back();
    return dom_.end_object();
  }
  bool start_array(size_t n) {
    if (!value()) return false;
    levels_.push_back(Level{true, 0, {}, 0});
    return dom_.start_array(n);
  }
  bool end_array() {
    levels_.pop_back();
    return dom_.end_array();
  }
  bool key(Json::string_t& name) {
    // The name has just been read up to its closing quote: its opening quote is the last one
    // before that which no backslash escapes.
    size_t close = *read_ > 0 ? *read_ - 1 : 0;
    size_t open = close;
    while (open > 0) {
      --open;
      if (text_[open] != '"') continue;
      size_t slashes = 0;
      while (open > slashes && text_[open - 1 - slashes] == '\\') ++slashes;
      if (slashes % 2 == 0) break;
    }
    Level& level = levels_.back();
    level.key = name;
    std::string id = std::to_string(level.object) + '\0' + name;
    auto [it, fresh] = firstSeen_.emplace(std::move(id), open);
    if (!fresh) {
      error_ = place() + ": expected each member once, got " + describe(Json(name)) + " at " +
               lineAndColumn(text_, it->second) + " and again at " + lineAndColumn(text_, open);
      errorOffset_ = std::string::npos;
      return false;
    }
    return dom_.key(name);
  }

  template <class Exception>
  bool parse_error(size_t, const std::string& token, const Exception& e) {
    std::string what = e.what();
    if constexpr (std::is_same_v<Exception, nlohmann::json::parse_error>) {
      auto pos = what.find("syntax error");
      if (pos != std::string::npos) what = what.substr(pos);
      errorOffset_ = e.byte > 0 ? e.byte - 1 : 0;
    } else {
      // A number too large for any type: the lexer stops right after it.
      auto bracket = what.find("] ");
      if (bracket != std::string::npos) what = what.substr(bracket + 2);
      errorOffset_ = *read_ >= token.size() + 1 ? *read_ - token.size() - 1 : 0;
      // The lexer has read one character past the number unless the number ends the text.
      if (*read_ == text_.size() && text_.size() >= token.size() &&
          text_.compare(text_.size() - token.size(), token.size(), token) == 0)
        errorOffset_ = text_.size() - token.size();
    }
    error_ = "not valid JSON (" + cut(what, 200) + ")";
    return false;
  }

  // Whether the error lies before `offset` in the text (a member given twice has no offset).
  bool errorBefore(size_t offset) const {
    return errorOffset_ == std::string::npos || errorOffset_ < offset;
  }

  // The message after the source's name: ":line:column: not valid JSON (...)" or
  // ": place: expected ...".
  std::string message() const {
    if (errorOffset_ == std::string::npos) return ": " + error_;
    return ":" + lineAndColumn(text_, errorOffset_) + ": " + error_;
  }

 private:
  struct Level {
    bool array;
    size_t count;     // values begun so far (arrays)
    std::string key;  // the member being read (objects)
    size_t object;    // the object's number (objects)
  };

  // A value begins: in an array it is the next element.
  bool value() {
    if (!levels_.empty() && levels_.back().array) ++levels_.back().count;
    return true;
  }

  // The JSON path of the member being read, as the readers write places.
  std::string place() const {
    std::string out;
    for (const Level& level : levels_)
      out = level.array ? indexPlace(out, level.count > 0 ? level.count - 1 : 0)
                        : memberPlace(out, level.key);
    return out;
  }

  const std::string& text_;
  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  const size_t* read_;
  std::vector<Level> levels_;
  size_t objects_ = 0;
  std::unordered_map<std::string, size_t> firstSeen_;  // object number and name: offset
  std::string error_;
  size_t errorOffset_ = 0;
};

}  // namespace

std::string joinPlace(const std::string& place, const std::string& key) {
  return place.empty() ? key : place + "." + key;
}

std::string memberPlace(const std::string& place, const std::string& name) {
  bool plain =
      !name.empty() && name.size() <= 40 && !std::isdigit(static_cast<unsigned char>(name[0]));
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') plain = false;
  return joinPlace(place, plain ? name : describe(nlohmann::json(name)));
}

std::string indexPlace(const std::string& place, size_t index) {
  return place + "[" + std::to_string(index) + "]";
}

std::string readWholeFile(const std::string& path, size_t limit) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    throw InputError(path + ": cannot be read (" + std::strerror(errno) + ")");
  if (S_ISDIR(info.st_mode)) throw InputError(path + ": is a directory; expected a JSON file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError(path + ": cannot be read (" + std::strerror(errno) + ")");
  std::string text;
  char buf[65536];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<size_t>(in.gcount()));
    if (text.size() > limit)
      throw InputError(path + ": larger than " + std::to_string(limit / 1024) +
                       " KiB; expected a small JSON file");
  }
  if (in.bad()) throw InputError(path + ": cannot be read (" + std::strerror(errno) + ")");
  return text;
}

nlohmann::json JsonReader::parse(const std::string& text) const {
  nlohmann::json root;
  size_t read = 0;
  CheckingParser parser(text, root, &read);
  CountingIterator first(text.data(), &read), last(text.data() + text.size(), &read);
  // The parser takes a NUL byte for the end of the text: what follows one (garbage after the
  // document, say) would pass unread. An error the parser finds before it is named first.
  size_t nul = text.find('\0');
  bool parsed = nlohmann::json::sax_parse(first, last, &parser);
  if (!parsed && (nul == std::string::npos || parser.errorBefore(nul)))
    throw InputError(source_ + parser.message());
  if (nul != std::string::npos)
    throw InputError(source_ + ":" + lineAndColumn(text, nul) + ": not valid JSON (a NUL byte)");
  return root;
}

void JsonReader::fail(const std::string& place, const std::string& expected,
                      const nlohmann::json* got) const {
  std::string message = source_ + ": " + (place.empty() ? std::string("top level") : place) +
                        ": expected " + expected;
  if (got) message += ", got " + describe(*got);
  throw InputError(message);
}

const nlohmann::json& JsonReader::object(const nlohmann::json& parent, const std::string& key,
                                         const std::string& place) const {
  auto it = parent.find(key);
  if (it == parent.end()) fail(joinPlace(place, key), "an object");
  if (!it->is_object()) fail(joinPlace(place, key), "an object", &*it);
  return *it;
}

int64_t JsonReader::integer(const nlohmann::json& obj, const char* key, const std::string& place,
                            int64_t lo, int64_t hi, int64_t fallback, bool required) const {
  auto it = obj.find(key);
  std::string where = joinPlace(place, key);
  std::string expected = "an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
  if (it == obj.end()) {
    if (required) fail(where, expected);
    return fallback;
  }
  if (!it->is_number_integer()) fail(where, expected, &*it);
  int64_t v;
  if (it->is_number_unsigned()) {
    uint64_t u = it->get<uint64_t>();
    if (u > static_cast<uint64_t>(INT64_MAX)) fail(where, expected, &*it);
    v = static_cast<int64_t>(u);
  } else {
    v = it->get<int64_t>();
  }
  if (v < lo || v > hi) fail(where, expected, &*it);
  return v;
}

double JsonReader::number(const nlohmann::json& obj, const char* key, const std::string& place,
                          double lo, double hi, double fallback, bool required) const {
  auto it = obj.find(key);
  std::string where = joinPlace(place, key);
  std::string expected = "a number from " + std::to_string(lo) + " to " + std::to_string(hi);
  if (it == obj.end()) {
    if (required) fail(where, expected);
    return fallback;
  }
  if (!it->is_number()) fail(where, expected, &*it);
  double v = it->get<double>();
  if (!(v >= lo && v <= hi)) fail(where, expected, &*it);
  return v;
}

bool JsonReader::boolean(const nlohmann::json& obj, const char* key, const std::string& place,
                         bool fallback) const {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_boolean()) fail(joinPlace(place, key), "true or false", &*it);
  return it->get<bool>();
}

std::string JsonReader::string(const nlohmann::json& obj, const char* key, const std::string& place,
                               const std::string& fallback, bool required, size_t maxLength) const {
  auto it = obj.find(key);
  std::string where = joinPlace(place, key);
  if (it == obj.end()) {
    if (required) fail(where, "a string");
    return fallback;
  }
  if (!it->is_string()) fail(where, "a string", &*it);
  std::string v = it->get<std::string>();
  if (v.size() > maxLength)
    fail(where, "a string of at most " + std::to_string(maxLength) + " bytes");
  return v;
}

void JsonReader::onlyKeys(const nlohmann::json& obj, const std::string& place,
                          std::initializer_list<const char*> keys) const {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool known = false;
    for (const char* k : keys)
      if (it.key() == k) known = true;
    if (!known) {
      std::string list;
      for (const char* k : keys) list += std::string(list.empty() ? "" : ", ") + "\"" + k + "\"";
      fail(memberPlace(place, it.key()), "no such member (known: " + list + ")");
    }
  }
}

}  // namespace kestrova
