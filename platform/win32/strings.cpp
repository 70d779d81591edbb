// The kernel's string calls: lstrcpyA, lstrcpynA, lstrcatA, lstrlenA, lstrcmpA, lstrcmpiA, and
// wsprintfA/wvsprintfA with Windows' rules.
//
// wsprintfA: `%ld`, `%li`, `%lu`, `%lx` take a 32-bit LONG/DWORD (as `%d` ...), `%hd` a short,
// `%I64d` and `%lld` 64 bits; flags '-', '0', '#' (and '+', ' '); width and precision as digits
// (no '*'); `%s` of a null pointer prints "(null)"; `%p` prints a pointer in upper-case hex; an
// unknown conversion character is printed as itself. The output buffer is at most 1024 bytes:
// 1023 characters and the terminator, whatever the format asks for. Floating point is not
// formatted (Windows' wsprintfA has none either).
// Null pointers never crash: the copy calls return null, lstrlenA returns 0.
#include <strings.h>

#include <cstring>
#include <string_view>

#include <windows.h>

namespace {

// Formats text into a caller's buffer and offers null-tolerant copy, join and compare calls.
// wvsprintfA walks the format once, collects each conversion in a FormatField and fetches its
// argument; emitNumber turns numbers into digits, emitPadded adds prefix and padding, and Output
// does the bounded writing. Arguments are taken strictly in format order, so the size parsed for a
// conversion must match what the caller passed. The lstr calls stand apart and share no state with
// the formatter.
constexpr size_t kMaxOutput = 1024;  // bytes, terminator included

class Output {
 public:
  explicit Output(char* out) : out_(out) {}
  void put(char c) {
    // Keeps one byte free for the terminator, so n_ stops at 1023. Later characters are dropped
    // while parsing carries on.
    if (n_ + 1 < kMaxOutput) out_[n_++] = c;
  }
  void put(std::string_view s) {
    for (char c : s) put(c);
  }
  void pad(char c, int count) {
    for (int i = 0; i < count; ++i) put(c);
  }
  // Returns the characters stored, without the terminator, not the length the full text would have
  // had.
  int finish() {
    out_[n_] = '\0';
    return int(n_);
  }

 private:
  char* out_;
  size_t n_ = 0;
};

struct FormatField {
  bool left = false, zero = false, alt = false, plus = false, space = false;
  int width = 0;
  // -1 means no precision was given. 0 is different: it prints a zero value as no digits and cuts
  // a string to nothing.
  int precision = -1;
};

// Zero fill goes between prefix and body, space fill outside both: -42 in width 6 gives "-00042"
// with '0' and "   -42" without. '-' overrides '0'.
void emitPadded(Output& out, const FormatField& field, std::string_view prefix,
                std::string_view body) {
  int len = int(prefix.size() + body.size());
  int fill = field.width > len ? field.width - len : 0;
  if (!field.left && !field.zero) out.pad(' ', fill);
  out.put(prefix);
  if (!field.left && field.zero) out.pad('0', fill);
  out.put(body);
  if (field.left) out.pad(' ', fill);
}

// Digits come out lowest first and are reversed into body. The do loop runs once even for zero, so
// 0 still yields a digit.
void emitNumber(Output& out, FormatField field, uint64_t magnitude, bool negative, int base,
                bool upper) {
  char digits[32];
  int n = 0;
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  do {
    digits[n++] = set[magnitude % unsigned(base)];
    magnitude /= unsigned(base);
  } while (magnitude && n < 32);
  char body[96];
  int len = 0;
  if (field.precision >= 0) {
    // A precision switches off the '0' flag: 42 as %06.4d prints "  0042".
    field.zero = false;
    // Precision zeros stop at 64, which with the 20 decimal digits of the largest 64-bit value
    // still fits body's 96 bytes.
    for (int i = n; i < field.precision && len < 64; ++i) body[len++] = '0';
    if (field.precision == 0 && n == 1 && digits[0] == '0') n = 0;
  }
  while (n > 0) body[len++] = digits[--n];
  char prefix[3];
  int plen = 0;
  if (negative)
    prefix[plen++] = '-';
  else if (field.plus && base == 10)
    prefix[plen++] = '+';
  else if (field.space && base == 10)
    prefix[plen++] = ' ';
  if (field.alt && base == 16 && len) {
    prefix[plen++] = '0';
    prefix[plen++] = upper ? 'X' : 'x';
  }
  emitPadded(out, field, std::string_view(prefix, size_t(plen)),
             std::string_view(body, size_t(len)));
}

}  // namespace

