#!/usr/bin/env bash
# The open list of a dialog's combo box follows the pointer, on a private X server (Xvfb) under
# openbox, with the program in its window (a machine without the demo's 800x600x16 mode): F2,
# Alt+Down opens the device list; the pointer over its first and then its second row moves the
# highlight (the light blue row of the list's picture) under the pointer each time.
#
#   combo_list_hover_test.sh KESTROVA OUT_DIR
#
# Exit code 77 (counted as skipped) only when Xvfb cannot start here.
set -u

bin="$1"
out="$2"
mkdir -p "$out"
here="$(cd "$(dirname "$0")" && pwd)"
examples="$here/../../../examples"
. "$here/../../support/x_session.sh"

require_x_tools xdotool xwininfo import convert

begin_x_test "$here"
start_xvfb "$out" hover
start_openbox "$out" hover --sm-disable
"$bin" --machine "$examples/machine-without-800x600x16.json" --log "$out/events.jsonl" \
  >"$out/kestrova.out" 2>&1 &
program_pid=$!
wait_for_window "$program_pid" || fail "no window of kestrova: $(tail -3 "$out/kestrova.out")"
main="$window"
sleep 1

xdotool windowfocus "$main" 2>/dev/null
xdotool key F2
dialog=$(viewable_window_titled "Change device")
[ -n "$dialog" ] || fail "F2 opened no device dialog"
sleep 0.5
xdotool key alt+Down
list=""
for _ in $(seq 30); do
  for id in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
    [ $((id)) -ne $((main)) ] && [ $((id)) -ne $((dialog)) ] && list="$id"
  done
  [ -n "$list" ] && break
  sleep 0.1
done
[ -n "$list" ] || fail "Alt+Down opened no list"
window_geometry "$list"
lx=$gx ly=$gy lw=$gw lh=$gh

# The highlighted rows of the list's picture: prints the first and last y that have the
# highlight's colour (#CCE8FF) across most of the list's width.
lit_rows() {
  import -window "$list" "$out/list.png" 2>/dev/null
  convert "$out/list.png" -depth 8 txt:- | awk -v w="$lw" '
    match($0, /^([0-9]+),([0-9]+):/) {
      split(substr($0, 1, RLENGTH - 1), p, ",")
      if ($0 ~ /#CCE8FF/) n[p[2]]++
    }
    END {
      first = -1; last = -1
      for (y in n) if (n[y] > w / 2) { if (first < 0 || y + 0 < first) first = y + 0; if (y + 0 > last) last = y + 0 }
      print first, last
    }'
}

# Moves the pointer over the list at y (in the list), in two steps as a hand does, and checks
# that the highlight is under it.
hover_at() {
  xdotool mousemove $((lx + lw / 2)) $((ly + $1 - 3))
  sleep 0.2
  xdotool mousemove $((lx + lw / 2)) $((ly + $1))
  sleep 0.5
  read -r first last < <(lit_rows)
  [ "$first" -ge 0 ] && [ "$first" -le "$1" ] && [ "$last" -ge "$1" ] ||
    fail "the pointer at y=$1 of the list: the highlight is on rows $first to $last; see $out/list.png"
}

hover_at 4
row=$((last + 1))  # the first row's height, from its highlight
hover_at $((row + row / 2))
xdotool key Escape
echo "the open list's highlight followed the pointer to its first and second rows"
