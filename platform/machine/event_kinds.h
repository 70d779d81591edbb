// The kinds of event the machine's log takes, each with its members, in one table: every event
// is a JSON object whose "event" member names its kind and whose other members are exactly the
// kind's (in any order). The log refuses anything else (event_log.h), so the table is the whole
// format a test or a user reads.
#pragma once

#include <string_view>

#define KESTROVA_EVENTS(X)                                                                      \
  /* The window system and GDI. */                                                              \
  X(messagebox, "caption text icon button",                                                     \
    "MessageBoxA: the box shown (icon: error, warning, information, question or none) and the " \
    "button it got")                                                                            \
  X(debug, "text", "OutputDebugStringA: one event per call")                                    \
  X(window, "style rect",                                                                       \
    "a window's style or rectangle changed (rect: [left, top, right, bottom])")                 \
  X(menu, "command", "a menu command was chosen, from the menu bar or a popup")                 \
  /* DirectDraw. */                                                                             \
  X(displaymode, "width height bpp", "the display mode changed")                                \
  /* The platform's own remarks (notes.h). */                                                   \
  X(note, "id text", "a note: its id and its text")                                             \
  /* The hosts. */                                                                              \
  X(frame, "index ms width height bpp fullscreen",                                              \
    "a frame was presented (only while frames are recorded: a log file or a test)")             \
  X(presentation, "fullscreen frames host_ms paced_ms program_ms",                              \
    "the interactive host, at the end: per mode, the frames and where their time went")         \
  X(exit, "code", "the program ended with this exit code")                                      \
  X(interrupted, "signal code", "the last event of a run a signal ended")

namespace kestrova {

struct EventKind {
  const char* name;     // the "event" member
  const char* members;  // the other members, separated by spaces
  const char* what;     // when it is logged
};

// The kind named `name`, or null when the table has none.
const EventKind* findEventKind(std::string_view name);

}  // namespace kestrova
