#!/usr/bin/env bash
# Full screen and back under a window manager without the EWMH full-screen state (twm), on a
# private X server (Xvfb): full screen covers the whole screen (twm's title bar out of sight), and
# five round trips with Alt+Enter bring the window back where it was every time.
#
#   twm_fullscreen_test.sh KESTROVA OUT_DIR
#
# Exit code 77 (counted as skipped) only when Xvfb cannot start here.
set -u

bin="$1"
out="$2"
mkdir -p "$out"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../support/x_session.sh"

require_x_tools xdotool xwininfo twm

screen_w=1280
screen_h=1024
begin_x_test "$here"

start_xvfb "$out" twm "${screen_w}x${screen_h}"
start_twm "$out" twm
"$bin" --log "$out/events.jsonl" >"$out/kestrova.out" 2>&1 &
program_pid=$!
wait_for_window "$program_pid" || fail "no window of kestrova: $(tail -3 "$out/kestrova.out")"
main="$window"

# Sets place to "X Y W H" of the window's inside on the screen.
place_of() {
  place=$(xwininfo -id "$main" 2>/dev/null | awk '
    /Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')
}

# Waits until the window is full screen (full=1) or back in a window (full=0).
wait_state() {
  for _ in $(seq 50); do
    kill -0 "$program_pid" 2>/dev/null || fail "kestrova ended: $(tail -3 "$out/kestrova.out")"
    place_of
    read -r _ _ w _ <<<"$place"
    if [ "$1" = 1 ]; then [ "$w" -eq "$screen_w" ] && break; else [ "$w" -lt 1000 ] && break; fi
    sleep 0.2
  done
  sleep 0.5
  place_of
}

toggle() {
  xdotool windowfocus "$main" 2>/dev/null
  xdotool key --clearmodifiers alt+Return
}

wait_state 1
[ "$place" = "0 0 $screen_w $screen_h" ] ||
  fail "full screen at start-up is the window at $place, not the whole screen"
toggle
wait_state 0
home="$place"
for round in 1 2 3 4 5; do
  toggle
  wait_state 1
  [ "$place" = "0 0 $screen_w $screen_h" ] || fail "round $round: full screen is the window at $place"
  toggle
  wait_state 0
  [ "$place" = "$home" ] || fail "round $round: the window came back at $place, not at $home"
done
echo "under twm: full screen covers the screen; five round trips back at $home"
