#!/usr/bin/env bash
# A soak of the program in a real window: on a private X server (Xvfb) under a real window manager
# (openbox), seeded random user input as X events: keys (Alt+Enter, F10, Alt alone, Alt with a
# letter, arrows, Esc, Enter, the accelerators), clicks on the menu bar, its menus, the window and
# the dialogs, resizes and moves, iconify and restore, full-screen round trips by Alt+Enter and by
# the window manager. After every action the program must still run or have ended with exit code
# 0 (the demo ends on a plain key press or its Exit command: it is started again and counted); at
# checkpoints its window must answer the window manager's ping (_NET_WM_PING, answered from the
# program's event loop); no sanitizer report may appear. At the end the dialogs and the window
# are closed as a user closes them, and the program must end with exit code 0.
#
#   soak_test.sh KESTROVA X_WINDOW OUT_DIR ACTIONS [SEED]
#
# A failure prints the seed and the command that replays the same actions. The program's output
# (sanitizer reports included) and the list of actions stay in OUT_DIR. Exit code 77 (counted as
# skipped) only when Xvfb itself cannot start here; without the window manager the soak fails.
set -u

bin="$1"
xwin="$2"
out="$3"
actions="$4"
seed="${5:-1}"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../../support/x_session.sh"
replay="$here/soak_test.sh $bin $xwin $out $actions $seed"

mkdir -p "$out"
rm -f "$out"/kestrova-*.log "$out/actions.log"

fail() {
  echo "FAIL: $* (seed $seed, action ${done_actions:-0} of $actions${last_action:+: $last_action})" >&2
  echo "replay: $replay" >&2
  if [ -s "$out/actions.log" ]; then
    echo "last actions:" >&2
    tail -8 "$out/actions.log" >&2
  fi
  exit 1
}

require_x_tools xdotool xprop "$xwin"

xvfb_pid=""
wm_pid=""
pid=""
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

screen_w=1024
screen_h=768
start_xvfb "$out" soak "${screen_w}x${screen_h}"
# The window manager, with its own configuration: the user's must not change the soak.
start_openbox "$out" soak --sm-disable --config-file /dev/null

# Under the sanitizers: what the system's own libraries keep is not a leak of ours. Reports go to
# the program's output, where the soak looks for them.
export LSAN_OPTIONS="suppressions=$here/../system_leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
sanitizer_report='ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|SUMMARY: (Address|Undefined|Leak)'

# Every xdotool call has a time limit, so that the soak itself never hangs. The helper's words
# about a window that has just gone (the program ending) are not the program's, nor are its own
# sanitizer's statistics.
x() { timeout 5 xdotool "$@" >/dev/null 2>&1; }
xw() { ASAN_OPTIONS=detect_leaks=0 timeout 15 "$xwin" "$@" 2>/dev/null; }

runs=0
restarts=0
boxes=0
pings=0
win=""
log=""

check_log() {
  if grep -Eq "$sanitizer_report" "$log" 2>/dev/null; then
    grep -E -m 5 "$sanitizer_report" "$log" >&2
    fail "sanitizer report in $log"
  fi
}

start_program() {
  runs=$((runs + 1))
  log="$out/kestrova-$runs.log"
  "$bin" >"$log" 2>&1 &
  pid=$!
  win=""
  for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || fail "kestrova ended before its window appeared: $(tail -5 "$log")"
    win=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || fail "no window of kestrova appeared within 60 s"
}

# When the program has ended: exit code 0 is the demo's own ending (a plain key, Exit, Alt+F4), and
# it starts again; anything else is a failure.
check_running() {
  kill -0 "$pid" 2>/dev/null && return 0
  wait "$pid"
  local code=$?
  pid=""
  check_log
  [ "$code" -eq 0 ] || fail "kestrova ended with exit code $code: $(tail -5 "$log")"
  restarts=$((restarts + 1))
  start_program
}

# The program's windows other than its main window: dialogs and message boxes.
other_windows() {
  xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$win"
}

