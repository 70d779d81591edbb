#!/usr/bin/env bash
# What the interactive host costs on a desktop: kestrova on a private X server (Xvfb, 1280x1024)
# under openbox, as a user runs it.
#   - paced full screen (the demo's 800x600x16 scaled to the screen, flips held to the refresh),
#     then its window after Alt+Enter (292x254) and the window sized to 800x600, blits held to
#     the refresh as well: the share of one core the process takes over SECONDS in each, how
#     many of its threads are busy (more than 2% of a core) and the frames a second it shows;
#   - unpaced window (--no-vsync): the host's own time for each presented frame beside the
#     program's time between two presents (from the event log's presentation lines).
# Prints one line for each, with its target. Needs Xvfb, openbox and xdotool (scripts/setup).
#
#   bench/desktop_host.sh KESTROVA [SECONDS]
set -euo pipefail

bin="$1"
seconds="${2:-10}"
work=$(mktemp -d)
xvfb_pid="" wm_pid="" program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "desktop bench: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

examples="$(cd "$(dirname "$0")/.." && pwd)/examples"

# Starts the program with the options given; sets program_pid and window.
start_program() {
  "$bin" "$@" >"$work/kestrova.out" 2>&1 &
  program_pid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "desktop bench: no window of kestrova" >&2; exit 1; }
}

# Ends the program with a key, as a user would.
end_program() {
  xdotool windowfocus "$window" 2>/dev/null || true
  xdotool key --clearmodifiers q
  for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  wait "$program_pid" || true
  program_pid=""
}

ticks=$(getconf CLK_TCK)
# utime + stime of the process, and of each thread.
process_ticks() { awk '{ print $14 + $15 }' "/proc/$program_pid/stat"; }
thread_ticks() {
  for t in /proc/"$program_pid"/task/*; do
    echo "${t##*/} $(awk '{ print $14 + $15 }' "$t/stat")"
  done
}
# The log's frame lines so far (the log is a temporary file until the program ends).
frame_lines() { cat "$work/events.jsonl"* 2>/dev/null | grep -c '"event":"frame"' || true; }

# The size of the last frame presented so far, as WxH.
last_frame_size() {
  cat "$work/events.jsonl"* 2>/dev/null | grep '"event":"frame"' | tail -1 |
    sed -E 's/.*"height":([0-9]+).*"width":([0-9]+).*/\2x\1/'
}

# The share of one core over SECONDS, the busy threads and the frames a second: one line.
measure() {
  local label="$1" target="$2" before after threads busy share frames0 frames1
  frames0=$(frame_lines)
  before=$(process_ticks)
  thread_ticks >"$work/threads.before"
  sleep "$seconds"
  after=$(process_ticks)
  thread_ticks >"$work/threads.after"
  frames1=$(frame_lines)
  threads=$(wc -l <"$work/threads.after")
  busy=$(join "$work/threads.before" "$work/threads.after" |
    awk -v t="$ticks" -v s="$seconds" '($3 - $2) / t / s > 0.02 { n++ } END { print n + 0 }')
  share=$(awk -v a="$after" -v b="$before" -v t="$ticks" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * (a - b) / t / s }')
  printf '%-44s %6s%% of one core over %s s, %s of %s threads busy, %d frames of %s a second (target: %s)\n' \
    "$label" "$share" "$seconds" "$busy" "$threads" $(((frames1 - frames0) / seconds)) \
    "$(last_frame_size)" "$target"
}

start_program --log "$work/events.jsonl"
sleep 2  # past the start-up switch
measure "desktop host, paced full screen 800x600x16" "under 15%, at most 3 threads"

# Back to the window: 292x254, then sized by the window manager to 800x600 (and its menu bar).
xdotool windowfocus "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+Return
sleep 2
measure "desktop host, paced window 292x254" "at most 5%, the display's rate"
menu_bar=19
xdotool windowsize "$window" 800 $((600 + menu_bar))
sleep 2
measure "desktop host, paced window 800x600" "at most 5%, the display's rate"
end_program

# A window unpaced, then the end: the log's presentation lines.
rm -f "$work/unpaced.jsonl"
start_program --no-vsync --machine "$examples/machine-without-800x600x16.json" --log "$work/unpaced.jsonl"
sleep $((seconds / 2 > 2 ? seconds / 2 : 2))
end_program
grep '"event":"presentation"' "$work/unpaced.jsonl" | grep '"fullscreen":false' | head -1 |
  sed 's/[{}"]//g; s/,/ /g' | tr ' ' '\n' | awk -F: '
    { v[$1] = $2 }
    END {
      if (v["frames"] == 0) { print "desktop host, unpaced window: no frames"; exit 1 }
      host = 1000 * v["host_ms"] / v["frames"]; program = 1000 * v["program_ms"] / v["frames"]
      printf "%-44s %6.1f us a frame for the host, %.1f us for the program, %d frames (target: host <= program)\n",
        "desktop host, unpaced window (--no-vsync)", host, program, v["frames"]
    }'
