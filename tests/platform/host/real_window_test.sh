#!/usr/bin/env bash
# The program in a real window on a private X server (Xvfb), used as a person would: once with no
# window manager and once under openbox, which the test starts itself (it fails if openbox cannot
# start), and a third time under openbox at --scale 2. The first two check:
#   - full screen at start-up covers the whole X screen (with _NET_WM_STATE_FULLSCREEN under the
#     window manager), the scene scaled with bars above and below;
#   - Alt+Enter gives the window back with its menu bar, where it was, and the pointer stays
#     where the user left it;
#   - F10, Right, Down and Enter open About from the Help menu, and no key pressed in menu mode
#     ends the program;
#   - a click on each item of each menu chooses that item (the menu events of the log), the
#     context menu opens at the pointer, and a click on Exit ends the program with exit code 0;
#   - under the window manager: iconify stops the frames, restoring starts them again and the
#     menu bar's pixels are back.
# The screenshots and logs stay in OUT_DIR for a look.
#
#   real_window_test.sh KESTROVA OUT_DIR          the three runs
#   real_window_test.sh KESTROVA OUT_DIR nodisplay  without a display, or with one named that is
#                                                   not there: one line, exit code 1; and the
#                                                   options and logs refused before anything runs
#
# Exit code 77 (counted as skipped) only when Xvfb cannot start here.
set -u

bin="$1"
out="$2"
mode="${3:-window}"
mkdir -p "$out"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../support/x_session.sh"
# Under the sanitizers: what the system's own libraries keep is not a leak of ours (SDL's probe
# of a display that is not there loads the D-Bus link too).
export LSAN_OPTIONS="suppressions=$here/system_leaks.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

fail() {
  echo "FAIL [${run:-}]: $*" >&2
  exit 1
}

if [ "$mode" = nodisplay ]; then
  message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin" 2>&1 >/dev/null)
  code=$?
  [ "$code" -eq 1 ] || fail "exit code $code without a display, expected 1 (said: $message)"
  [ "$(printf '%s\n' "$message" | wc -l)" -eq 1 ] || fail "expected one line, got: $message"
  # It points to what an installed program has: kestrova-headless, not the source tree's scripts.
  case "$message" in
    *scripts/run*) fail "the line names scripts/run, which an installed program does not have: $message" ;;
    *kestrova-headless*) ;;
    *) fail "the line does not name kestrova-headless: $message" ;;
  esac
  echo "no display: $message"
  # A display named but not there: one line naming it, and nothing of SDL's own probing.
  message=$(env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR DISPLAY=:99 "$bin" 2>&1 >/dev/null)
  code=$?
  [ "$code" -eq 1 ] || fail "exit code $code with DISPLAY=:99, expected 1 (said: $message)"
  [ "$(printf '%s\n' "$message" | wc -l)" -eq 1 ] || fail "with DISPLAY=:99 expected one line, got: $message"
  case "$message" in
    *":99"*kestrova-headless*) ;;
    *) fail "with DISPLAY=:99 the line does not name the display and kestrova-headless: $message" ;;
  esac
  echo "display :99 not there: $message"
  # Refused before anything runs, display or not: options that are wrong, and a log that would
  # take the profile's place.
  echo '{"desktop": {"width": 640, "height": 480, "bpp": 32}}' >"$out/profile.json"
  cp "$out/profile.json" "$out/profile.kept"
  while IFS='|' read -r args expected; do
    read -ra argv <<<"$args"
    message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin" "${argv[@]}" 2>&1 >/dev/null | head -1)
    [ "$message" = "$expected" ] || fail "kestrova $args said '$message', expected '$expected'"
  done <<EOF2
