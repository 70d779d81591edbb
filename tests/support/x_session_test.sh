#!/usr/bin/env bash
# The private X server of the real-window tests keeps its state while no client is connected, and
# its clean-up ends everything it started.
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

# The clean-up under set -e (as the scripts that trap it on exit run it) ends the server and the
# window manager even when the program it was told of has ended already.
stop_x_session
(
  set -e
  start_xvfb "$out" cleanup
  start_openbox "$out" cleanup --sm-disable
  echo "$xvfb_pid $wm_pid" >"$out/cleanup-pids"
  sleep 0 &
  program_pid=$!
  wait "$program_pid"
  stop_x_session
)
# (Tested apart: a subshell on the left of || would run with set -e ignored.)
code=$?
read -r left_xvfb left_wm <"$out/cleanup-pids"
if [ "$code" -ne 0 ]; then
  kill "$left_xvfb" "$left_wm" 2>/dev/null
  fail "stop_x_session ended the script with $code under set -e"
fi
for _ in $(seq 50); do
  kill -0 "$left_xvfb" 2>/dev/null || kill -0 "$left_wm" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$left_xvfb" 2>/dev/null || kill -0 "$left_wm" 2>/dev/null; then
  kill "$left_xvfb" "$left_wm" 2>/dev/null
  fail "with its program gone, stop_x_session under set -e left the X server or the window manager running"
fi
echo "stop_x_session under set -e ends the X server and the window manager, the program gone already"
