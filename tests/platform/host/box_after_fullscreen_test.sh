#!/usr/bin/env bash
# A message box acts only on keys pressed while it is shown, twenty times in a row, on a private X
# server (Xvfb) under openbox: the program runs full screen and is ended by Esc, whose key is
# still held when the user starts it again at once on a machine without 3D devices; its
# "Enumeration failed" box comes up while the X server repeats the held Esc. The box must wait
# for the user all the same; Enter, pressed afresh, answers it with OK and the program ends with
# exit code 0.
#
#   box_after_fullscreen_test.sh KESTROVA OUT_DIR [RUNS]
#
# Exit code 77 (counted as skipped) only when Xvfb cannot start here.
set -u

bin="$1"
out="$2"
runs="${3:-20}"
mkdir -p "$out"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../support/x_session.sh"

fail() {
  xdotool keyup Escape 2>/dev/null
  echo "FAIL: run ${run:-0}: $*" >&2
  exit 1
}

require_x_tools xdotool xwininfo

begin_x_test "$here"

start_xvfb "$out" box
start_openbox "$out" box --sm-disable

for run in $(seq "$runs"); do
  "$bin" >"$out/fullscreen.out" 2>&1 &
  program_pid=$!
  wait_for_window "$program_pid" || fail "no full-screen window: $(tail -3 "$out/fullscreen.out")"
  sleep 1
  xdotool keydown Escape
  wait_program_end
  [ "$program_code" = 0 ] || fail "Esc did not end the full-screen program (exit code $program_code)"

  rm -f "$out/box.jsonl"
  "$bin" --machine "$here/no_devices.json" --log "$out/box.jsonl" >"$out/box.out" 2>&1 &
  program_pid=$!
  box=$(viewable_window_titled Kestrova)
  [ -n "$box" ] || fail "no box came up, or it went at once: $(grep messagebox "$out/box.jsonl")"
  sleep 1  # the X server repeats the held key meanwhile
  xdotool keyup Escape
  sleep 0.3
  kill -0 "$program_pid" 2>/dev/null ||
    fail "the box answered itself: $(grep messagebox "$out/box.jsonl")"
  xdotool key Return
  wait_program_end
  [ "$program_code" = 0 ] || fail "Enter on the box: exit code $program_code, expected 0"
  grep -q '"button":1,"caption":"Kestrova","event":"messagebox"' "$out/box.jsonl" ||
    fail "the log has no box answered with OK: $(grep messagebox "$out/box.jsonl")"
done
echo "$runs boxes after a full-screen run ended by a held Esc: every one waited for Enter"
