#!/usr/bin/env bash
# The header probe both ways: built against platform/include and run here, and built against
# MinGW-w64's headers and run under Wine. Every constant, GUID, structure size and field offset
# the program relies on must print the same.
#
#   wine_probe_test.sh NATIVE_PROBE WINDOWS_PROBE OUT_DIR
set -uo pipefail
native="$1"
windows="$2"
out="$3"
mkdir -p "$out"
fail() {
  echo "FAIL: $*"
  exit 1
}
source "$(dirname "$0")/wine_session.sh"
command -v wine >/dev/null || fail "wine is missing (scripts/windows installs it)"
wine_prefix "$out" probe
"$native" >"$out/native.txt" || fail "the native probe failed"
quiet_wine wine "$windows" 2>"$out/wine-stderr.txt" | tr -d '\r' >"$out/windows.txt" ||
  fail "the Windows probe failed under Wine: $(tail -3 "$out/wine-stderr.txt")"
count=$(wc -l <"$out/native.txt")
[ "$count" -gt 100 ] || fail "the probe printed only $count values"
if ! diff -u "$out/native.txt" "$out/windows.txt" >"$out/diff.txt"; then
  cat "$out/diff.txt"
  fail "platform/include and MinGW-w64's headers differ (above: - ours, + Windows)"
fi
echo "PASS: $count values, the same in platform/include and in MinGW-w64's headers:"
cut -d' ' -f1 "$out/native.txt" | sort | uniq -c | sed 's/^/  /'
