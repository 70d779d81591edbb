#!/usr/bin/env bash
# What the Windows build ships, read from its headers (MinGW-w64's objdump): kestrova.exe is a
# 64-bit (PE32+) GUI program that takes DirectDraw, Direct3D and the timer from Windows itself
# (DDRAW.dll, WINMM.dll's timeGetTime) and needs no runtime DLL beside it; the picture test's
# build, and only it, has its own timeGetTime.
#
#   executable_test.sh OBJDUMP KESTROVA_EXE FIXED_CLOCK_EXE
set -uo pipefail
objdump="$1"
exe="$2"
fixed="$3"
fail() {
  echo "FAIL: $*"
  exit 1
}
headers=$("$objdump" -p "$exe") || fail "$exe cannot be read"
grep -q 'Magic.*(PE32+)' <<<"$headers" || fail "$exe is not a PE32+ (64-bit) program"
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "$exe is not a GUI program"
dlls=$(grep 'DLL Name:' <<<"$headers" | awk '{print $3}' | sort | tr '\n' ' ')
echo "$exe imports: $dlls"
for dll in DDRAW.dll GDI32.dll KERNEL32.dll USER32.dll WINMM.dll ole32.dll; do
  grep -qi "\b$dll\b" <<<"$dlls" || fail "$exe does not import $dll"
done
# Only Windows' own DLLs: no MinGW runtime (libstdc++, libgcc, winpthread) to ship beside it.
for dll in $dlls; do
  case "${dll,,}" in
    ddraw.dll | gdi32.dll | kernel32.dll | user32.dll | winmm.dll | ole32.dll | msvcrt.dll) ;;
    *) fail "$exe needs $dll beside it" ;;
  esac
done
sed -n '/DLL Name: WINMM.dll/,/^$/p' <<<"$headers" | grep -qw timeGetTime ||
  fail "$exe does not take timeGetTime from WINMM.dll"
fixed_headers=$("$objdump" -p "$fixed") || fail "$fixed cannot be read"
if sed -n '/DLL Name: WINMM.dll/,/^$/p' <<<"$fixed_headers" | grep -qw timeGetTime; then
  fail "$fixed still takes timeGetTime from WINMM.dll: its frozen clock is not linked in"
fi
echo "PASS: a PE32+ GUI program on Windows' own DLLs; the frozen clock only in the test build"
