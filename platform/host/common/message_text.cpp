/*
 * Walks text from front to back, copying printable ASCII and well-formed UTF-8 sequences and
 * turning each remaining byte into a visible escape. Both public functions share that walk;
 * quotedValue shortens its input before the walk starts, so the limit counts input bytes and the
 * escapes can make the result longer.
 */
#include "message_text.h"

#include <cstdint>
#include <cstdio>

namespace kestrova {

namespace {

void hexByte(unsigned char c, std::string& out) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02X", c);
  out += hex;
}

// The length of the valid UTF-8 sequence at `text[at]` that is not a control character, or 0.
size_t utf8Length(std::string_view text, size_t at) {
  unsigned char c = static_cast<unsigned char>(text[at]);
  size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
  if (c < 0xC2 || c > 0xF4 || at + length > text.size()) return 0;
  // Keeps the payload bits of the lead byte. For E2 82 AC the mask is 0x0F, and the code grows
  // from 2 to 0x82 to 0x20AC.
  uint32_t code = c & (0x3F >> (length - 1));
  for (size_t i = 1; i < length; ++i) {
    unsigned char next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Overlong forms have the right shape but too small a value: E0 80 AF decodes to 0x2F, below the
  // 0x800 that three bytes require.
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  if (code >= 0x80 && code <= 0x9F) return 0;  // C1 controls: some terminals act on them
  return length;
}

void appendPrintable(std::string_view text, bool escapeQuotes, std::string& out) {
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7F) {
        hexByte(c, out);
      } else {
        if (escapeQuotes && (c == '"' || c == '\\')) out += '\\';
        out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    size_t length = utf8Length(text, i);
    if (length == 0) {
      // Only this one byte is consumed, so a valid character right after it is still recognised.
      hexByte(c, out);
      ++i;
      continue;
    }
    out.append(text.substr(i, length));
    i += length;
  }
}

}  // namespace

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendPrintable(text, false, out);
  return out;
}

std::string quotedValue(std::string_view text) {
  constexpr size_t kLimit = 40;
  bool cut = text.size() > kLimit;
  if (cut) {
    size_t end = kLimit;
    // Not inside a UTF-8 sequence.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text = text.substr(0, end);
  }
  std::string out = "\"";
  appendPrintable(text, true, out);
  return out + (cut ? "...\"" : "\"");
}

}  // namespace kestrova
