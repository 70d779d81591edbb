#!/usr/bin/env bash
# Message boxes and dialogs in real windows on a private X server (Xvfb), once without a window
# manager and once under openbox, which the test starts itself (it fails if openbox cannot start):
#   - a machine without 3D devices makes the program show its error box before it has a window:
#     the box is an X window found by its caption, its picture shows the text and the error icon,
#     and Enter, typed to whatever window has the keyboard, dismisses it with the logged button;
#   - under openbox, the device dialog worked by the keyboard alone: Tab to the mode list, Down
#     to the next mode, Enter for OK switches the display mode; F2 again, Tab to "Run in a
#     window", Space, Enter: the program is back in a window.
# The screenshots and logs stay in OUT_DIR for a look.
#
#   modal_window_test.sh KESTROVA OUT_DIR
#
# Exit code 77 (counted as skipped) only when Xvfb cannot start here.
set -u

bin="$1"
out="$2"
mkdir -p "$out"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../support/x_session.sh"

require_x_tools xdotool xwininfo xprop import convert

xvfb_pid=""
wm_pid=""
program_pid=""
stop_program() {
  if [ -n "$program_pid" ]; then
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
  fi
  program_pid=""
}
trap stop_x_session EXIT

# Starts a private X server of 1280 x 1024 (and openbox on it for "openbox"); sets DISPLAY.
start_x() {
  local wm="$1"
  start_xvfb "$out" "$wm"
  [ "$wm" = openbox ] || return 0
  start_openbox "$out" "$wm" --sm-disable
}