--machine $out/profile.json --log $out/../$(basename "$out")/profile.json|kestrova: --log $out/../$(basename "$out")/profile.json: is the same file as --machine $out/profile.json
--scale 5|kestrova: --scale: expected a scale from 1 to 4 or auto, got "5"
--fps-limit 0|kestrova: --fps-limit: expected frames a second from 1 to 1000, got "0"
--scale=7|kestrova: --scale: expected a scale from 1 to 4 or auto, got "7"
--scale 2 --scale=3|kestrova: --scale: given more than once
--bogus|kestrova: unknown option "--bogus"
EOF2
  cmp -s "$out/profile.json" "$out/profile.kept" || fail "the profile was changed"
  # A log that cannot be made is named in the message (SDL's dummy driver stands for a display).
  message=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy "$bin" --log /nonexistent-dir/x.json 2>&1 >/dev/null)
  code=$?
  [ "$code" -eq 2 ] || fail "exit code $code for a log in a missing folder, expected 2 (said: $message)"
  case "$message" in
    "kestrova: /nonexistent-dir/x.json: "*) ;;
    *) fail "the message for a log in a missing folder does not name the file: $message" ;;
  esac
  echo "refused: a log that is the profile, a bad --scale, a bad --fps-limit, a log in a missing folder"
  exit 0
fi

require_x_tools xdotool xwininfo xprop import convert

screen_w=1280
screen_h=1024
xvfb_pid=""
wm_pid=""
program_pid=""
trap stop_x_session EXIT

# A private X server of another shape than the demo's 800 x 600 (so that full screen has bars),
# and openbox on it for every run but "none".
start_x() {
  start_xvfb "$out" "$run" "${screen_w}x${screen_h}"
  [ "$run" = none ] && return 0
  start_openbox "$out" "$run" --sm-disable
}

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

# Where a window's inside is on the screen and how large: sets wx wy ww wh.
geometry_of() {
  local info
  info=$(xwininfo -id "$1" 2>/dev/null)
  wx=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")
  wy=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")
  ww=$(awk '/Width:/ { print $2 }' <<<"$info")
  wh=$(awk '/Height:/ { print $2 }' <<<"$info")
}

pointer_now() {
  xdotool getmouselocation | awk '{ sub("x:", "", $1); sub("y:", "", $2); print $1, $2 }'
}
pointer_at() {
  local at
  at=$(pointer_now)
  [ "$at" = "$1" ] || fail "the pointer moved to $at $2 (it was at $1)"
}

alive() {
  kill -0 "$program_pid" 2>/dev/null || fail "kestrova ended ($1): $(tail -5 "$out/kestrova-$run.out")"
}

# Sets window to the program's first visible window, waiting up to 30 s for it.
wait_for_program_window() {
  window=""
  for _ in $(seq 300); do
    alive "before its window appeared"
    window=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window of kestrova appeared"
}

# The event log as written so far (the runner keeps it in a temporary file until the end).
log_now() {
  cat "$out/events-$run.jsonl".tmp-* 2>/dev/null
}
frames_now() {
  log_now | grep -c '"event":"frame"'
}

# A window of ours other than the main one that is on the screen (a menu, a dialog): its id.
other_window() {
  local id
  for _ in $(seq 40); do
    for id in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
      [ "$id" = "$window" ] && continue
      echo "$id"
      return
    done
    sleep 0.1
  done
}

# Waits until only the main window is on the screen.
no_other_window() {
  for _ in $(seq 40); do
    [ -z "$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | grep -vx "$window")" ] && return 0
    sleep 0.1
  done
  fail "a window of kestrova stayed open: $1"
}

wait_windowed() {
  for _ in $(seq 60); do
    alive "$1"
    geometry_of "$window"
    if [ -n "${ww:-}" ] && [ "$ww" -lt "$screen_w" ] && [ "$ww" -gt 100 ]; then
      sleep 0.5
      geometry_of "$window"
      return 0
    fi
    sleep 0.2
  done
  fail "no window after $1 (width ${ww:-?})"
}

# The main menu as the host lays it out: title x, and each item's middle below the menu's top.
file_x=18
help_x=54
declare -A item_y=([40004]=13 [40005]=33 [40002]=60 [40003]=80 [40006]=107 [40001]=13)

