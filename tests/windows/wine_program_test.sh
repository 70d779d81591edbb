#!/usr/bin/env bash
# The Windows build under Wine, used as a user would: in Xvfb with openbox, in a Wine virtual
# desktop of 1024x768 (so that the start-up switch to 800x600x16 exists), keys from xdotool.
#
#   wine_program_test.sh KESTROVA_EXE OUT_DIR
#
# The window appears with its title, its icon and its menu; F1 shows the About box with its three
# lines; F2 the device dialog listing Wine's devices and the 800 x 600 x 16 mode; Alt+Enter goes
# from full screen (the desktop at 800x600) to a window (the desktop back at 1024x768) and back;
# Esc ends the program with exit code 0. What the dialogs hold is read from Wine's own traces
# (+dialog, +listbox), the menu and the icon from the calls that load them (+relay).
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
start_xvfb "$out" program 1280x1024
start_openbox "$out" program
wine_prefix "$out" program
wine_desktop 1024x768
wine_relay "user32.LoadMenuA;user32.LoadIconA"

WINEDEBUG=fixme+all,+dialog,+listbox,+relay quiet_wine wine "$exe" >"$out/program.log" 2>&1 &
program_pid=$!

wait_window Kestrova >/dev/null
sleep 2
grep -q 'Ret  user32.LoadMenuA(.*) retval=0*[1-9a-f]' "$out/program.log" ||
  fail "the main menu did not load (LoadMenuA returned null)"
grep -q 'Ret  user32.LoadIconA(.*) retval=0*[1-9a-f]' "$out/program.log" ||
  fail "the icon did not load (LoadIconA returned null)"
[ "$(desktop_size)" = 800x600 ] ||
  fail "the start-up switch to full screen did not happen: the desktop is $(desktop_size), not 800x600"

# F1: the About box and its three lines.
press F1
wait_window "About Kestrova" >/dev/null
for line in 'L"Kestrova"' 'L"A wall, a cone and a cube under an orbiting camera."' \
            'L"Press any key to end it."'; do
  grep -q "DIALOG_GetControl32 .*L\"Static\" $line" "$out/program.log" ||
    fail "the About box has no line $line"
done
press Return
wait_no_window "About Kestrova" || fail "Enter did not close the About box"

# F2: the device dialog with Wine's devices and the start-up mode.
press F2
wait_window "Change device" >/dev/null
sleep 1
devices=$(grep -c 'LISTBOX_InsertString .*added item' "$out/program.log")
[ "$devices" -gt 0 ] || fail "the device dialog lists nothing"
grep -q 'added item [0-9]* L"800 x 600 x 16"' "$out/program.log" ||
  fail "the device dialog's modes do not hold 800 x 600 x 16"
echo "the device dialog:"
grep -o 'added item [0-9]* L".*"' "$out/program.log" | sed 's/^/  /' | head -40
# Wine drops a key that comes while the dialog is still taking the focus: Esc until it closes.
for _ in 1 2 3; do
  press Escape
  wait_no_window "Change device" 3 && break
done
wait_no_window "Change device" 1 || fail "Esc did not close the device dialog"

# Alt+Enter: to a window and back. Wine leaves its window in menu mode when Alt is released
# after Alt+Enter (Windows does not: a key came between Alt's press and release); one Esc
# leaves that menu mode before the next step.
press alt+Return
for _ in $(seq 50); do [ "$(desktop_size)" = 1024x768 ] && break; sleep 0.2; done
[ "$(desktop_size)" = 1024x768 ] || fail "Alt+Enter did not go to a window: the desktop is $(desktop_size)"
press Escape
sleep 1
kill -0 "$program_pid" 2>/dev/null || fail "the program ended at the Esc that should leave Wine's menu mode"
press alt+Return
for _ in $(seq 50); do [ "$(desktop_size)" = 800x600 ] && break; sleep 0.2; done
[ "$(desktop_size)" = 800x600 ] || fail "Alt+Enter did not go back to full screen: the desktop is $(desktop_size)"
press Escape
sleep 1

# Esc: the end, with exit code 0 (one more Esc if the first one only left the menu mode).
kill -0 "$program_pid" 2>/dev/null && press Escape
wait_exit "$program_pid"
[ -n "$code" ] || fail "the program did not end after Esc"
[ "$code" = 0 ] || fail "the program ended with exit code $code, not 0"
program_pid=""
print_fixmes "$out/program.log"
stop_x_session
echo "PASS: window, menu, icon, About, device dialog, Alt+Enter both ways, Esc with exit code 0"
