#!/usr/bin/env bash
# The sample program in a real window on a private X server (Xvfb) under openbox, used as a
# person would: its window has its own title; its menu bar by the keyboard reaches its own About
# box; F2 opens the framework's device dialog (the sample has none of its own) and Esc
# closes it; its own T key and Esc are taken, and Esc ends it with exit code 0.
#
#   sample_window_test.sh PYRAMID OUT_DIR
#
# Exit code 77 (counted as skipped) only when Xvfb cannot start here.
set -u

bin="$1"
out="$2"
mkdir -p "$out"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../support/x_session.sh"

require_x_tools xdotool xwininfo xprop
begin_x_test "$here/../platform/host"

start_xvfb "$out" sample
start_openbox "$out" sample --sm-disable
"$bin" --log "$out/events.jsonl" >"$out/pyramid.out" 2>&1 &
program_pid=$!
wait_for_window "$program_pid" || fail "no window of pyramid: $(tail -3 "$out/pyramid.out")"
main="$window"
sleep 1

title=$(xprop -id "$main" WM_NAME | sed 's/^[^"]*"\(.*\)"$/\1/')
[ "$title" = Pyramid ] || fail "the window's title is \"$title\", not \"Pyramid\""

# Its menu bar by the keyboard: F10, Right, Right (Pyramid, View, Help), Down, Enter: its own About.
xdotool windowfocus "$main" 2>/dev/null
for key in F10 Right Right Down; do
  xdotool key --clearmodifiers "$key"
  sleep 0.3
  kill -0 "$program_pid" 2>/dev/null || fail "pyramid ended at $key in menu mode"
done
xdotool key --clearmodifiers Return
about=$(viewable_window_titled "About Pyramid")
[ -n "$about" ] || fail "F10, Right, Right, Down, Enter opened no \"About Pyramid\""
xdotool windowfocus "$about" 2>/dev/null
sleep 0.3
xdotool key Return
sleep 0.5
xwininfo -id "$about" 2>/dev/null | grep -q IsViewable && fail "Enter did not close About Pyramid"
echo "its menu bar: Help, About Pyramid"

xdotool windowfocus "$main" 2>/dev/null
sleep 0.3
xdotool key F2
dialog=$(viewable_window_titled "Change device")
[ -n "$dialog" ] || fail "F2 opened no device dialog: $(tail -3 "$out/pyramid.out")"
echo "F2: the framework's device dialog"
xdotool windowfocus "$dialog" 2>/dev/null
sleep 0.3
xdotool key Escape
for _ in $(seq 50); do
  xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable || break
  sleep 0.1
done
xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable && fail "Esc did not close the device dialog"
kill -0 "$program_pid" 2>/dev/null || fail "pyramid ended with the dialog"

xdotool windowfocus "$main" 2>/dev/null
sleep 0.3
xdotool key t
sleep 0.5
kill -0 "$program_pid" 2>/dev/null || fail "pyramid ended on its own T key"

end_with_escape "$main"
[ "$program_code" = 0 ] || fail "pyramid ended with exit code $program_code, not 0"
echo "PASS: the sample's window and title, its menu bar and About, the framework's device dialog on F2, T, Esc with exit code 0"
