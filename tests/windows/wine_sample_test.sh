#!/usr/bin/env bash
# The sample program (samples/pyramid) on the real API, under Wine, used as a user would: in Xvfb
# with openbox, keys from xdotool. It has no device dialog of its own, so F2 shows the framework's
# template from memory: its devices and modes are read from Wine's own traces (+dialog,
# +listbox), with the window check box the template carries. Esc ends it with exit code 0.
#
#   wine_sample_test.sh PYRAMID_EXE OUT_DIR
set -uo pipefail
exe="$1"
out="$2"
mkdir -p "$out"
fail() {
  echo "FAIL: $*"
  [ -f "$out/program.log" ] && print_fixmes "$out/program.log"
  stop_x_session
  exit 1
}
source "$(dirname "$0")/wine_session.sh"
require_x_tools xdotool xwininfo wine wineserver
start_xvfb "$out" sample 1280x1024
start_openbox "$out" sample
wine_prefix "$out" sample
wine_desktop 1024x768

WINEDEBUG=fixme+all,+dialog,+listbox quiet_wine wine "$exe" >"$out/program.log" 2>&1 &
program_pid=$!

window=$(wait_window Pyramid)
sleep 2
# A click on the picture gives the window the keyboard (it starts in a window, not full screen).
xdotool mousemove --window "$window" 150 150 click 1
sleep 1

press F2
wait_window "Change device" >/dev/null
sleep 1
grep -q 'LISTBOX_InsertString .*added item' "$out/program.log" ||
  fail "the framework's device dialog lists no device"
grep -q 'added item [0-9]* L"640 x 480 x 16"' "$out/program.log" ||
  fail "the framework's device dialog lists no 640 x 480 x 16 mode"
grep -q 'DIALOG_GetControl32 .*L"Button" L"Run in a &window"' "$out/program.log" ||
  fail "the framework's device dialog has no window check box"
echo "the framework's device dialog:"
grep -o 'added item [0-9]* L".*"' "$out/program.log" | sed 's/^/  /' | head -20
# Wine drops a key that comes while the dialog is still taking the focus: Esc until it closes.
for _ in 1 2 3; do
  press Escape
  wait_no_window "Change device" 3 && break
done
wait_no_window "Change device" 1 || fail "Esc did not close the device dialog"
sleep 1

press Escape
wait_exit "$program_pid" 10
# One more Esc if the first one only left a menu mode.
if [ -z "$code" ]; then
  press Escape
  wait_exit "$program_pid" 10
fi
[ -n "$code" ] || fail "the sample did not end after Esc"
[ "$code" = 0 ] || fail "the sample ended with exit code $code, not 0"
program_pid=""
print_fixmes "$out/program.log"
stop_x_session
echo "PASS: the sample's window, the framework's device dialog on F2, Esc with exit code 0"
