#!/usr/bin/env bash
# Two builds of the packages from one tree give byte-identical .deb files, debug symbols
# included: the second build runs later, in another folder, under another time zone, umask and
# locale, as a rebuilder would.
#
#   reproducible_test.sh FIRST_DIR [SECOND_DIR]
#       FIRST_DIR holds the packages of a first scripts/package run (build/package); the second
#       build goes to SECOND_DIR (default build/reproducible) and is compared file by file.
set -euo pipefail
cd "$(dirname "$0")/../.."

first=$1
second=${2:-build/reproducible}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

debs=$(cd "$first" && ls -- *.deb 2>/dev/null) || fail "no packages in $first (scripts/package makes them)"
first_time=$(stat -c %Y "$first"/kestrova_*.changes)
(
  umask 0002
  PACKAGE_DIR="$second" TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 scripts/package >/dev/null
) || fail "the second build failed: see $second/build.log"
echo "reproducible: second build $(($(stat -c %Y "$second"/kestrova_*.changes) - first_time)) s after the first, in $second"

for deb in $debs; do
  [ -f "$second/$deb" ] || fail "the second build made no $deb"
  if ! cmp -s "$first/$deb" "$second/$deb"; then
    # What differs, to find the cause: the file lists with times and modes, then the contents.
    diff <(dpkg-deb -c "$first/$deb") <(dpkg-deb -c "$second/$deb") | head -10 >&2 || true
    fail "$deb differs between the two builds"
  fi
  echo "reproducible: $deb, $(stat -c %s "$first/$deb") bytes, identical"
done
