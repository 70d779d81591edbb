#!/usr/bin/env bash
# The Windows build's picture against the headless runner's, at one moment: the test build whose
# timeGetTime always reads 0 (kestrova-fixed-clock.exe) under Wine, and the runner's first frame
# (its clock starts at 0), in full screen (800x600x16 in a Wine virtual desktop of 1024x768) and
# in a window (no virtual desktop, where Wine cannot switch modes, against the runner on a machine
# without 800x600x16: both 292x254x32).
#
#   wine_picture_test.sh FIXED_CLOCK_EXE HEADLESS_RUNNER PICTURE_COMPARE MACHINE_WITHOUT_800x600 OUT
#
# At least 99.9% of the pixels below the frame-rate text are within 3 levels a channel
# (kestrova-picture-compare); the text itself is compared by its words, read from the program's
# ExtTextOutA calls (Wine's +relay), since the fonts differ.
set -uo pipefail
exe="$1"
runner="$2"
compare="$3"
windowed_machine="$4"
out="$5"
mkdir -p "$out"
fail() {
  echo "FAIL: $*"
  stop_x_session
  exit 1
}
source "$(dirname "$0")/wine_session.sh"
require_x_tools xdotool xwininfo import wine wineserver
start_xvfb "$out" picture 1280x1024
start_openbox "$out" picture
wine_prefix "$out" picture
wine_relay "gdi32.ExtTextOutA"

# The words of the last frame-rate line the program wrote, as "fps (WxHxB)" after its number.
overlay_words() {
  local text
  text=$(grep -o 'Call gdi32.ExtTextOutA(.*"[^"]*fps[^"]*"' "$1" | tail -1 | sed 's/.*"\([^"]*\)"$/\1/')
  [ -n "$text" ] || fail "no frame-rate line among the program's ExtTextOutA calls ($1)"
  # shellcheck disable=SC2086
  set -- $text
  [[ "$1" =~ ^[0-9]+\.[0-9]+$ ]] || fail "the frame-rate line \"$text\" does not start with a rate"
  shift
  echo "$*"
}

# The runner's words for its frame 1: "fps (WxHxB)" from its log.
runner_words() {
  local frame
  frame=$(grep -m1 '"event":"frame"' "$1") || fail "the runner logged no frame ($1)"
  local w h b
  w=$(sed 's/.*"width":\([0-9]*\).*/\1/' <<<"$frame")
  h=$(sed 's/.*"height":\([0-9]*\).*/\1/' <<<"$frame")
  b=$(sed 's/.*"bpp":\([0-9]*\).*/\1/' <<<"$frame")
  echo "fps (${w}x${h}x${b})"
}

# run_case NAME WINDOW_TO_CAPTURE SKIP_ROWS RUNNER_ARGS...
run_case() {
  local name="$1" capture_window="$2" skip="$3"
  shift 3
  "$runner" --frames 1 --capture "$out/$name-runner" --log "$out/$name-runner.jsonl" --quiet "$@" ||
    fail "the headless runner failed ($name)"
  WINEDEBUG=+relay quiet_wine wine "$exe" >"$out/$name-wine.log" 2>&1 &
  program_pid=$!
  wait_window Kestrova >/dev/null
  if [ "$name" = fullscreen ]; then
    for _ in $(seq 100); do [ "$(desktop_size)" = 800x600 ] && break; sleep 0.1; done
    [ "$(desktop_size)" = 800x600 ] || fail "no switch to 800x600: the desktop is $(desktop_size)"
  fi
  sleep 3  # some frames: every one shows the same moment
  local id
  id=$(xdotool search --name "$capture_window" | head -1)
  import -window "$id" "$out/$name-wine.png" || fail "no capture of the $name picture"
  local result
  result=$("$compare" "$out/$name-runner/frame-00001.png" "$out/$name-wine.png" "$skip")
  local status=$?
  echo "$name: $result"
  [ $status = 0 ] || fail "$name: the pictures differ"
  local wine_words runner_text
  wine_words=$(overlay_words "$out/$name-wine.log")
  runner_text=$(runner_words "$out/$name-runner.jsonl")
  echo "$name: frame-rate line \"$wine_words\", the runner's \"$runner_text\""
  [ "$wine_words" = "$runner_text" ] || fail "$name: the frame-rate lines' words differ"
  press Escape
  wait_no_window Kestrova 10 || { kill "$program_pid"; fail "$name: Esc did not end the program"; }
  wait "$program_pid"
  program_pid=""
  wineserver -w
}

# Full screen: the desktop's window shows the display. Wine keeps the menu bar on the screen and
# shows the picture below it, its bottom rows cut off (Windows shows the flipped picture alone,
# as the runner does): the rows the screen holds count, below the text.
wine_desktop 1024x768
run_case fullscreen ' - Wine desktop$' 20

# A window: its client area below the text; the capture holds the menu bar above it.
wine_desktop off
run_case window '^Kestrova$' 20 --machine "$windowed_machine"

stop_x_session
echo "PASS: the pictures in full screen and in a window match the runner's"
