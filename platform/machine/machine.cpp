/*
 * Keeps the process's one emulated machine, returns it to a known starting state, and sends each
 * note both to stderr and to the event log.
 */
#include "machine.h"

#include <cstdio>

namespace kestrova {

Machine& machine() {
  static Machine instance;
  return instance;
}

void Machine::reset(Profile newProfile) {
  profile = std::move(newProfile);
  // Read from the new profile, so this must follow its assignment.
  screen = ScreenSize{profile.desktop.width, profile.desktop.height};
  clock.useRealTime(false);
  clock.set(0);
  log.clear();
  log.recordFrames = false;
  faults.clear();
  host = &nullHost;
  nullHost.frames = 0;
}

void Machine::note(Note id, std::initializer_list<NoteArg> args) {
  std::string text = noteText(id, args);
  std::fprintf(stderr, "platform: %s\n", text.c_str());
  log.add({{"event", "note"}, {"id", noteItem(id).id}, {"text", text}});
}

}  // namespace kestrova
