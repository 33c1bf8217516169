#!/usr/bin/env bash
# check_manual_pages.sh MAN_FOLDER PRINT_LIST_OPTIONS
# The manual pages format without a warning, and the lister's page describes
# exactly the options of the lister's table (printed by PRINT_LIST_OPTIONS:
# long name, short name, value, TAB-separated): an entry under OPTIONS and a
# place in the SYNOPSIS for each, and none for an option the table lacks.
set -euo pipefail
man_dir=$1
print_options=$2
if ! command -v groff >/dev/null; then
  echo "SKIP: groff is missing (Debian package groff-base)"
  exit 77
fi
status=0
for page in "$man_dir"/*.1; do
  warnings=$(groff -man -ww -z -t "$page" 2>&1)
  if [[ -n $warnings ]]; then
    echo "FAIL: $page formats with warnings:"
    echo "$warnings"
    status=1
  fi
done

table=$("$print_options")
# Prints a FAIL line for each name of $2 (one a line) missing from $3, and
# for each name of $3 missing from $4 (default: $2).
same_names() {
  local what=$1 required=$2 found=$3 allowed=${4:-$2} name
  while IFS= read -r name; do
    [[ -n $name ]] && { echo "FAIL: $what lacks $name"; status=1; }
  done < <(comm -23 <(sort -u <<<"$required") <(sort -u <<<"$found"))
  while IFS= read -r name; do
    [[ -n $name ]] && { echo "FAIL: $what has $name, an option the lister does not have"; status=1; }
  done < <(comm -13 <(sort -u <<<"$allowed") <(sort -u <<<"$found"))
}

# The page as a reader sees it, hyphenation and adjustment off, so that an
# option name is never broken across lines.
page_text=$(groff -man -Tutf8 -P-c -rHY=0 "$man_dir/tindrel-list.1" 2>/dev/null | col -bx)
section() { awk -v name="$1" '$0 == name {on = 1; next} /^[A-Z]/ {on = 0} on' <<<"$page_text"; }

# Under OPTIONS each entry begins with its names: "-0, --null", "--list".
expected=$(awk -F '\t' '{print ($2 != "" ? $2 ", " : "") $1}' <<<"$table")
found=$(section OPTIONS | sed -n -E 's/^ {7}(-[a-z0-9](, --[a-z][a-z-]*)?|--([a-z][a-z-]*)?)( .*)?$/\1/p')
same_names "the OPTIONS of tindrel-list.1" "$expected" "$found"

# The SYNOPSIS names each long name (a short one it may name too): as an
# optional part of the first form ("[--list", "[--]"), or as a form of its
# own ("tindrel-list --help").
expected=$(cut -f1 <<<"$table")
names=$(cut -f1,2 <<<"$table" | tr '\t' '\n')
found=$(section SYNOPSIS | grep -o -E -- '(\[|tindrel-list )-[-a-z0-9]*' | sed -E 's/^(\[|tindrel-list )//')
same_names "the SYNOPSIS of tindrel-list.1" "$expected" "$found" "$names"

((status == 0)) && echo "PASS: manual pages"
exit $status
