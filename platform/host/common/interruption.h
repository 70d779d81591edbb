// SIGINT, SIGTERM and SIGHUP end a run the way a user would: the host sees the signal between
// two frames, closes the program's window, and the run's outputs are finished and put in place.
// A second signal, when the first did not end the program soon enough for the user, removes the
// temporary files at once and ends the process. Either way the exit status is 128 + the signal.
#pragma once

namespace kestrova {

// Installs the handlers; a signal that was ignored when the process started (nohup, a
// background job) stays ignored.
void catchInterruptions();
// The first signal that came, or 0.
int interruptSignal();
// "SIGINT", "SIGTERM", "SIGHUP" (or "signal N").
const char* interruptSignalName(int signal);
// The exit status of a run ended by `signal`.
inline int interruptedExitCode(int signal) {
  return 128 + signal;
}

}  // namespace kestrova
