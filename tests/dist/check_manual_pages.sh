#!/usr/bin/env bash
# check_manual_pages.sh MAN_FOLDER TINDREL_LIST
# The manual pages format without a warning, and the lister's page describes
# every option that the lister's usage text names.
set -euo pipefail
man_dir=$1
lister=$2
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

# The page as a reader sees it, hyphenation and adjustment off, so that an
# option name is never broken across lines.
page_text=$(groff -man -Tutf8 -P-c -rHY=0 "$man_dir/tindrel-list.1" 2>/dev/null | col -bx)
options_section=$(awk '/^OPTIONS/ {on = 1; next} /^[A-Z]/ {on = 0} on' <<<"$page_text")
usage=$("$lister" --help)
for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$usage" | sort -u); do
  if ! grep -q -E "^ {7}(-[a-z0-9], )?$option\b" <<<"$options_section"; then
    echo "FAIL: tindrel-list.1 has no entry for $option under OPTIONS"
    status=1
  fi
  # An optional part of the first form, or a form of its own (--help).
  if ! grep -q -E "(\[|tindrel-list )$option\b" <<<"$page_text"; then
    echo "FAIL: the SYNOPSIS of tindrel-list.1 lacks $option"
    status=1
  fi
done
((status == 0)) && echo "PASS: manual pages"
exit $status
