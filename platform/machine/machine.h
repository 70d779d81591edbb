// The emulated machine: one per process. Everything the platform emulates reads what the machine
// has from here (the profile), keeps time by its clock, reports to its event log, and asks its
// fault registry before a call that can fail.
#pragma once

#include "clock.h"
#include "event_log.h"
#include "faults.h"
#include "host.h"
#include "notes.h"
#include "profile.h"

namespace kestrova {

// The size of the picture the screen shows now, in pixels: the desktop's, or the display mode a
// full-screen program set. DirectDraw, which changes display modes, keeps it; the window system
// reads it to place and size its windows.
struct ScreenSize {
  uint32_t width = 0, height = 0;
};

struct Machine {
  Profile profile = Profile::builtinDefault();
  // Starts as the profile's desktop (again at every reset).
  ScreenSize screen{profile.desktop.width, profile.desktop.height};
  Clock clock;
  EventLog log;
  FaultRegistry faults;
  Host* host = &nullHost;
  NullHost nullHost;

  // Starts again with `profile`, an empty log and no faults, the clock at 0 and the null host.
  void reset(Profile newProfile = Profile::builtinDefault());
  void setHost(Host* h) { host = h ? h : &nullHost; }
  // A platform remark for the log (unimplemented call, refused argument, ...) with its id and its
  // text (notes.h); the text also goes to stderr.
  void note(Note id, std::initializer_list<NoteArg> args = {});
};

Machine& machine();

}  // namespace kestrova
