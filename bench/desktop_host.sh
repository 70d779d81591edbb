#!/usr/bin/env bash
# What the interactive host costs on a desktop: kestrova on a private X server (Xvfb, 1280x1024)
# under openbox, as a user runs it.
#   - paced full screen (the demo's 800x600x16 scaled to the screen, flips held to the refresh):
#     the share of one core the process takes over 10 s, and how many of its threads are busy
#     (more than 2% of a core);
#   - unpaced window: the host's own time for each presented frame beside the program's time
#     between two presents (from the event log's presentation lines).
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

"$bin" --log "$work/events.jsonl" >"$work/kestrova.out" 2>&1 &
program_pid=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "desktop bench: no window of kestrova" >&2; exit 1; }
sleep 2  # past the start-up switch

ticks=$(getconf CLK_TCK)
# utime + stime of the process, and of each thread.
process_ticks() { awk '{ print $14 + $15 }' "/proc/$program_pid/stat"; }
thread_ticks() {
  for t in /proc/"$program_pid"/task/*; do
    echo "${t##*/} $(awk '{ print $14 + $15 }' "$t/stat")"
  done
}
before=$(process_ticks)
thread_ticks >"$work/threads.before"
sleep "$seconds"
after=$(process_ticks)
thread_ticks >"$work/threads.after"
threads=$(wc -l <"$work/threads.after")
busy=$(join "$work/threads.before" "$work/threads.after" |
  awk -v t="$ticks" -v s="$seconds" '($3 - $2) / t / s > 0.02 { n++ } END { print n + 0 }')
share=$(awk -v a="$after" -v b="$before" -v t="$ticks" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * (a - b) / t / s }')
printf '%-44s %6s%% of one core over %s s, %s of %s threads busy (target: under 15%%, at most 3)\n' \
  "desktop host, paced full screen 800x600x16" "$share" "$seconds" "$busy" "$threads"

# Back to the window, unpaced, then the end: the log's presentation lines.
xdotool windowfocus "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+Return
sleep $((seconds / 2 > 2 ? seconds / 2 : 2))
xdotool key --clearmodifiers q
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
wait "$program_pid" || true
program_pid=""
grep '"event":"presentation"' "$work/events.jsonl" | grep '"fullscreen":false' | head -1 |
  sed 's/[{}"]//g; s/,/ /g' | tr ' ' '\n' | awk -F: '
    { v[$1] = $2 }
    END {
      if (v["frames"] == 0) { print "desktop host, unpaced window: no frames"; exit 1 }
      host = 1000 * v["host_ms"] / v["frames"]; program = 1000 * v["program_ms"] / v["frames"]
      printf "%-44s %6.1f us a frame for the host, %.1f us for the program, %d frames (target: host <= program)\n",
        "desktop host, unpaced window", host, program, v["frames"]
    }'
