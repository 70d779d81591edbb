#include "json_reader.h"

#include <fstream>
#include <sstream>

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

std::string describe(const nlohmann::json& v) {
  std::string text;
  quote(v, 0, text);
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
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

}  // namespace

std::string joinPlace(const std::string& place, const std::string& key) {
  return place.empty() ? key : place + "." + key;
}

std::string indexPlace(const std::string& place, size_t index) {
  return place + "[" + std::to_string(index) + "]";
}

std::string readWholeFile(const std::string& path, size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError(path + ": cannot be read");
  std::string text;
  char buf[65536];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<size_t>(in.gcount()));
    if (text.size() > limit)
      throw InputError(path + ": larger than " + std::to_string(limit / 1024) +
                       " KiB; expected a small JSON file");
  }
  return text;
}

nlohmann::json JsonReader::parse(const std::string& text) const {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    auto pos = what.find("syntax error");
    if (pos != std::string::npos) what = what.substr(pos);
    throw InputError(source_ + ":" + lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0) +
                     ": not valid JSON (" + what + ")");
  } catch (const nlohmann::json::exception& e) {
    // A number too large for any type: find the number it names to give the place.
    std::string what = e.what();
    auto bracket = what.find("] ");
    if (bracket != std::string::npos) what = what.substr(bracket + 2);
    size_t offset = 0;
    auto open = what.find('\''), close = what.rfind('\'');
    if (open != std::string::npos && close > open) {
      size_t found = text.find(what.substr(open + 1, close - open - 1));
      if (found != std::string::npos) offset = found;
    }
    throw InputError(source_ + ":" + lineAndColumn(text, offset) + ": not valid JSON (" + what +
                     ")");
  }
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
      fail(joinPlace(place, it.key()), "no such member (known: " + list + ")");
    }
  }
}

}  // namespace kestrova
