// The platform's notes: ids that name them in the log, texts with their arguments in place.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/machine/machine.h"
#include "platform/machine/notes.h"

namespace {

using kestrova::machine;
using kestrova::Note;
using kestrova::noteItem;
using kestrova::noteText;

TEST(Notes, EveryIdIsDistinctAndWrittenInLowerCaseWithUnderscores) {
  std::set<std::string> seen;
  size_t count = 0;
// KESTROVA_NOTES applies the macro it is given to every note, so this expands to one ++count per
// note and the total follows the list by itself.
#define KESTROVA_COUNT_NOTE(id, text) ++count;
  KESTROVA_NOTES(KESTROVA_COUNT_NOTE)
#undef KESTROVA_COUNT_NOTE
  ASSERT_GT(count, 30u);
  for (size_t i = 0; i < count; ++i) {
    // The cast relies on the Note values running from 0 without gaps, in step with the list
    // counted above.
    const auto& item = noteItem(static_cast<Note>(i));
    std::string id = item.id;
    // insert reports false in second when the id is already in the set, which is how a duplicate
    // shows.
    EXPECT_TRUE(seen.insert(id).second) << id << " twice";
    EXPECT_EQ(id.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), std::string::npos) << id;
    EXPECT_FALSE(std::string(item.text).empty()) << id;
  }
  EXPECT_STREQ(noteItem(Note::menu_no_access_letter).id, "menu_no_access_letter");
}

TEST(Notes, ArgumentsTakeThePlacesOfTheBracesInOrder) {
  struct Case {
    std::string got, want;
  };
  // Two cases fix the limits of the replacement. Braces inside an argument, as in "Wheel{}", are
  // not filled in turn, and a place without an argument keeps its {}, as when 9 is given alone to
  // a text with two places.
  const Case cases[] = {
      {noteText(Note::dialog_no_item, {7, 3}), "dialog: control 7 has no item 3"},
      {noteText(Note::menu_no_access_letter, {'q'}),
       "menu: no menu of the bar has the access letter q"},
      {noteText(Note::desktop_mode_refused, {-5, 600, 12}),
       "desktop-mode: -5x600x12 is not a display mode (bpp 8, 16, 24 or 32)"},
      {noteText(Note::dialog_control_not_created, {101, std::string("Wheel{}")}),
       "DialogBoxParamA: control 101 of class \"Wheel{}\" cannot be created"},
      {noteText(Note::dialog_none_open), "dialog: no modal dialog is open"},
      {noteText(Note::message_box_answer_not_a_button, {9}),
       "MessageBoxA: answer 9 is not a button of this box; button {} taken"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Notes, ReachTheLogWithTheirIdAndText) {
  // machine() hands out shared state, so notes logged earlier would upset the count of 2 below.
  machine().reset();
  machine().note(Note::not_implemented, {"IDirect3DDevice7::Load"});
  machine().note(Note::dialog_no_control, {42});
  auto notes = machine().log.ofKind("note");
  ASSERT_EQ(notes.size(), 2u);
  // Compares the whole object, so an extra member in the logged event fails here; the second note
  // is checked by its text alone.
  EXPECT_EQ(notes[0], (nlohmann::json{{"event", "note"},
                                      {"id", "not_implemented"},
                                      {"text", "IDirect3DDevice7::Load is not implemented"}}));
  EXPECT_EQ(notes[1]["text"], "dialog: control 42 is not in the dialog");
  EXPECT_EQ(machine().log.noteIds(),
            (std::vector<std::string>{"not_implemented", "dialog_no_control"}));
}

}  // namespace