int WINAPI wvsprintfA(LPSTR buffer, LPCSTR format, va_list args) {
  if (!buffer) return 0;
  Output out(buffer);
  if (!format) return out.finish();
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      out.put(*p);
      continue;
    }
    // start stays on the '%' so that an unfinished conversion can be printed back.
    const char* start = p++;
    if (*p == '%') {
      out.put('%');
      continue;
    }
    FormatField field;
    for (;; ++p) {
      if (*p == '-')
        field.left = true;
      else if (*p == '0')
        field.zero = true;
      else if (*p == '#')
        field.alt = true;
      else if (*p == '+')
        field.plus = true;
      else if (*p == ' ')
        field.space = true;
      else
        break;
    }
    while (*p >= '0' && *p <= '9') {
      // Digits past the limit are consumed but ignored, so the value ends at 99999 at most and
      // cannot overflow int.
      if (field.width < 10000) field.width = field.width * 10 + (*p - '0');
      ++p;
    }
    if (*p == '.') {
      ++p;
      field.precision = 0;
      while (*p >= '0' && *p <= '9') {
        if (field.precision < 10000) field.precision = field.precision * 10 + (*p - '0');
        ++p;
      }
    }
    enum { Int, Short, Wide } size = Int;
    if (*p == 'l') {
      ++p;
      if (*p == 'l') {
        size = Wide;
        ++p;
      }
    } else if (*p == 'h') {
      size = Short;
      ++p;
    } else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
      size = Wide;
      p += 3;
    } else if (*p == 'w') {
      ++p;
    }
    switch (*p) {
      case 'd':
      case 'i': {
        // A short is promoted to int when passed through "...", so it is read as int and then
        // narrowed: %hd of 65535 prints -1.
        int64_t v = size == Wide    ? va_arg(args, long long)
                    : size == Short ? short(va_arg(args, int))
                                    : va_arg(args, int);
        // Negating as unsigned keeps the most negative 64-bit value defined, where -v would
        // overflow.
        uint64_t mag = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
        emitNumber(out, field, mag, v < 0, 10, false);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        uint64_t v = size == Wide    ? uint64_t(va_arg(args, unsigned long long))
                     : size == Short ? uint64_t(uint16_t(va_arg(args, unsigned)))
                                     : uint64_t(va_arg(args, unsigned));
        emitNumber(out, field, v, false, *p == 'u' ? 10 : 16, *p == 'X');
        break;
      }
      case 'p': {
        FormatField ps;
        // Pads to two hex digits per pointer byte, 16 for a 64-bit pointer. Only width and '-' are
        // carried over from the format.
        ps.precision = int(sizeof(void*) * 2);
        ps.width = field.width;
        ps.left = field.left;
        emitNumber(out, ps, uint64_t(reinterpret_cast<uintptr_t>(va_arg(args, void*))), false, 16,
                   true);
        break;
      }
      case 'c':
      case 'C': {
        char c = char(va_arg(args, int));
        // A zero character adds nothing but its padding, so no terminator lands in the middle of
        // the output.
        emitPadded(out, field, {}, c ? std::string_view(&c, 1) : std::string_view());
        break;
      }
      case 's':
      case 'S': {
        const char* s = va_arg(args, const char*);
        if (!s) s = "(null)";
        size_t len = std::strlen(s);
        // Precision can only shorten: "abcdef" with %.3s prints "abc".
        if (field.precision >= 0 && size_t(field.precision) < len) len = size_t(field.precision);
        field.zero = false;
        emitPadded(out, field, {}, std::string_view(s, len));
        break;
      }
      case '\0':
        // A format that ends inside a conversion prints what it had.
        out.put(std::string_view(start, size_t(p - start)));
        // Steps back so the loop's own ++p lands on the terminator and ends the loop instead of
        // running past it.
        --p;
        break;
      // No argument is consumed and flags and width are dropped: "%5q" prints "q".
      default:
        out.put(*p);
        break;
    }
  }
  return out.finish();
}

int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  int n = wvsprintfA(buffer, format, args);
  va_end(args);
  return n;
}

LPSTR WINAPI lstrcpyA(LPSTR dst, LPCSTR src) {
  if (!dst || !src) return nullptr;
  // memmove permits overlapping buffers; the + 1 carries the terminator along. dst must have room
  // for both.
  std::memmove(dst, src, std::strlen(src) + 1);
  return dst;
}

// max counts the terminator: "abcdef" with max 4 stores "abc". With max zero or less dst is left
// untouched, not even terminated.
LPSTR WINAPI lstrcpynA(LPSTR dst, LPCSTR src, int max) {
  if (!dst || !src) return nullptr;
  if (max <= 0) return dst;
  size_t n = 0;
  while (n + 1 < size_t(max) && src[n]) ++n;
  std::memmove(dst, src, n);
  dst[n] = '\0';
  return dst;
}

LPSTR WINAPI lstrcatA(LPSTR dst, LPCSTR src) {
  if (!dst || !src) return nullptr;
  // Both lengths are measured before any byte moves, so appending a string to itself works.
  std::memmove(dst + std::strlen(dst), src, std::strlen(src) + 1);
  return dst;
}

int WINAPI lstrlenA(LPCSTR s) {
  return s ? int(std::strlen(s)) : 0;
}

// Null sorts before any string and equals another null. Results are reduced to -1, 0 or 1.
int WINAPI lstrcmpA(LPCSTR a, LPCSTR b) {
  if (!a || !b) return a ? 1 : b ? -1 : 0;
  int r = std::strcmp(a, b);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b) {
  if (!a || !b) return a ? 1 : b ? -1 : 0;
  int r = strcasecmp(a, b);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}
