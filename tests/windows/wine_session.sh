# Wine for the Windows build's tests, in a private X session (../support/x_session.sh): sourced
# by the wine_*_test.sh scripts, which define fail MESSAGE.
#
#   wine_prefix OUT NAME       a Wine prefix of the project's own, OUT/prefix-NAME, made once
#                              (wineboot); exports WINEPREFIX
#   wine_desktop WxH|off       the prefix's programs in a virtual desktop of WxH, or in windows
#                              of their own on the X screen
#   wine_relay NAMES           the calls whose arguments WINEDEBUG=+relay shows ("dll.Name;...")
#   wait_window NAME [S]       the id of the X window titled NAME (a whole-title match), waiting
#                              up to S seconds (default 30); fails when it does not appear
#   wait_no_window NAME [S]    waits until no X window is titled NAME; 1 when one still is
#   desktop_size               the virtual desktop's X window size, WxH
#   press KEY...               xdotool keys to the focused Wine window (the desktop's, if any)
#   print_fixmes LOG           Wine's fixme: lines in LOG, once each, as information
source "$(dirname "${BASH_SOURCE[0]}")/../support/x_session.sh"

# No Mono or Gecko download prompts: the program needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all

# The wine launcher's remark about a missing 32-bit Wine, of no concern to a 64-bit program.
quiet_wine() { "$@" 2> >(grep -v -e 'wine32' -e 'multiarch' -e 'dpkg --add-architecture' -e 'apt-get install wine32' >&2); }

wine_prefix() {
  export WINEPREFIX="$1/prefix-$2"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "making the Wine prefix $WINEPREFIX"
    quiet_wine wineboot -i >"$1/wineboot-$2.log" 2>&1 || fail "wineboot failed: $(tail -3 "$1/wineboot-$2.log")"
    wineserver -w
  fi
}

wine_desktop() {
  if [ "$1" = off ]; then
    quiet_wine wine reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f >/dev/null 2>&1 || true
  else
    quiet_wine wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$1" /f >/dev/null
    quiet_wine wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
  fi
  wineserver -w
}

wine_relay() {
  quiet_wine wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /d "$1" /f >/dev/null
  wineserver -w
}

wait_window() {
  local name="$1" seconds="${2:-30}" id
  for _ in $(seq $((seconds * 10))); do
    id=$(xdotool search --name "^${name}\$" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  fail "no window titled \"$name\" within $seconds s"
}

# Waits up to SECONDS (default 20) for the program PID, a child of this shell, to end: `code` is
# then its exit code, else empty.
wait_exit() {
  local pid="$1" seconds="${2:-20}"
  code=""
  for _ in $(seq $((seconds * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      code=$?
      return 0
    fi
    sleep 0.1
  done
}

wait_no_window() {
  local name="$1" seconds="${2:-10}"
  for _ in $(seq $((seconds * 10))); do
    xdotool search --name "^${name}\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

desktop_size() {
  local id
  id=$(xdotool search --name ' - Wine desktop$' 2>/dev/null | head -1)
  [ -n "$id" ] || { echo none; return; }
  xwininfo -id "$id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

press() {
  local target
  target=$(xdotool search --name ' - Wine desktop$' 2>/dev/null | head -1)
  [ -n "$target" ] || target=$(xdotool search --name '^Kestrova$' 2>/dev/null | head -1)
  [ -n "$target" ] && xdotool windowfocus --sync "$target" 2>/dev/null
  sleep 0.3
  xdotool key "$@"
}

print_fixmes() {
  local lines
  lines=$(grep -o 'fixme:[a-z0-9_]*:.*' "$1" | sed 's/[0-9A-F]\{8,16\}/…/g' | sort -u)
  [ -n "$lines" ] || return 0
  echo "Wine's fixme lines for the calls the program made (information, not a failure):"
  echo "$lines" | sed 's/^/  /'
}
