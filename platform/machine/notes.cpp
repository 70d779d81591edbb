/*
 * Looks up notes and fills in their arguments; the table and the enum expand the same list, so a
 * note's value is its index.
 */
#include "notes.h"

namespace kestrova {

namespace {

constexpr NoteItem kNotes[] = {
#define KESTROVA_NOTE_ITEM(id, text) {#id, text},
    KESTROVA_NOTES(KESTROVA_NOTE_ITEM)
#undef KESTROVA_NOTE_ITEM
};

}  // namespace

const NoteItem& noteItem(Note note) {
  return kNotes[static_cast<size_t>(note)];
}

std::string noteText(Note note, std::initializer_list<NoteArg> args) {
  std::string_view format = noteItem(note).text;
  std::string out;
  auto arg = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format.compare(i, 2, "{}") == 0 && arg != args.end()) {
      out += (arg++)->text;
      // Steps over the closing brace; inserted text is not scanned again.
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace kestrova
