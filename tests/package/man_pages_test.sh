#!/usr/bin/env bash
# The manual pages render without a warning from man and within 80 columns, keep the quotes of
# their macro arguments, and set FILES without justification gaps; each program's page documents
# every option its --help lists, and no other; --help fits in 79 columns and points to the pages
# that hold what it leaves out.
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
  # In a macro's arguments a double quote only opens or closes an argument, so one between two
  # other characters ({"select": ...}) is lost: such text needs \(dq or a text line.
  lost=$(grep -nE '^\.[A-Za-z]+ .*[^ ]"[^ ]' "$man_dir/$page" | head -3 || true)
  [ -z "$lost" ] || fail "$page loses quotes inside macro arguments: $lost"
  # FILES is a list of paths and short notes: set ragged, never stretched to the margin.
  gaps=$(sed -n '/^FILES/,/^[A-Z]/p' <<<"$text" | grep -nE '[^ ]   +[^ ]' | head -3 || true)
  [ -z "$gaps" ] || fail "$page's FILES has justification gaps: $gaps"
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
  help=$("$bin_dir/$program" --help)
  wide=$(awk 'length($0) >= 80 { print length($0) ": " $0 }' <<<"$help" | head -5)
  [ -z "$wide" ] || fail "$program --help has lines of 80 columns or more: $wide"
  # The help ends by naming the pages of what it leaves out: the program's own, and for the
  # runner, whose --machine and --script take files, the formats' page.
  pointers=(kestrova-formats)
  [ "$program" = kestrova-headless ] || pointers=()
  for pointer in "$program" "${pointers[@]}"; do
    grep -q "$pointer([15])" <<<"$help" || fail "$program --help does not point to $pointer's page"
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
