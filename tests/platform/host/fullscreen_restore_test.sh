#!/usr/bin/env bash
# The program's own full screen iconified and given back by the window manager, twenty times in a
# row, on a private X server (Xvfb) under openbox: after every round trip the screen must show the
# scene animating again (two pictures of the screen a moment apart differ), as a user sees it.
# The iconify and the restore come as a user's clicks on a task bar give them (xdotool
# windowminimize, then windowactivate); the restore arrives together with the focus, which is
# when the program once stayed frozen.
#
#   fullscreen_restore_test.sh KESTROVA OUT_DIR [ROUNDS]
#
# Exit code 77 (counted as skipped) only when Xvfb cannot start here.
set -u

bin="$1"
out="$2"
rounds="${3:-20}"
mkdir -p "$out"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../support/x_session.sh"

require_x_tools xdotool import compare

begin_x_test "$here"

start_xvfb "$out" restore
start_openbox "$out" restore --sm-disable
"$bin" --log "$out/events.jsonl" >"$out/kestrova.out" 2>&1 &
program_pid=$!
wait_for_window "$program_pid" || fail "no window of kestrova appeared: $(tail -3 "$out/kestrova.out")"

# Whether the middle of the screen changes within a second: prints the pixels that differed.
animating() {
  local changed=0
  import -window root -crop 640x480+320+272 "$out/a.png" 2>/dev/null
  for _ in 1 2 3 4 5; do
    sleep 0.2
    import -window root -crop 640x480+320+272 "$out/b.png" 2>/dev/null
    changed=$(compare -metric AE "$out/a.png" "$out/b.png" null: 2>&1 | cut -d' ' -f1)
    [ "${changed%.*}" -gt 100 ] 2>/dev/null && break
  done
  echo "${changed%.*}"
}

for _ in $(seq 50); do
  [ "$(animating)" -gt 100 ] 2>/dev/null && break
  sleep 0.2
done
[ "$(animating)" -gt 100 ] 2>/dev/null || fail "the scene does not animate after start-up"

for round in $(seq "$rounds"); do
  xdotool windowminimize "$window"
  sleep 1.5
  kill -0 "$program_pid" 2>/dev/null || fail "round $round: kestrova ended while iconified"
  xdotool windowactivate "$window" 2>/dev/null
  sleep 1
  changed=0
  for _ in $(seq 10); do
    changed=$(animating)
    [ "$changed" -gt 100 ] 2>/dev/null && break
  done
  [ "$changed" -gt 100 ] 2>/dev/null ||
    fail "round $round: after the restore the screen stays still ($changed pixels changed); log: $out/events.jsonl"
done
echo "full screen iconified and restored $rounds times: the scene animated again after every one"
