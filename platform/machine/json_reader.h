// Reading JSON input (profiles, scripts) with errors that name the file, the place and what was
// expected: "machine.json: drivers[0].modes[2].width: expected an integer from 1 to 16384, got 0".
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace kestrova {

class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JsonReader {
 public:
  JsonReader(std::string source) : source_(std::move(source)) {}

  // Parses text; a syntax error, or a number too large for any type, names the line and column.
  // A member given twice in one object is refused, naming it and both of its places.
  nlohmann::json parse(const std::string& text) const;

  [[noreturn]] void fail(const std::string& place, const std::string& expected,
                         const nlohmann::json* got = nullptr) const;

  const nlohmann::json& object(const nlohmann::json& parent, const std::string& key,
                               const std::string& place) const;
  bool has(const nlohmann::json& obj, const char* key) const { return obj.contains(key); }

  int64_t integer(const nlohmann::json& obj, const char* key, const std::string& place, int64_t lo,
                  int64_t hi, int64_t fallback, bool required = false) const;
  double number(const nlohmann::json& obj, const char* key, const std::string& place, double lo,
                double hi, double fallback, bool required = false) const;
  bool boolean(const nlohmann::json& obj, const char* key, const std::string& place,
               bool fallback) const;
  std::string string(const nlohmann::json& obj, const char* key, const std::string& place,
                     const std::string& fallback, bool required = false,
                     size_t maxLength = 4096) const;
  // Refuses members other than those listed, so a misspelt key does not pass unnoticed.
  void onlyKeys(const nlohmann::json& obj, const std::string& place,
                std::initializer_list<const char*> keys) const;

  const std::string& source() const { return source_; }

 private:
  std::string source_;
};

std::string joinPlace(const std::string& place, const std::string& key);
// The place of a member whose name comes from the input: the name as it is when it is a short
// plain word, else quoted, escaped and cut as values are in messages (drivers[0]."a\nb").
std::string memberPlace(const std::string& place, const std::string& name);
std::string indexPlace(const std::string& place, size_t index);
std::string readWholeFile(const std::string& path, size_t limit);  // throws InputError

}  // namespace kestrova
