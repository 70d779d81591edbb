#!/usr/bin/env bash
# The program in a window on a private X server (Xvfb) under openbox, on a machine without the
# demo's 800x600x16 mode (so it stays in its window): its blits reach the screen at the display's
# rate, as full-screen flips do, and no faster; with --no-vsync they are not held back. The rate
# is read from the event log's frame lines (their clock, in ms) once the program has ended.
#
#   windowed_pacing_test.sh KESTROVA OUT_DIR
#
# Exit code 77 (counted as skipped) only when Xvfb cannot start here.
set -u

bin="$1"
out="$2"
mkdir -p "$out"
here="$(cd "$(dirname "$0")" && pwd)"
examples="$here/../../../examples"
. "$here/../../support/x_session.sh"

require_x_tools xdotool

begin_x_test "$here"

start_xvfb "$out" pacing
start_openbox "$out" pacing --sm-disable

# Runs the program in its window for 3 s with the options given, ends it with a key as a user
# would, and prints its windowed frames a second.
windowed_rate() {
  local name="$1"
  shift
  rm -f "$out/$name.jsonl"
  "$bin" --machine "$examples/machine-without-800x600x16.json" --log "$out/$name.jsonl" "$@" \
    >"$out/$name.out" 2>&1 &
  program_pid=$!
  wait_for_window "$program_pid" || fail "$name: no window of kestrova: $(tail -3 "$out/$name.out")"
  sleep 3
  xdotool windowfocus "$window" 2>/dev/null
  xdotool key q
  for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$program_pid" 2>/dev/null && fail "$name: a key did not end the program"
  wait "$program_pid" || fail "$name: exit code $?: $(tail -3 "$out/$name.out")"
  program_pid=""
  # The frames after the first second (the window has settled), by their clock.
  grep '"event":"frame"' "$out/$name.jsonl" | grep '"fullscreen":false' |
    sed -E 's/.*"ms":([0-9]+).*/\1/' | awk '
      $1 >= 1000 { if (!n++) first = $1; last = $1 }
      END { if (n < 2 || last == first) print 0; else printf "%d\n", (n - 1) * 1000 / (last - first) }'
}

paced=$(windowed_rate paced)
[ "$paced" -ge 30 ] && [ "$paced" -le 75 ] ||
  fail "in a window the program presents $paced frames a second, not the display's 60 or so"
unpaced=$(windowed_rate unpaced --no-vsync)
[ "$unpaced" -ge 150 ] ||
  fail "with --no-vsync the window presents $unpaced frames a second: held back as if paced"
echo "in a window: $paced frames a second, held to the display; $unpaced with --no-vsync"
