#!/usr/bin/env bash
# The program in a real window on a private X server (Xvfb): the full-screen scene at start-up,
# Alt+Enter giving the window back with its menu bar, and a key ending the program with exit
# code 0. The screenshots stay in OUT_DIR for a look.
#
#   real_window_test.sh KESTROVA OUT_DIR          the whole run
#   real_window_test.sh KESTROVA OUT_DIR nodisplay  without a display: one line, exit code 1
#
# Exit code 77 (counted as skipped) only when Xvfb cannot start here.
set -u

bin="$1"
out="$2"
mode="${3:-window}"
mkdir -p "$out"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if [ "$mode" = nodisplay ]; then
  message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin" 2>&1 >/dev/null)
  code=$?
  [ "$code" -eq 1 ] || fail "exit code $code without a display, expected 1 (said: $message)"
  [ "$(printf '%s\n' "$message" | wc -l)" -eq 1 ] || fail "expected one line, got: $message"
  case "$message" in
    *kestrova-headless*scripts/run*) ;;
    *) fail "the line does not name kestrova-headless and scripts/run: $message" ;;
  esac
  echo "no display: $message"
  exit 0
fi

for tool in xdotool import convert; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
done
if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed, so there is no X server to run the window on"
  exit 77
fi

xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

# A screen of another shape than the demo's 800 x 600, so that the full-screen picture has bars.
screen_w=1280
screen_h=1024
rm -f "$out/display"
Xvfb -displayfd 3 -screen 0 ${screen_w}x${screen_h}x24 -nolisten tcp 3>"$out/display" \
  >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$out/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$out/display" ]; then
  echo "SKIP: Xvfb could not start here: $(tail -3 "$out/xvfb.log" | tr '\n' ' ')"
  exit 77
fi
export DISPLAY=":$(head -1 "$out/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

# Counts pixels of a picture (or of a part, "WxH+X+Y"): prints "all blue colourful black light dark".
count_pixels() {
  local file="$1" crop="${2:-}"
  local args=()
  [ -n "$crop" ] && args+=(-crop "$crop" +repage)
  convert "$file" "${args[@]}" -depth 8 txt:- | awk '
    match($0, /\(([0-9.]+),([0-9.]+),([0-9.]+)/) {
      split(substr($0, RSTART + 1, RLENGTH - 1), c, ",")
      r = c[1] + 0; g = c[2] + 0; b = c[3] + 0
      hi = r; if (g > hi) hi = g; if (b > hi) hi = b
      lo = r; if (g < lo) lo = g; if (b < lo) lo = b
      all++
      if (b > 200 && r < 40 && g < 40) blue++
      else if (hi - lo > 90 && (r > 120 || g > 120)) colourful++
      if (hi < 16) black++
      if (lo > 170 && hi - lo < 40) light++
      if (hi < 90) dark++
    }
    END { printf "%d %d %d %d %d %d\n", all, blue, colourful, black, light, dark }'
}

# Under the sanitizers: what the system's own libraries keep is not a leak of ours.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/system_leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"$bin" >"$out/kestrova.log" 2>&1 &
program_pid=$!

window=""
for _ in $(seq 300); do
  kill -0 "$program_pid" 2>/dev/null || fail "kestrova ended before its window appeared: $(tail -5 "$out/kestrova.log")"
  window=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window of kestrova appeared"

# Full screen at 800 x 600 scaled to 1280 x 960, with bars of 32 lines above and below.
picture_h=$((screen_w * 600 / 800))
bar=$(((screen_h - picture_h) / 2))
shown=""
for _ in $(seq 60); do
  import -window root "$out/fullscreen.png" 2>/dev/null
  read -r all blue colourful _ _ _ < <(count_pixels "$out/fullscreen.png" "${screen_w}x${picture_h}+0+${bar}")
  if [ "${all:-0}" -gt 0 ] && [ $((blue * 4)) -ge "$all" ] && [ "$colourful" -ge 2000 ]; then
    shown=yes
    break
  fi
  sleep 0.5
done
[ -n "$shown" ] || fail "the screen does not show the scene (pixels $all, blue $blue, cube colours $colourful); see $out/fullscreen.png"
read -r all _ _ black _ _ < <(count_pixels "$out/fullscreen.png" "${screen_w}x$((bar - 2))+0+0")
[ $((black * 100)) -ge $((all * 95)) ] || fail "no bar above the full-screen picture (black $black of $all)"
echo "full screen: $blue blue and $colourful cube pixels of $((screen_w * picture_h))"

# Alt+Enter: back to a window, with its menu bar.
xdotool mousemove $((screen_w / 2)) $((screen_h / 2))
xdotool windowfocus "$window" 2>/dev/null
xdotool key --clearmodifiers alt+Return
windowed=""
for _ in $(seq 60); do
  kill -0 "$program_pid" 2>/dev/null || fail "kestrova ended after Alt+Enter: $(tail -5 "$out/kestrova.log")"
  width=$(xdotool getwindowgeometry "$window" 2>/dev/null | awk '/Geometry/ { split($2, s, "x"); print s[1] }')
  if [ -n "$width" ] && [ "$width" -lt "$screen_w" ]; then
    import -window "$window" "$out/windowed.png" 2>/dev/null
    size=$(identify -format '%w %h' "$out/windowed.png" 2>/dev/null)
    read -r w h <<<"$size"
    if [ -n "${h:-}" ] && [ "$h" -gt 40 ]; then
      read -r strip _ _ _ light dark < <(count_pixels "$out/windowed.png" "${w}x12+0+2")
      read -r all blue _ _ _ _ < <(count_pixels "$out/windowed.png" "${w}x$((h - 40))+0+40")
      if [ $((light * 2)) -ge "$strip" ] && [ "$dark" -ge 5 ] && [ $((blue * 4)) -ge "$all" ]; then
        windowed=yes
        break
      fi
    fi
  fi
  sleep 0.5
done
[ -n "$windowed" ] || fail "no window with a menu bar over the scene after Alt+Enter (width ${width:-?}; strip light ${light:-?} dark ${dark:-?} of ${strip:-?}; blue ${blue:-?} of ${all:-?}); see $out/windowed.png"
echo "windowed: ${w}x${h}, menu bar with $dark dark (text) pixels, $blue blue pixels below it"

# Any other key ends the demo.
xdotool windowfocus "$window" 2>/dev/null
xdotool key q
for _ in $(seq 100); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
  import -window root "$out/still-running.png" 2>/dev/null
  fail "kestrova did not end after a key press; see $out/still-running.png"
fi
wait "$program_pid"
code=$?
program_pid=""
[ "$code" -eq 0 ] || fail "exit code $code, expected 0: $(tail -5 "$out/kestrova.log")"
echo "ended with exit code 0"
