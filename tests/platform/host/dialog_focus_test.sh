#!/usr/bin/env bash
# Dialogs keep the keyboard as on Windows, on a private X server (Xvfb) under openbox, with the
# program in its window (a machine without the demo's 800x600x16 mode):
#   - F1 Enter typed three times quickly, 3 ms between the keys: three Abouts opened and closed,
#     none left open (an Enter that comes while About is still opening is About's);
#   - About is typed as a dialog (_NET_WM_WINDOW_TYPE_DIALOG) and transient for the program's
#     window, so the window manager gives it no minimise or maximise button;
#   - a click on the program's window while About is open leaves the keyboard with About: Enter
#     then closes it.
#
#   dialog_focus_test.sh KESTROVA OUT_DIR
#
# Exit code 77 (counted as skipped) only when Xvfb cannot start here.
set -u

bin="$1"
out="$2"
mkdir -p "$out"
here="$(cd "$(dirname "$0")" && pwd)"
examples="$here/../../../examples"
. "$here/../../support/x_session.sh"

require_x_tools xdotool xwininfo xprop

begin_x_test "$here"

start_xvfb "$out" dialogs
start_openbox "$out" dialogs --sm-disable
"$bin" --machine "$examples/machine-without-800x600x16.json" --log "$out/events.jsonl" \
  >"$out/kestrova.out" 2>&1 &
program_pid=$!
wait_for_window "$program_pid" || fail "no window of kestrova: $(tail -3 "$out/kestrova.out")"
main="$window"
sleep 1

alive() {
  kill -0 "$program_pid" 2>/dev/null || fail "kestrova ended ($1): $(tail -3 "$out/kestrova.out")"
}

# The viewable About window's id, or nothing.
about_now() {
  local id
  id=$(xwininfo -name "About Kestrova" 2>/dev/null | awk '/Window id:/ { print $4 }')
  [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && echo "$id"
}

xdotool windowfocus "$main" 2>/dev/null
sleep 0.3
xdotool key --delay 3 F1 Return F1 Return F1 Return
sleep 1.5
alive "F1 Enter three times"
[ -z "$(about_now)" ] || fail "after F1 Enter three times About is still open: an Enter was lost"
echo "F1 Enter, three times with 3 ms between keys: no About left open"

xdotool windowfocus "$main" 2>/dev/null
xdotool key F1
about=$(viewable_window_titled "About Kestrova")
[ -n "$about" ] || fail "F1 opened no About"
sleep 0.5
xprop -id "$about" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG ||
  fail "About is not typed as a dialog: $(xprop -id "$about" _NET_WM_WINDOW_TYPE)"
transient=$(xprop -id "$about" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*')
[ -n "$transient" ] && [ $((transient)) -eq $((main)) ] ||
  fail "About is not transient for the program's window: $(xprop -id "$about" WM_TRANSIENT_FOR)"
echo "About: a dialog, transient for the program's window"

eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 30)) click 1
sleep 0.7
alive "a click on the window under About"
focus=$(xdotool getwindowfocus -f 2>/dev/null)
[ "$((focus))" -eq "$((about))" ] ||
  fail "a click on the program's window took the keyboard from About (focus $focus, About $about)"
xdotool key Return
for _ in $(seq 30); do
  [ -z "$(about_now)" ] && break
  sleep 0.1
done
[ -z "$(about_now)" ] || fail "Enter after the click did not close About"
echo "a click on the window under About: the keyboard stayed with About, Enter closed it"
