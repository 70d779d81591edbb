#!/usr/bin/env bash
# Menus are never cut off by the screen's edge, on a private X server (Xvfb, 1280x1024) under
# openbox, with the program in its window (a machine without the demo's 800x600x16 mode):
#   - the window near the bottom right corner, a right click near the corner: the context menu
#     opens up and to the left of the pointer, wholly on the screen, and stays there while the
#     pointer moves over it;
#   - the window near the bottom, File opened with a click: its menu opens above the menu bar,
#     wholly on the screen, and stays there while the pointer moves over it.
#
#   menus_on_screen_test.sh KESTROVA OUT_DIR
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

screen_w=1280
screen_h=1024
begin_x_test "$here"

start_xvfb "$out" menus "${screen_w}x${screen_h}"
start_openbox "$out" menus --sm-disable
"$bin" --machine "$examples/machine-without-800x600x16.json" --log "$out/events.jsonl" \
  >"$out/kestrova.out" 2>&1 &
program_pid=$!
wait_for_window "$program_pid" || fail "no window of kestrova: $(tail -3 "$out/kestrova.out")"
main="$window"

# The program's open menu window (another visible window of it), waiting up to 4 s.
menu_window() {
  local id
  for _ in $(seq 40); do
    for id in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
      [ "$id" != "$main" ] && echo "$id" && return
    done
    sleep 0.1
  done
}

# Fails unless the menu window $1 is wholly on the screen; $2 says which menu.
on_screen() {
  window_geometry "$1"
  [ "$gx" -ge 0 ] && [ "$gy" -ge 0 ] && [ $((gx + gw)) -le $screen_w ] && [ $((gy + gh)) -le $screen_h ] ||
    fail "$2 is at ${gw}x${gh}+${gx}+${gy}, off the ${screen_w}x${screen_h} screen"
}

# Moves the program's window so that its inside's top-left is near x, y.
move_main() {
  xdotool windowmove "$main" "$1" "$2"
  sleep 1
  window_geometry "$main"
}

move_main 980 720
px=$((gx + gw - 9)) py=$((gy + gh - 5))
[ $px -lt $screen_w ] && [ $py -lt $screen_h ] || fail "the window went to ${gw}x${gh}+${gx}+${gy}"
xdotool mousemove "$px" "$py" click 3
menu=$(menu_window)
[ -n "$menu" ] || fail "a right click at $px,$py opened no context menu"
on_screen "$menu" "the context menu opened by a click at $px,$py"
[ $((gx + gw - px)) -ge -2 ] && [ $((gx + gw - px)) -le 2 ] && [ $((gy + gh - py)) -ge -2 ] && [ $((gy + gh - py)) -le 2 ] ||
  fail "the context menu is at ${gw}x${gh}+${gx}+${gy}: not up and left of the pointer at $px,$py"
xdotool mousemove $((gx + gw / 2)) $((gy + gh / 2))
sleep 0.5
on_screen "$menu" "the context menu, with the pointer over it,"
xdotool key Escape
sleep 0.5
echo "context menu at the bottom right: ${gw}x${gh}+${gx}+${gy}, up and left of the pointer"

move_main 200 900
bar_y=$gy
xdotool mousemove $((gx + 18)) $((gy + 9)) click 1
menu=$(menu_window)
[ -n "$menu" ] || fail "a click on File opened no menu"
on_screen "$menu" "File's menu with the window at y=$bar_y"
[ $((gy + gh)) -le "$bar_y" ] || fail "File's menu at ${gw}x${gh}+${gx}+${gy} does not open above the bar at y=$bar_y"
xdotool mousemove $((gx + gw / 2)) $((gy + gh / 2))
sleep 0.5
on_screen "$menu" "File's menu, with the pointer over it,"
xdotool key Escape
echo "File's menu with the window at the bottom: ${gw}x${gh}+${gx}+${gy}, above the bar"
