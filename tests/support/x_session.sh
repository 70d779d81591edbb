# A private X server for a test, and a real window manager on it: sourced by the tests that run
# the program in real windows. The sourcing script defines fail MESSAGE (exit 1).
#
#   start_xvfb OUT NAME [WxH]  Xvfb at WxH (default 1280x1024), its log OUT/xvfb-NAME.log;
#                              sets xvfb_pid and DISPLAY; exits 77 (skipped) when Xvfb cannot
#                              start here
#   start_openbox OUT NAME [ARG...]
#                              openbox with ARG..., its log OUT/openbox-NAME.log; sets wm_pid;
#                              fails when it does not take the screen within 10 s
#   start_twm OUT NAME         twm (no EWMH, so no full-screen state) with its system
#                              configuration, its log OUT/twm-NAME.log; sets wm_pid
#   require_x_tools TOOL...    fails when a TOOL or openbox is missing; exits 77 (skipped) when
#                              Xvfb is not installed
#   wait_for_window PID        sets window to PID's first visible window (up to 30 s); false
#                              when PID ends first or shows none
#   stop_x_session             ends the program (program_pid, when set), the window manager and
#                              Xvfb, and clears their pids

start_xvfb() {
  local out="$1" name="$2" size="${3:-1280x1024}"
  rm -f "$out/display-$name"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$out/display-$name" \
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

stop_x_session() {
  [ -n "${program_pid:-}" ] && kill "$program_pid" 2>/dev/null
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  program_pid=""
  wm_pid=""
  xvfb_pid=""
}