# Opens the menu at title x $1 with a click and clicks the item $2 in it; $k is the host's scale.
k=1
click_item() {
  local title_x="$1" id="$2" menu
  geometry_of "$window"
  xdotool mousemove $((wx + title_x * k)) $((wy + 9 * k)) click 1
  menu=$(other_window)
  [ -n "$menu" ] || fail "a click on the title at $title_x opened no menu window"
  local mx=$wx my=$wy
  geometry_of "$menu"
  [ "$wy" -ge $((my + 15 * k)) ] && [ "$wy" -le $((my + 25 * k)) ] ||
    fail "the menu opened at y=$wy, not below the bar (window at y=$my)"
  [ "$wx" -ge "$mx" ] || fail "the menu opened left of the window ($wx < $mx)"
  xdotool mousemove $((wx + 40 * k)) $((wy + ${item_y[$id]} * k))
  sleep 0.2
  xdotool click 1
  for _ in $(seq 40); do
    xwininfo -id "$menu" 2>/dev/null | grep -q 'IsViewable' || return 0
    sleep 0.1
  done
  fail "the menu stayed open after a click on item $id"
}

session() {
  run="$1"
  start_x
  rm -f "$out/events-$run.jsonl"*
  # The pointer stays where the user left it: the host never moves it. (Without a window
  # manager Xvfb may keep it at the screen's middle whatever xdotool asks.)
  xdotool mousemove 700 700
  sleep 0.2
  local pointer
  pointer=$(pointer_now)
  "$bin" --log "$out/events-$run.jsonl" >"$out/kestrova-$run.out" 2>&1 &
  program_pid=$!
  wait_for_program_window

  # Full screen at 800 x 600 scaled to 1280 x 960, with bars of 32 lines above and below.
  local picture_h=$((screen_w * 600 / 800)) shown=""
  local bar=$(((screen_h - picture_h) / 2))
  for _ in $(seq 60); do
    import -window root "$out/fullscreen-$run.png" 2>/dev/null
    read -r all blue colourful _ _ _ < <(count_pixels "$out/fullscreen-$run.png" "${screen_w}x${picture_h}+0+${bar}")
    if [ "${all:-0}" -gt 0 ] && [ $((blue * 4)) -ge "$all" ] && [ "$colourful" -ge 2000 ]; then
      shown=yes
      break
    fi
    sleep 0.5
  done
  [ -n "$shown" ] || fail "the screen does not show the scene (pixels $all, blue $blue, cube colours $colourful); see $out/fullscreen-$run.png"
  read -r all _ _ black _ _ < <(count_pixels "$out/fullscreen-$run.png" "${screen_w}x$((bar - 2))+0+0")
  [ $((black * 100)) -ge $((all * 95)) ] || fail "no bar above the full-screen picture (black $black of $all)"
  geometry_of "$window"
  [ "$wx $wy $ww $wh" = "0 0 $screen_w $screen_h" ] ||
    fail "full screen is a window at $wx,$wy of ${ww}x$wh, not the whole screen"
  if [ "$run" != none ]; then
    xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN ||
      fail "the full-screen window has no _NET_WM_STATE_FULLSCREEN: $(xprop -id "$window" _NET_WM_STATE)"
  fi
  pointer_at "$pointer" "at start-up in full screen"
  echo "[$run] full screen: the whole screen, $blue blue and $colourful cube pixels"

  # Alt+Enter: back to a window, with its menu bar; and there again after a second round trip.
  xdotool windowfocus "$window" 2>/dev/null
  xdotool key --clearmodifiers alt+Return
  wait_windowed "Alt+Enter"
  pointer_at "$pointer" "after leaving full screen"
  local home="$wx $wy"
  import -window "$window" "$out/windowed-$run.png" 2>/dev/null
  read -r strip _ _ _ light dark < <(count_pixels "$out/windowed-$run.png" "${ww}x12+0+2")
  read -r all blue _ _ _ _ < <(count_pixels "$out/windowed-$run.png" "${ww}x$((wh - 40))+0+40")
  [ $((light * 2)) -ge "$strip" ] && [ "$dark" -ge 5 ] && [ $((blue * 4)) -ge "$all" ] ||
    fail "no menu bar over the scene (strip light $light dark $dark of $strip; blue $blue of $all); see $out/windowed-$run.png"
  xdotool key --clearmodifiers alt+Return
  sleep 1
  pointer_at "$pointer" "entering full screen from a window"
  xdotool key --clearmodifiers alt+Return
  wait_windowed "the second Alt+Enter"
  [ "$wx $wy" = "$home" ] || fail "the window came back at $wx $wy, not at $home"
  echo "[$run] windowed: ${ww}x${wh} at $home, menu bar with $dark dark (text) pixels"

  # The keyboard: F10, Right, Down, Enter opens About from the Help menu.
  xdotool windowfocus "$window" 2>/dev/null
  for key in F10 Right Down; do
    xdotool key --clearmodifiers "$key"
    sleep 0.3
    alive "after $key in menu mode"
  done
  xdotool key --clearmodifiers Return
  local about
  about=$(other_window)
  [ -n "$about" ] || fail "F10, Right, Down, Enter opened no window"
  [ "$(xdotool getwindowname "$about")" = "About Kestrova" ] ||
    fail "F10, Right, Down, Enter opened '$(xdotool getwindowname "$about")', not About"
  xdotool key --clearmodifiers Return
  no_other_window "About after Enter"
  # Keys that only move through the menus, then Esc, Esc: nothing reaches the program.
  xdotool windowfocus "$window" 2>/dev/null
  for key in F10 Down Up Left Right q Escape Escape; do
    xdotool key --clearmodifiers "$key"
    sleep 0.2
  done
  sleep 0.5
  alive "keys in menu mode"
  echo "[$run] keyboard menus: About from F10 Right Down Enter; no key in menu mode ended the demo"

  # The mouse: each item of each menu, the context menu at the pointer, then Exit.
  click_item $help_x 40001
  about=$(other_window)
  [ -n "$about" ] && [ "$(xdotool getwindowname "$about")" = "About Kestrova" ] || fail "Help > About opened no About"
  xdotool key --window "$about" Return 2>/dev/null || xdotool key Return
  no_other_window "About after Enter"
  click_item $file_x 40004  # stops the animation
  click_item $file_x 40004  # and starts it again
  click_item $file_x 40005  # single step
  click_item $file_x 40002  # the device dialog
  local dialog
  dialog=$(other_window)
  [ -n "$dialog" ] || fail "File > Change device opened no dialog"
  xdotool windowfocus "$dialog" 2>/dev/null
  xdotool key Escape
  no_other_window "the device dialog after Esc"
  click_item $file_x 40003  # full screen
  sleep 1.5
  geometry_of "$window"
  [ "$ww" -eq "$screen_w" ] || fail "File > Toggle full screen did not make the window full screen (${ww} wide)"
  xdotool windowfocus "$window" 2>/dev/null
  xdotool key --clearmodifiers alt+Return
  wait_windowed "Alt+Enter after the menu's full screen"

  geometry_of "$window"
  local px=$((wx + 100)) py=$((wy + 120))
  xdotool mousemove "$px" "$py" click 3
  local popup
  popup=$(other_window)
  [ -n "$popup" ] || fail "a right click opened no context menu"
  geometry_of "$popup"
  [ $((wx - px)) -ge -2 ] && [ $((wx - px)) -le 2 ] && [ $((wy - py)) -ge -2 ] && [ $((wy - py)) -le 2 ] ||
    fail "the context menu opened at $wx,$wy, not at the pointer ($px,$py)"
  xdotool key Escape
  no_other_window "the context menu after Esc"
  echo "[$run] mouse menus: every item chosen by a click; the context menu at the pointer"

  if [ "$run" = openbox ]; then
    # The window manager's iconify stops the frames; restoring brings them and the menu bar back.
    xdotool windowminimize "$window"
    sleep 1
    local before after
    before=$(frames_now)
    sleep 1
    after=$(frames_now)
    [ "$after" -eq "$before" ] || fail "frames went on while iconified ($before then $after)"
    xdotool windowactivate "$window" 2>/dev/null
    sleep 1.5
    after=$(frames_now)
    [ "$after" -gt "$before" ] || fail "no frames after the restore"
    geometry_of "$window"
    import -window root -crop "${ww}x14+${wx}+$((wy + 2))" "$out/restored-bar-$run.png" 2>/dev/null
    read -r strip _ _ _ light dark < <(count_pixels "$out/restored-bar-$run.png")
    [ $((light * 2)) -ge "$strip" ] && [ "$dark" -ge 5 ] ||
      fail "the menu bar is not back after the restore (light $light dark $dark of $strip); see $out/restored-bar-$run.png"
    echo "[$run] iconify and restore: the frames stopped and came back, the menu bar is drawn"

    # A size given by the window manager reaches the program as a user's drag: its window and its
    # frames take the new size (400 x 350 for the menu bar and the client area).
    xdotool windowsize "$window" 400 350
    local last=""
    for _ in $(seq 40); do
      last=$(log_now | grep '"event":"frame"' | tail -1)
      [[ "$last" == *'"height":331'* && "$last" == *'"width":400'* ]] && break
      sleep 0.2
    done
    [[ "$last" == *'"height":331'* && "$last" == *'"width":400'* ]] ||
      fail "after the window manager sized the window to 400x350 the last frame is $last"
    echo "[$run] sized by the window manager: the program draws 400x331 frames"
  fi

  click_item $file_x 40006
  for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$program_pid" 2>/dev/null && fail "File > Exit did not end the program"
  wait "$program_pid"
  local code=$?
  program_pid=""
  [ "$code" -eq 0 ] || fail "exit code $code, expected 0: $(tail -5 "$out/kestrova-$run.out")"
  local commands
  commands=$(grep -o '"command":[0-9]*' "$out/events-$run.jsonl" | cut -d: -f2 | tr '\n' ' ')
  [ "$commands" = "40001 40001 40004 40004 40005 40002 40003 40006 " ] ||
    fail "the menu events were '$commands'"
  echo "[$run] menu commands in the log: $commands; exit code 0"
  stop_x_session
}

