#include "dialog_template_reader.h"

#include <cstring>

namespace kestrova::win32 {

namespace {

// Far beyond any real dialog: a template without its end in sight is refused, not read on.
constexpr WORD kMostItems = 255;
constexpr size_t kLongestString = 1024;

class WordReader {
 public:
  explicit WordReader(const BYTE* start) : start_(start), at_(start) {}

  WORD word() {
    WORD w;
    std::memcpy(&w, at_, sizeof w);
    at_ += sizeof w;
    return w;
  }
  void skip(size_t bytes) { at_ += bytes; }
  void alignToDword() {
    while ((at_ - start_) % 4 != 0) ++at_;
  }
  const BYTE* here() const { return at_; }

  // A UTF-16 string ending in 0, as UTF-8; false when it does not end in time.
  bool string(std::string* out) {
    out->clear();
    for (size_t n = 0; n <= kLongestString; ++n) {
      uint32_t c = word();
      if (c == 0) return true;
      if (c >= 0xD800 && c < 0xDC00) {  // a surrogate pair
        const uint32_t low = word();
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      }
      if (c < 0x80) {
        *out += char(c);
      } else if (c < 0x800) {
        *out += char(0xC0 | (c >> 6));
        *out += char(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        *out += char(0xE0 | (c >> 12));
        *out += char(0x80 | ((c >> 6) & 0x3F));
        *out += char(0x80 | (c & 0x3F));
      } else {
        *out += char(0xF0 | (c >> 18));
        *out += char(0x80 | ((c >> 12) & 0x3F));
        *out += char(0x80 | ((c >> 6) & 0x3F));
        *out += char(0x80 | (c & 0x3F));
      }
    }
    return false;
  }

  // A menu, class or text field: none (0x0000), a number (0xFFFF and the number), or a string.
  bool field(std::string* text, WORD* number) {
    text->clear();
    *number = 0;
    const BYTE* start = at_;
    const WORD first = word();
    if (first == 0x0000) return true;
    if (first == 0xFFFF) {
      *number = word();
      return true;
    }
    at_ = start;
    return string(text);
  }

 private:
  const BYTE* start_;
  const BYTE* at_;
};

// The predefined control classes by their atoms.
const char* classOfAtom(WORD atom) {
  switch (atom) {
    case 0x0080:
      return "BUTTON";
    case 0x0081:
      return "EDIT";
    case 0x0082:
      return "STATIC";
    case 0x0083:
      return "LISTBOX";
    case 0x0084:
      return "SCROLLBAR";
    case 0x0085:
      return "COMBOBOX";
    default:
      return nullptr;
  }
}

}  // namespace

bool readDialogTemplate(LPCDLGTEMPLATEA memoryTemplate, resources::DialogTemplate* out,
                        std::string* why) {
  if (memoryTemplate == nullptr) {
    *why = "no template";
    return false;
  }
  const BYTE* bytes = reinterpret_cast<const BYTE*>(memoryTemplate);
  WordReader in(bytes);
  // DLGTEMPLATEEX begins with its version, 1, and 0xFFFF where DLGTEMPLATE has its style.
  WORD version, signature;
  std::memcpy(&version, bytes, sizeof version);
  std::memcpy(&signature, bytes + 2, sizeof signature);
  if (version == 1 && signature == 0xFFFF) {
    *why = "the extended form (DLGTEMPLATEEX) is not read";
    return false;
  }

  DLGTEMPLATE header;
  std::memcpy(&header, bytes, sizeof header);
  in.skip(sizeof header);
  if (header.cdit > kMostItems) {
    *why = std::to_string(header.cdit) + " items, more than a dialog has";
    return false;
  }
  *out = resources::DialogTemplate{};
  out->style = header.style;
  out->x = header.x;
  out->y = header.y;
  out->cx = header.cx;
  out->cy = header.cy;

  std::string text;
  WORD number;
  if (!in.field(&text, &number) || !in.field(&text, &number) || !in.string(&out->caption)) {
    *why = "the menu, class or caption does not end";
    return false;
  }
  if (header.style & DS_SETFONT) {
    in.word();  // the point size: dialogs here have the one font
    if (!in.string(&text)) {
      *why = "the font's name does not end";
      return false;
    }
  }

  for (WORD i = 0; i < header.cdit; ++i) {
    in.alignToDword();
    DLGITEMTEMPLATE item;
    std::memcpy(&item, in.here(), sizeof item);
    in.skip(sizeof item);
    resources::DialogControl control;
    control.id = static_cast<short>(item.id);  // IDC_STATIC is -1
    control.style = item.style;
    control.x = item.x;
    control.y = item.y;
    control.cx = item.cx;
    control.cy = item.cy;
    WORD atom;
    if (!in.field(&control.className, &atom) || !in.field(&control.text, &number)) {
      *why = "the class or text of item " + std::to_string(i + 1) + " does not end";
      return false;
    }
    if (control.className.empty()) {
      const char* name = classOfAtom(atom);
      if (name == nullptr) {
        *why =
            "item " + std::to_string(i + 1) + " has the unknown class atom " + std::to_string(atom);
        return false;
      }
      control.className = name;
    }
    // Creation data, which no control here takes: its first word is its size, itself included.
    const WORD creationData = in.word();
    if (creationData > sizeof(WORD)) in.skip(creationData - sizeof(WORD));
    out->controls.push_back(std::move(control));
  }
  return true;
}

}  // namespace kestrova::win32
