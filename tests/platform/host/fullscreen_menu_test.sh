#!/usr/bin/env bash
# The menu bar in the program's own full screen, on a private X server (Xvfb) under openbox: a lone
# Alt shows the bar over the top of the picture (a light strip with the titles' text where the
# picture's black bar was), Down opens File's menu just below it, and Esc, Esc leave the menus
# with the program still running and the strip gone.
#
#   fullscreen_menu_test.sh KESTROVA OUT_DIR
#
# Exit code 77 (counted as skipped) only when Xvfb cannot start here.
set -u

bin="$1"
out="$2"
mkdir -p "$out"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../support/x_session.sh"

require_x_tools xdotool xwininfo import convert

begin_x_test "$here"
start_xvfb "$out" menu
start_openbox "$out" menu --sm-disable
"$bin" --scale 1 --log "$out/events.jsonl" >"$out/kestrova.out" 2>&1 &
program_pid=$!
wait_for_window "$program_pid" || fail "no window of kestrova: $(tail -3 "$out/kestrova.out")"
main="$window"
sleep 2

# The top 16 rows of the screen: prints "all light dark".
top_strip() {
  import -window root -crop 1280x16+0+2 "$out/$1.png" 2>/dev/null
  convert "$out/$1.png" -depth 8 txt:- | awk '
    match($0, /\(([0-9.]+),([0-9.]+),([0-9.]+)/) {
      split(substr($0, RSTART + 1, RLENGTH - 1), c, ",")
      hi = c[1]; if (c[2] > hi) hi = c[2]; if (c[3] > hi) hi = c[3]
      lo = c[1]; if (c[2] < lo) lo = c[2]; if (c[3] < lo) lo = c[3]
      all++
      if (lo > 170) light++
      else if (hi < 90) dark++
    }
    END { print all, light + 0, dark + 0 }'
}

xdotool windowfocus "$main" 2>/dev/null
xdotool key alt
sleep 0.7
read -r all light dark < <(top_strip lit)
[ $((light * 2)) -ge "$all" ] && [ "$dark" -ge 5 ] ||
  fail "a lone Alt in full screen shows no menu bar (light $light, dark $dark of $all); see $out/lit.png"
xdotool key Down
menu=""
for _ in $(seq 30); do
  for id in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
    [ $((id)) -ne $((main)) ] && menu="$id"
  done
  [ -n "$menu" ] && break
  sleep 0.1
done
[ -n "$menu" ] || fail "Down on the full-screen menu bar opened no menu"
window_geometry "$menu"
[ "$gy" -ge 15 ] && [ "$gy" -le 25 ] || fail "File's menu opened at y=$gy, not below the bar"
xdotool key Escape
sleep 0.3
xdotool key Escape
sleep 0.7
kill -0 "$program_pid" 2>/dev/null || fail "kestrova ended in the full-screen menus"
read -r all light dark < <(top_strip gone)
[ $((light * 10)) -le "$all" ] || fail "the bar is still shown after Esc, Esc; see $out/gone.png"
echo "full screen: a lone Alt showed the bar, Down opened File at y=$gy, Esc Esc took both away"
