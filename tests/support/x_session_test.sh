#!/usr/bin/env bash
# The private X server of the real-window tests keeps its state while no client is connected.
# An X server resets when its last client leaves, and a client that connects during the reset is
# refused: a window manager started right after the readiness check failed now and then ("Failed
# to open the display") on a loaded machine. A property set on the root window by one client must
# still be there for the next.
#
#   x_session_test.sh OUT_DIR
#
# Exit code 77 (counted as skipped) only when Xvfb cannot start here.
set -u
out="$1"
mkdir -p "$out"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/x_session.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

require_x_tools xprop
begin_x_test "$here/../platform/host"
start_xvfb "$out" reset

xprop -root -f KESTROVA_SESSION_PROBE 8s -set KESTROVA_SESSION_PROBE kept ||
  fail "could not set a property on the root window"
for round in 1 2 3; do
  value=$(xprop -root KESTROVA_SESSION_PROBE 2>&1)
  [ "$value" = 'KESTROVA_SESSION_PROBE(STRING) = "kept"' ] ||
    fail "after client $round left, the server had reset: $value"
done
start_openbox "$out" reset --sm-disable
echo "the X server kept its state across clients, and openbox took the screen"