# A message box (SDL's own) takes no pings and holds the program's loop until it is answered:
# answer it with Enter, as a user would.
answer_boxes() {
  local w
  for w in $(other_windows); do
    xw ping "$w" 2000
    if [ $? -eq 3 ]; then
      boxes=$((boxes + 1))
      x windowactivate "$w"
      sleep 0.1
      x key --window "$w" Return
      x key Return
    fi
  done
}

# The main window must answer the window manager's ping from the program's event loop.
check_answers() {
  check_running
  xdotool getwindowname "$win" >/dev/null 2>&1 || {
    # The window went: the program may be ending, or have made a new one.
    sleep 0.5
    check_running
    win=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1)
    [ -n "$win" ] || fail "kestrova runs without a window"
  }
  local code
  for attempt in 1 2 3; do
    xw ping "$win" 10000
    code=$?
    [ "$code" -eq 0 ] && break
    check_running
    answer_boxes
  done
  pings=$((pings + 1))
  [ "$code" -eq 0 ] || fail "the window stopped answering (no answer to a ping in 10 s)"
}

geometry() {
  WIDTH=0
  HEIGHT=0
  eval "$(timeout 5 xdotool getwindowgeometry --shell "$1" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=[0-9]+$')"
}

# Sets `choice` to one of the arguments (not through a subshell, which would not take its number
# from the seeded sequence).
pick() {
  local i=$((RANDOM % $# + 1))
  choice="${!i}"
}

keys=(alt+Return alt+Return alt+Return F10 F10 alt alt alt+f alt+h alt+x Left Right Up Down Down
  Return Escape F1 F2 space Tab alt+F4)

RANDOM=$seed
done_actions=0
start=$(date +%s)
start_program

while [ "$done_actions" -lt "$actions" ]; do
  t0=${EPOCHREALTIME/./}
  check_running
  r=$((RANDOM % 100))
  if [ "$r" -lt 30 ]; then
    k=${keys[$((RANDOM % ${#keys[@]}))]}
    last_action="key $k"
    x windowactivate "$win" key --clearmodifiers "$k"
  elif [ "$r" -lt 45 ]; then
    # The menu bar, then often an item of the menu it opened.
    mx=$((4 + RANDOM % 80))
    my=$((2 + RANDOM % 16))
    last_action="click on the menu bar at $mx,$my"
    if [ $((RANDOM % 3)) -ne 0 ]; then
      ix=$((mx - 10 + RANDOM % 200))
      iy=$((20 + RANDOM % 110))
      last_action="$last_action, then at $ix,$iy"
      x mousemove --window "$win" "$mx" "$my" mousedown 1 sleep 0.02 mouseup 1 sleep 0.05 mousemove --window "$win" "$ix" "$iy" mousedown 1 sleep 0.02 mouseup 1
    else
      x mousemove --window "$win" "$mx" "$my" mousedown 1 sleep 0.02 mouseup 1
    fi
  elif [ "$r" -lt 58 ]; then
    dialogs=$(other_windows)
    if [ -n "$dialogs" ]; then
      # shellcheck disable=SC2086
      pick $dialogs
      d=$choice
      geometry "$d"
      if [ "$WIDTH" -gt 0 ] && [ $((RANDOM % 4)) -ne 0 ]; then
        dx=$((RANDOM % WIDTH))
        # Buttons sit at the bottom: aim there half of the time.
        if [ $((RANDOM % 2)) -eq 0 ]; then dy=$((HEIGHT - 1 - RANDOM % 40)); else dy=$((RANDOM % HEIGHT)); fi
        [ "$dy" -lt 0 ] && dy=0
        last_action="click in the dialog at $dx,$dy"
        x mousemove --window "$d" "$dx" "$dy" mousedown 1 sleep 0.02 mouseup 1
      else
        pick Return Escape Tab Down Up space
        k=$choice
        last_action="key $k in the dialog"
        x windowactivate "$d" key --clearmodifiers "$k"
      fi
    else
      # No dialog open: open one (F2 the device dialog, F1 About).
      pick F1 F2 F2
      k=$choice
      last_action="key $k for a dialog"
      x windowactivate "$win" key --clearmodifiers "$k"
    fi
  elif [ "$r" -lt 66 ]; then
    geometry "$win"
    if [ "$WIDTH" -gt 0 ]; then
      cx=$((RANDOM % WIDTH))
      cy=$((RANDOM % HEIGHT))
      pick 1 1 1 3
      button=$choice
      last_action="click $button in the window at $cx,$cy"
      x mousemove --window "$win" "$cx" "$cy" mousedown "$button" sleep 0.02 mouseup "$button"
    fi
  elif [ "$r" -lt 76 ]; then
    w=$((100 + RANDOM % 900))
    h=$((100 + RANDOM % 650))
    last_action="resize to ${w}x$h"
    x windowsize "$win" "$w" "$h"
  elif [ "$r" -lt 80 ]; then
    mx=$((RANDOM % (screen_w - 100)))
    my=$((RANDOM % (screen_h - 100)))
    last_action="move to $mx,$my"
    x windowmove "$win" "$mx" "$my"
  elif [ "$r" -lt 88 ]; then
    last_action="iconify and restore"
    x windowminimize "$win" sleep "0.$((RANDOM % 3))5" windowactivate "$win" windowmap "$win"
  elif [ "$r" -lt 95 ]; then
    if [ $((RANDOM % 2)) -eq 0 ]; then
      last_action="full screen and back by Alt+Enter"
      x windowactivate "$win" key --clearmodifiers alt+Return sleep "0.$((1 + RANDOM % 3))" \
        key --clearmodifiers alt+Return
    else
      last_action="full screen and back by the window manager"
      xw fullscreen "$win"
      sleep "0.$((1 + RANDOM % 3))"
      xw fullscreen "$win"
    fi
  else
    mx=$((RANDOM % screen_w))
    my=$((RANDOM % screen_h))
    last_action="pointer to $mx,$my"
    x mousemove "$mx" "$my"
  fi
  done_actions=$((done_actions + 1))
  echo "$done_actions $(((${EPOCHREALTIME/./} - t0) / 1000)) ms: $last_action" >>"$out/actions.log"
  sleep 0.01
  check_running
  check_log
  if [ $((done_actions % 25)) -eq 0 ]; then
    check_answers
    answer_boxes
  fi
done
check_answers

# Close as a user would: the dialogs first (their close box is Cancel), message boxes answered,
# then the window's close box. A dialog that the last keys asked for may open only now; while one
# is open the window's close box brings it forward instead, so a user (and this) closes it too
# and tries again.
last_action="closing"
close_dialogs() {
  local attempt others d
  for attempt in $(seq 10); do
    answer_boxes
    others=$(other_windows)
    [ -z "$others" ] && return 0
    for d in $others; do xw close "$d"; done
    sleep 0.3
    check_running
  done
  local left=""
  for d in $(other_windows); do left+=" '$(xdotool getwindowname "$d" 2>/dev/null)' ($(xwininfo -id "$d" 2>/dev/null | awk '/Width|Height/ { printf "%s ", $2 }'))"; done
  fail "the dialogs did not close:$left"
}
ended=""
for round in $(seq 6); do
  close_dialogs
  xw close "$win"
  for _ in $(seq 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      ended=yes
      break
    fi
    sleep 0.1
  done
  [ -n "$ended" ] && break
done
[ -n "$ended" ] || fail "kestrova did not end within 60 s after its window was closed"
wait "$pid"
code=$?
pid=""
check_log
[ "$code" -eq 0 ] || fail "exit code $code after closing, expected 0: $(tail -5 "$log")"

elapsed=$(($(date +%s) - start))
echo "soak: $done_actions actions in $elapsed s, seed $seed: $restarts restarts after the demo ended by its own key or command, $boxes boxes that take no ping answered by Enter, $pings pings answered; ended with exit code 0"
