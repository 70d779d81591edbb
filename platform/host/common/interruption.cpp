/*
 * Records the first termination signal in a flag that the host polls through interruptSignal, so
 * that the run can wind down in its own time; a later signal ends the process from inside the
 * handler.
 */
#include "interruption.h"

#include <signal.h>
#include <unistd.h>

#include "../../machine/temporary_files.h"

namespace kestrova {

namespace {

volatile sig_atomic_t firstSignal = 0;

void onSignal(int signal) {
  if (firstSignal == 0) {
    firstSignal = signal;
    return;
  }
  // The status stays that of the first signal: SIGINT followed by SIGTERM ends with 130.
  removeTemporaryFilesNow();
  ::_exit(interruptedExitCode(firstSignal));
}

}  // namespace

void catchInterruptions() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction before {};
    if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // System calls that can be restarted resume after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
  }
}

int interruptSignal() {
  return firstSignal;
}

const char* interruptSignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "another signal";
  }
}

}  // namespace kestrova
