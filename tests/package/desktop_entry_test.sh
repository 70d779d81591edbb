#!/usr/bin/env bash
# desktop-file-validate accepts the desktop entry without an error, a warning or a hint, and the
# entry starts the program by name with the icon by name, as an application menu looks them up.
#
#   desktop_entry_test.sh DESKTOP_FILE
set -euo pipefail
entry="$1"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
command -v desktop-file-validate >/dev/null ||
  fail "desktop-file-validate is missing (scripts/setup installs desktop-file-utils)"

set +e
said=$(desktop-file-validate "$entry" 2>&1)
code=$?
set -e
[ "$code" -eq 0 ] || fail "desktop-file-validate refuses it: $said"
[ -z "$said" ] || fail "desktop-file-validate says: $said"

value() { sed -n "s/^$1=//p" "$entry"; }
[ "$(value Exec)" = kestrova ] || fail "Exec is \"$(value Exec)\", expected the program by name"
[ "$(value Icon)" = kestrova ] || fail "Icon is \"$(value Icon)\", expected the icon by name"
[ "$(value Terminal)" = false ] || fail "Terminal is not false"
echo "$(basename "$entry"): valid; Exec=$(value Exec), Icon=$(value Icon)"
