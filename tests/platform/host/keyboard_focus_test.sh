#!/usr/bin/env bash
# The keyboard stays with the program when its menus close, on a private X server (Xvfb) with no
# window manager (nobody else gives the focus back there) and under twm (no EWMH): the program in
# its window (back from full screen with Alt+Enter without a window manager), File opened with a
# click and left with Esc, Esc, then F1 must
# open About; Alt+F then S (stop the animation) from the keyboard, then F1 must open About again;
# and a click in the window after the focus went elsewhere brings the keys back, as on Windows.
#
#   keyboard_focus_test.sh KESTROVA OUT_DIR none|twm
#
# Exit code 77 (counted as skipped) only when Xvfb cannot start here.
set -u

bin="$1"
out="$2"
wm="$3"
mkdir -p "$out"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../support/x_session.sh"

fail() {
  echo "FAIL [$wm]: $*" >&2
  exit 1
}

tools=(xdotool xwininfo)
[ "$wm" = twm ] && tools+=(twm)
require_x_tools "${tools[@]}"

begin_x_test "$here"

start_xvfb "$out" "$wm"
[ "$wm" = twm ] && start_twm "$out" "$wm"
# Without a window manager the program comes back from its own full screen; under twm it starts
# in its window (a machine without the demo's 800x600x16 mode).
args=()
[ "$wm" = twm ] && args=(--machine "$here/../../../examples/machine-without-800x600x16.json")
"$bin" --log "$out/events.jsonl" "${args[@]}" >"$out/kestrova.out" 2>&1 &
program_pid=$!
wait_for_window "$program_pid" || fail "no window of kestrova: $(tail -3 "$out/kestrova.out")"
main="$window"
sleep 2

alive() {
  kill -0 "$program_pid" 2>/dev/null || fail "kestrova ended ($1): $(tail -3 "$out/kestrova.out")"
}

# F1, typed to whichever window has the keyboard, must open About; Enter closes it again.
about_by_f1() {
  local about
  xdotool key F1
  about=$(viewable_window_titled "About Kestrova")
  [ -n "$about" ] || fail "F1 $1 opened no About (the focus is on $(xdotool getwindowfocus -f 2>&1))"
  sleep 0.3
  xdotool key Return
  for _ in $(seq 30); do
    xwininfo -name "About Kestrova" 2>/dev/null | grep -q IsViewable || return 0
    sleep 0.1
  done
  fail "Enter did not close About $1"
}

xdotool windowfocus "$main" 2>/dev/null
[ "$wm" = none ] && xdotool key --clearmodifiers alt+Return
for _ in $(seq 50); do
  window_geometry "$main"
  [ "${gw:-0}" -lt 1000 ] && break
  sleep 0.2
done
[ "${gw:-0}" -lt 1000 ] || fail "Alt+Enter gave no window back (${gw:-?} wide)"
sleep 1
window_geometry "$main"

# Esc closes the menu and leaves the bar lit, as on Windows; the second Esc leaves the bar.
xdotool mousemove $((gx + 18)) $((gy + 9)) click 1
sleep 0.5
xdotool key Escape
sleep 0.3
xdotool key Escape
sleep 0.5
alive "Esc on File's menu"
about_by_f1 "after File was opened by a click and closed with Esc, Esc"
echo "[$wm] File by a click, Esc, Esc: F1 then opened About"

# Under twm this comes after About has closed, when twm hands the focus back by itself.
xdotool mousemove $((gx + gw / 2)) $((gy + gh / 2))
xdotool key --clearmodifiers alt+f
sleep 0.4
xdotool key s
sleep 0.5
alive "Alt+F, S"
grep -q '"command":40004' "$out/events.jsonl".tmp-* 2>/dev/null ||
  grep -q '"command":40004' "$out/events.jsonl" 2>/dev/null ||
  fail "Alt+F then S did not stop the animation"
about_by_f1 "after Alt+F then S"
echo "[$wm] Alt+F, S: F1 then opened About"

# The keyboard taken away (to the root window), then a click in the window: the keys come back.
xdotool windowfocus "$(xwininfo -root | awk '/Window id:/ { print $4 }')" 2>/dev/null
xdotool mousemove $((gx + gw / 2)) $((gy + gh / 2)) click 1
sleep 0.5
about_by_f1 "after a click in the window"
echo "[$wm] a click in the window brought the keys back"
