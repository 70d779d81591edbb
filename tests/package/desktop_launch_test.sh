#!/usr/bin/env bash
# The installed program started as an application menu starts it: its desktop entry's Exec line
# run with the installed bin/ on PATH, on a private X server (Xvfb) under a window manager
# (openbox). Its window carries the installed 32-pixel icon as _NET_WM_ICON, pixel for pixel,
# and the class the entry names as StartupWMClass; Esc ends it with exit code 0.
#
#   desktop_launch_test.sh BUILD_DIR OUT_DIR
#
# Exit code 77 (counted as skipped) only when Xvfb cannot start here.
set -u

build="$1"
out="$2"
rm -rf "$out"
mkdir -p "$out"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
. "$(dirname "$0")/../support/x_session.sh"
for tool in Xvfb openbox xdotool xprop convert od; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
done

prefix="$out/usr"
cmake --install "$build" --prefix "$prefix" >"$out/install.log" 2>&1 ||
  fail "cmake --install failed: $(tail -5 "$out/install.log")"
entry="$prefix/share/applications/kestrova.desktop"
[ -x "$prefix/bin/kestrova" ] || fail "bin/kestrova is not installed"

xvfb_pid=""
wm_pid=""
program_pid=""
trap stop_x_session EXIT

start_xvfb "$out" desktop 1024x768
mkdir -p "$out/home"
# openbox with a home of its own: the user's configuration must not change the test.
real_home="$HOME"
export HOME="$out/home"
start_openbox "$out" desktop
export HOME="$real_home"

# The Exec line without its field codes (%f, %U, ...), as a launcher runs it.
exec_line=$(sed -n 's/^Exec=//p' "$entry" | sed 's/ %[a-zA-Z]//g')
[ -n "$exec_line" ] || fail "the desktop entry has no Exec line"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")

export LSAN_OPTIONS="suppressions=$(dirname "$0")/../platform/host/system_leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
(cd "$out/home" && HOME="$out/home" PATH="$prefix/bin:/usr/bin:/bin" exec sh -c "exec $exec_line") \
  >"$out/kestrova.log" 2>&1 &
program_pid=$!

window=""
for _ in $(seq 300); do
  kill -0 "$program_pid" 2>/dev/null || fail "kestrova ended before its window appeared: $(tail -5 "$out/kestrova.log")"
  window=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window of kestrova appeared after running \"$exec_line\""

# _NET_WM_ICON: width, height, then one 0xAARRGGBB number a pixel.
icon=""
for _ in $(seq 50); do
  icon=$(xprop -id "$window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON 2>/dev/null | sed -n 's/^_NET_WM_ICON = //p')
  [ -n "$icon" ] && break
  sleep 0.1
done
[ -n "$icon" ] || fail "the window has no _NET_WM_ICON"
printf '%s\n' "$icon" | tr -d ' ' | tr ',' '\n' >"$out/net_wm_icon.txt"
{
  echo 32
  echo 32
  convert "$prefix/share/icons/hicolor/32x32/apps/kestrova.png" -depth 8 rgb:- | od -An -v -tu1 |
    awk '{ for (i = 1; i <= NF; i++) { c[n % 3] = $i; n++
           if (n % 3 == 0) printf "%.0f\n", 4278190080 + c[0] * 65536 + c[1] * 256 + c[2] } }'
} >"$out/icon_file.txt"
if ! cmp -s "$out/net_wm_icon.txt" "$out/icon_file.txt"; then
  fail "_NET_WM_ICON is not the installed 32 x 32 icon (see $out/net_wm_icon.txt and $out/icon_file.txt; first difference: $(cmp "$out/net_wm_icon.txt" "$out/icon_file.txt" 2>&1))"
fi
echo "_NET_WM_ICON: 32 x 32, the installed icon pixel for pixel"

if [ -n "$wm_class" ]; then
  class=$(xprop -id "$window" WM_CLASS 2>/dev/null)
  [[ "$class" == *"\"$wm_class\""* ]] || fail "WM_CLASS is $class, the entry's StartupWMClass is $wm_class"
  echo "WM_CLASS: $wm_class, as the desktop entry says"
fi

end_with_escape "$window"
[ "$program_code" -eq 0 ] || fail "exit code $program_code, expected 0: $(tail -5 "$out/kestrova.log")"
echo "started by the desktop entry's \"$exec_line\", ended on Esc with exit code 0"
