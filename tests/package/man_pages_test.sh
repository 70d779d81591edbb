#!/usr/bin/env bash
# The manual pages render without a warning from man and within 80 columns, and each program's
# page documents every option its --help lists, and no other.
#
#   man_pages_test.sh MAN_DIR PROGRAM_DIR
set -euo pipefail
man_dir="$1"
bin_dir="$2"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
command -v man >/dev/null || fail "man is missing (scripts/setup installs man-db)"

for page in kestrova.1 kestrova-headless.1 kestrova-formats.5; do
  [ -f "$man_dir/$page" ] || fail "$man_dir/$page is missing"
  warnings=$(MANWIDTH=80 man --warnings -l "$man_dir/$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
  text=$(MANWIDTH=80 man -l "$man_dir/$page" 2>/dev/null)
  wide=$(awk 'length($0) > 80 { print NR ": " $0 }' <<<"$text" | head -3)
  [ -z "$wide" ] || fail "$page has lines wider than 80 columns: $wide"
  for section in NAME SYNOPSIS DESCRIPTION "SEE ALSO"; do
    if [[ "$page" == *.5 && "$section" == SYNOPSIS ]]; then continue; fi
    grep -q "^$section" <<<"$text" || fail "$page has no $section section"
  done
  echo "$page: $(wc -l <<<"$text") lines at 80 columns, no warnings"
done

for program in kestrova kestrova-headless; do
  [ -x "$bin_dir/$program" ] || continue
  page=$(MANWIDTH=80 man -l "$man_dir/$program.1" 2>/dev/null)
  for section in OPTIONS "EXIT STATUS" FILES EXAMPLES; do
    grep -q "^$section" <<<"$page" || fail "$program.1 has no $section section"
  done
  # The options of --help: the long names at the start of its option lines.
  options=$("$bin_dir/$program" --help | grep -E '^ +(-[a-z], )?--[a-z]' | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u)
  [ -n "$options" ] || fail "$program --help lists no options"
  for option in $options; do
    grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" <<<"$page" || fail "$program.1 does not document $option"
  done
  # And the page's OPTIONS section names no option that --help does not list.
  documented=$(sed -n '/^OPTIONS/,/^[A-Z]/p' <<<"$page" | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u)
  for option in $documented; do
    grep -qx -- "$option" <<<"$options" || fail "$program.1 documents $option, which --help does not list"
  done
  echo "$program.1: documents the $(wc -w <<<"$options") options of --help, and no other"
done
