#!/usr/bin/env bash
# The program's window is where the program has put it while a message box is up, on a private X
# server (Xvfb) under openbox: on the example machine, F2 picks the second display adapter (a
# device that renders only full screen), then Alt+Enter asks for a window, which that device
# cannot give: a warning box comes up while the program goes back to its window. Behind the box
# the real window must already be the program's window (its 300x300 frame's inside), not a
# 1280x1024 window over the last full-screen picture.
#
#   box_behind_window_test.sh KESTROVA OUT_DIR
#
# Exit code 77 (counted as skipped) only when Xvfb cannot start here.
set -u

bin="$1"
out="$2"
mkdir -p "$out"
here="$(cd "$(dirname "$0")" && pwd)"
examples="$here/../../../examples"
. "$here/../../support/x_session.sh"

require_x_tools xdotool xwininfo

begin_x_test "$here"

start_xvfb "$out" warning
start_openbox "$out" warning --sm-disable
"$bin" --machine "$examples/machine.json" --log "$out/events.jsonl" >"$out/kestrova.out" 2>&1 &
program_pid=$!
wait_for_window "$program_pid" || fail "no window of kestrova: $(tail -3 "$out/kestrova.out")"
main="$window"
sleep 2

xdotool windowfocus "$main" 2>/dev/null
xdotool key F2
dialog=$(viewable_window_titled "Change device")
[ -n "$dialog" ] || fail "F2 opened no device dialog"
sleep 0.5
# The device list has the focus: End picks its last device, the second adapter's.
xdotool key End
sleep 0.3
xdotool key Return
sleep 2
kill -0 "$program_pid" 2>/dev/null || fail "kestrova ended after the device change: $(tail -3 "$out/kestrova.out")"
xdotool windowfocus "$main" 2>/dev/null
xdotool key --clearmodifiers alt+Return
box=""
for _ in $(seq 50); do
  for id in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
    [ "$id" != "$main" ] && box="$id"
  done
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "Alt+Enter on the full-screen-only device showed no box"
sleep 1
read -r w h < <(xwininfo -id "$main" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
[ "$w" -lt 1000 ] && [ "$h" -lt 1000 ] ||
  fail "behind the box '$(xdotool getwindowname "$box")' the program's window is ${w}x${h}, not its window's size"
xdotool key Return
sleep 1
kill -0 "$program_pid" 2>/dev/null || fail "kestrova ended after the box: $(tail -3 "$out/kestrova.out")"
echo "behind the box the program's window is ${w}x${h}"