# Counts pixels of a picture: prints "all dark light red".
count_pixels() {
  convert "$1" -depth 8 txt:- | awk '
    match($0, /\(([0-9.]+),([0-9.]+),([0-9.]+)/) {
      split(substr($0, RSTART + 1, RLENGTH - 1), c, ",")
      r = c[1] + 0; g = c[2] + 0; b = c[3] + 0
      hi = r; if (g > hi) hi = g; if (b > hi) hi = b
      lo = r; if (g < lo) lo = g; if (b < lo) lo = b
      all++
      if (hi < 90) dark++
      if (lo > 200) light++
      if (r > 150 && g < 90 && b < 90) red++
    }
    END { printf "%d %d %d %d\n", all, dark, light, red }'
}

# Under the sanitizers: what the system's own libraries keep is not a leak of ours.
export LSAN_OPTIONS="suppressions=$here/system_leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

start_program() {
  local name="$1"
  shift
  rm -f "$out/$name.jsonl"
  "$bin" --log "$out/$name.jsonl" "$@" >"$out/$name.out" 2>&1 &
  program_pid=$!
}

no_devices_box() {
  local wm="$1"
  start_program "box-$wm" --machine "$here/no_devices.json"
  local box
  box=$(viewable_window_titled Kestrova)
  [ -n "$box" ] || fail "[$wm] no window titled Kestrova for the message box: $(tail -3 "$out/box-$wm.out")"
  read -r w h < <(xwininfo -id "$box" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
  [ "$w" -ge 160 ] && [ "$w" -le 520 ] && [ "$h" -ge 80 ] && [ "$h" -le 300 ] ||
    fail "[$wm] the box is ${w}x${h}, not the size of a box of four short lines"
  sleep 0.3
  import -window "$box" "$out/box-$wm.png" 2>/dev/null || fail "[$wm] no picture of the box"
  read -r all dark light red < <(count_pixels "$out/box-$wm.png")
  # Text: a few hundred dark pixels of glyphs on a light box; the error icon: a red disc.
  [ "$dark" -ge 300 ] && [ $((light * 2)) -ge "$all" ] ||
    fail "[$wm] the box's picture shows no text (dark $dark, light $light of $all); see $out/box-$wm.png"
  [ "$red" -ge 300 ] || fail "[$wm] the box has no error icon (red $red); see $out/box-$wm.png"
  # The keyboard is the box's: Enter goes to the focused window, whichever that is.
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null)
  [ "$((focus))" -eq "$((box))" ] || fail "[$wm] the box does not have the keyboard (focus $focus, box $box)"
  xdotool key Return
  wait_program_end
  [ "$program_code" = 0 ] || fail "[$wm] after Enter on the box: exit code $program_code, expected 0"
  grep -q '"button":1,"caption":"Kestrova","event":"messagebox","icon":"error"' "$out/box-$wm.jsonl" ||
    fail "[$wm] the log has no error box answered with OK: $(grep messagebox "$out/box-$wm.jsonl")"
  echo "[$wm] message box ${w}x${h}: $dark dark (text) and $red red (icon) pixels; Enter answered OK"
}

# The display mode events the log has so far, as "WxHxBPP" lines.
modes_logged() {
  grep -s '"event":"displaymode"' "$out/dialog.jsonl" | sed -E 's/.*"bpp":([0-9]+).*"height":([0-9]+).*"width":([0-9]+).*/\3x\2x\1/'
}

# Waits until the log's last display mode is $1.
wait_mode() {
  for _ in $(seq 100); do
    [ "$(modes_logged | tail -1)" = "$1" ] && return 0
    kill -0 "$program_pid" 2>/dev/null || fail "kestrova ended: $(tail -3 "$out/dialog.out")"
    sleep 0.1
  done
  fail "the display mode did not become $1 (modes: $(modes_logged | tr '\n' ' '))"
}

device_dialog_by_keys() {
  # The log through a pipe, so that it can be read while the program runs.
  rm -f "$out/dialog.fifo" "$out/dialog.jsonl"
  mkfifo "$out/dialog.fifo" || fail "no pipe for the log"
  cat "$out/dialog.fifo" >"$out/dialog.jsonl" &
  local reader=$!
  "$bin" --log "$out/dialog.fifo" >"$out/dialog.out" 2>&1 &
  program_pid=$!
  wait_mode 800x600x16  # the program's own start in full screen
  sleep 1
  local main
  main=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | head -1)
  [ -n "$main" ] || fail "no window of kestrova"
  xdotool windowfocus "$main" 2>/dev/null
  xdotool key F2
  local dialog
  dialog=$(viewable_window_titled "Change device")
  [ -n "$dialog" ] || fail "F2 opened no window titled \"Change device\""
  sleep 0.5
  import -window "$dialog" "$out/dialog-open.png" 2>/dev/null
  # The device list has the focus first; Tab goes to the mode list, Down picks the next mode.
  xdotool key Tab
  sleep 0.2
  xdotool key Down
  sleep 0.3
  import -window "$dialog" "$out/dialog-mode.png" 2>/dev/null
  xdotool key Return
  wait_mode 800x600x32
  [ -z "$(xwininfo -name "Change device" 2>/dev/null | grep 'IsViewable')" ] ||
    fail "the dialog is still shown after Enter"
  echo "device dialog: Tab, Down, Enter switched the mode to 800x600x32"

  sleep 1
  xdotool windowfocus "$main" 2>/dev/null
  xdotool key F2
  dialog=$(viewable_window_titled "Change device")
  [ -n "$dialog" ] || fail "the second F2 opened no dialog"
  sleep 0.3
  xdotool key Tab Tab
  sleep 0.2
  xdotool key space
  sleep 0.3
  import -window "$dialog" "$out/dialog-window.png" 2>/dev/null
  xdotool key Return
  wait_mode 1280x1024x32
  echo "device dialog: Tab, Tab, Space, Enter gave the window back"
  kill -0 "$program_pid" 2>/dev/null || fail "kestrova ended with the dialog"
  stop_program
  wait "$reader" 2>/dev/null
}

start_x none
no_devices_box none
stop_x_session

start_x openbox
no_devices_box openbox
device_dialog_by_keys
stop_x_session
exit 0