# --scale 2 under openbox: the window twice the size, its menus too, and a click still lands on
# the item under it.
scaled_session() {
  run=scaled
  start_x
  rm -f "$out/events-$run.jsonl"*
  "$bin" --scale 2 --log "$out/events-$run.jsonl" >"$out/kestrova-$run.out" 2>&1 &
  program_pid=$!
  wait_for_program_window
  sleep 2
  xdotool windowfocus "$window" 2>/dev/null
  xdotool key --clearmodifiers alt+Return
  wait_windowed "Alt+Enter"
  # On a loaded machine the window manager may still be on its way from the full-screen size.
  for _ in $(seq 50); do
    [ "$ww $wh" = "584 546" ] && break
    sleep 0.1
    geometry_of "$window"
  done
  [ "$ww $wh" = "584 546" ] || fail "the window is ${ww}x$wh at --scale 2, not 584x546"
  k=2
  click_item $file_x 40005
  click_item $file_x 40006
  k=1
  for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$program_pid" 2>/dev/null && fail "File > Exit did not end the program"
  wait "$program_pid"
  local code=$?
  program_pid=""
  [ "$code" -eq 0 ] || fail "exit code $code, expected 0"
  local commands
  commands=$(grep -o '"command":[0-9]*' "$out/events-$run.jsonl" | cut -d: -f2 | tr '\n' ' ')
  [ "$commands" = "40005 40006 " ] || fail "the menu events were '$commands'"
  echo "[$run] --scale 2: a 584x546 window, menu commands $commands"
  stop_x_session
}

session none
session openbox
scaled_session
