# A private X server for a test, and a real window manager on it: sourced by the tests that run
# the program in real windows. fail MESSAGE says FAIL: MESSAGE and exits 1, unless the sourcing
# script has its own (defined before or after sourcing this).
#
#   start_xvfb OUT NAME [WxH]  Xvfb at WxH (default 1280x1024), its log OUT/xvfb-NAME.log;
#                              sets xvfb_pid and DISPLAY; exits 77 (skipped) when Xvfb cannot
#                              start here; the server never resets while the test runs
#   start_openbox OUT NAME [ARG...]
#                              openbox with ARG..., its log OUT/openbox-NAME.log; sets wm_pid;
#                              fails when it does not take the screen within 10 s
#   start_twm OUT NAME         twm (no EWMH, so no full-screen state) with its system
#                              configuration, its log OUT/twm-NAME.log; sets wm_pid
#   require_x_tools TOOL...    fails when a TOOL or openbox is missing; exits 77 (skipped) when
#                              Xvfb is not installed
#   begin_x_test SUPP_DIR      no session yet, stop_x_session at exit, LSAN_OPTIONS with
#                              SUPP_DIR/system_leaks.supp
#   wait_for_window PID        sets window to PID's first visible window (up to 30 s); false
#                              when PID ends first or shows none
#   window_geometry ID         sets gx gy gw gh: the window's inside on the screen
#   viewable_window_titled T   prints the viewable window titled exactly T (up to 10 s)
#   wait_program_end           waits up to 10 s for program_pid; sets program_code
#   end_with_escape WINDOW     presses Esc in WINDOW, as a user ends the program; fails when the
#                              program (program_pid) is still running 10 s later, else sets
#                              program_code to its exit code and clears program_pid
#   stop_x_session             ends the program (program_pid, when set; killed if it lingers),
#                              the window manager and Xvfb, and clears their pids

declare -F fail >/dev/null || fail() {
  echo "FAIL: $*" >&2
  exit 1
}

start_xvfb() {
  local out="$1" name="$2" size="${3:-1280x1024}"
  rm -f "$out/display-$name"
  # -noreset: a server resets when its last client leaves and refuses clients meanwhile, so the
  # readiness check below leaving would race the next client (the window manager).
  Xvfb -noreset -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$out/display-$name" \
    >"$out/xvfb-$name.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$out/display-$name" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$out/display-$name" ]; then
    echo "SKIP: Xvfb could not start here: $(tail -3 "$out/xvfb-$name.log" | tr '\n' ' ')"
    exit 77
  fi
  export DISPLAY=":$(head -1 "$out/display-$name")"
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
  # The number is said before every client can connect: wait until one can.
  for _ in $(seq 50); do
    xwininfo -root >/dev/null 2>&1 && return 0
    sleep 0.1
  done
}

start_openbox() {
  local out="$1" name="$2"
  shift 2
  openbox "$@" >"$out/openbox-$name.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    kill -0 "$wm_pid" 2>/dev/null ||
      fail "openbox ended at once: $(tail -3 "$out/openbox-$name.log" | tr '\n' ' ')"
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "openbox did not take the screen within 10 s: $(tail -3 "$out/openbox-$name.log" | tr '\n' ' ')"
}

require_x_tools() {
  local tool
  for tool in "$@" openbox; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
  done
  if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is not installed, so there is no X server to run the program's windows on"
    exit 77
  fi
}

start_twm() {
  local out="$1" name="$2"
  # Its system configuration: frames with title bars, as users have it.
  twm >"$out/twm-$name.log" 2>&1 &
  wm_pid=$!
  # twm names no check window; it has the screen once its own windows are on the root.
  for _ in $(seq 100); do
    kill -0 "$wm_pid" 2>/dev/null ||
      fail "twm ended at once: $(tail -3 "$out/twm-$name.log" | tr '\n' ' ')"
    xwininfo -root -children 2>/dev/null | grep -Eq '^ *[1-9][0-9]* child' && return 0
    sleep 0.1
  done
  fail "twm did not take the screen within 10 s: $(tail -3 "$out/twm-$name.log" | tr '\n' ' ')"
}

# Sets window to the first visible window of process $1, waiting up to 30 s; false when the
# process ends first or none appears.
wait_for_window() {
  local pid="$1"
  window=""
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || return 1
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1)
    [ -n "$window" ] && return 0
    sleep 0.1
  done
  return 1
}

# The common start of a test script: no X session yet, ended with the script, and the system's
# own libraries' leaks kept out of the sanitizers' reports. $1: the folder of system_leaks.supp.
begin_x_test() {
  xvfb_pid=""
  wm_pid=""
  program_pid=""
  trap stop_x_session EXIT
  export LSAN_OPTIONS="suppressions=$1/system_leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
}

# Sets gx gy gw gh to where window $1's inside is on the screen and its size.
window_geometry() {
  local info
  info=$(xwininfo -id "$1" 2>/dev/null)
  gx=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")
  gy=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")
  gw=$(awk '/Width:/ { print $2 }' <<<"$info")
  gh=$(awk '/Height:/ { print $2 }' <<<"$info")
}

# Prints the id of the viewable window titled exactly $1, waiting up to 10 s (while program_pid
# runs, when set); nothing when there is none.
viewable_window_titled() {
  local id
  for _ in $(seq 100); do
    [ -n "${program_pid:-}" ] && ! kill -0 "$program_pid" 2>/dev/null && return
    id=$(xwininfo -name "$1" 2>/dev/null | awk '/Window id:/ { print $4 }')
    if [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable'; then
      echo "$id"
      return
    fi
    sleep 0.1
  done
}

# Waits up to 10 s for program_pid to end; sets program_code to its exit code, or "running".
wait_program_end() {
  program_code=running
  for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$program_pid" 2>/dev/null && return
  program_code=0
  wait "$program_pid" || program_code=$?  # under set -e too
  program_pid=""
}

end_with_escape() {
  xdotool windowfocus "$1" 2>/dev/null || true
  xdotool key Escape
  wait_program_end
  [ "$program_code" = running ] && fail "the program did not end on Esc"
  return 0
}

stop_x_session() {
  # Each kill may find its process gone already: under set -e its failure must not end the
  # clean-up before the rest is ended.
  if [ -n "${program_pid:-}" ]; then
    kill "$program_pid" 2>/dev/null || true
    # A program that does not end at once (a box it waits in) is not left behind.
    for _ in $(seq 20); do
      kill -0 "$program_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$program_pid" 2>/dev/null || true
  fi
  if [ -n "${wm_pid:-}" ]; then kill "$wm_pid" 2>/dev/null || true; fi
  if [ -n "${xvfb_pid:-}" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  program_pid=""
  wm_pid=""
  xvfb_pid=""
}
