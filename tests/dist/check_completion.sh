#!/usr/bin/env bash
# check_completion.sh COMPLETION_SCRIPT TINDREL_LIST PRINT_LIST_OPTIONS
# Completes command lines of the lister through bash-completion, as an
# interactive shell would, and compares the offered words, also with the
# lister's table of options (printed by PRINT_LIST_OPTIONS: long name, short
# name, value, TAB-separated).
set -uo pipefail
script=$1
lister=$2
print_options=$3
framework=/usr/share/bash-completion/bash_completion
if [[ ! -r $framework ]]; then
  echo "SKIP: $framework is missing (Debian package bash-completion)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/tree/Alpha" "$work/tree/Apple" "$work/tree/beta"
touch "$work/tree/Ant.txt" "$work/tree/out.html"
ln -s "$(realpath "$lister")" "$work/bin/tindrel-list"

# Prints the words offered for the command line $1 (cursor at its end), one
# per line, sorted.
complete_line() {
  env -i HOME="$work" PATH="$work/bin:/usr/bin:/bin" LC_ALL=C.UTF-8 \
    ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
    bash --norc --noprofile -c '
    source "$1"
    source "$2"
    cd "$3"
    COMP_LINE=$4
    COMP_POINT=${#COMP_LINE}
    read -r -a COMP_WORDS <<<"$COMP_LINE"
    [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _tindrel_list tindrel-list "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$framework" "$script" "$work/tree" "$1"
}

status=0
expect() {
  local line=$1 expected=$2 got
  got=$(complete_line "$line" | paste -sd ' ')
  if [[ $got != "$expected" ]]; then
    echo "FAIL: '$line' offers [$got], expected [$expected]"
    status=1
  fi
}

expect "tindrel-list --l" "--list"
expect "tindrel-list --no-s" "--no-sizes --no-subfolders"
expect "tindrel-list --he" "--help"
expect "tindrel-list --hi" "--hide-extension --hide-initial-path"
expect "tindrel-list . --format x" "xls xlsx"
expect "tindrel-list . --export o" "out.html"
expect "tindrel-list . --save o" "out.html"
expect "tindrel-list --open o" "out.html"
expect "tindrel-list --open out.html --sort si" "size size:asc size:desc"
expect "tindrel-list . --list " "both files folders"
expect "tindrel-list . --list f" "files folders"
expect "tindrel-list . --strategy a" "as-found"
expect "tindrel-list . --sort si" "size size:asc size:desc"
expect "tindrel-list --d" "--disk-usage"
expect "tindrel-list --co" "--columns --compare --count-links-once"
expect "tindrel-list --n" "--newer --no-follow --no-header --no-sizes --no-subfolders --null"
# A filter, a mask and a depth are free text: nothing is offered, not even
# file names.
expect "tindrel-list . --filter A" ""
expect "tindrel-list . --exclude A" ""
expect "tindrel-list . --max-depth " ""
# The folder to list: folders only, never files.
expect "tindrel-list A" "Alpha Apple"
expect "tindrel-list --no-sizes b" "beta"
# The sides of a comparison: list files or folders.
expect "tindrel-list --compare A" "Alpha Ant.txt Apple"
expect "tindrel-list --compare Ant.txt A" "Alpha Ant.txt Apple"

# The options offered are those of the table, every one of them ("--" ends
# the options and is not offered), and the script itself names no other.
table=$("$print_options") || { echo "FAIL: $print_options failed"; exit 1; }
options=$(cut -f1 <<<"$table" | grep -vx -- '--' | sort -u)
offered=$(complete_line "tindrel-list --")
for option in $(comm -23 <(echo "$options") <(echo "$offered")); do
  echo "FAIL: $option is not offered"
  status=1
done
for option in $(comm -13 <(echo "$options") <(echo "$offered")); do
  echo "FAIL: $option is offered, an option the lister does not have"
  status=1
done
for option in $(grep -v '^ *#' "$script" | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -qx -- "$option" <<<"$options" || {
    echo "FAIL: the completion names $option, an option the lister does not have"
    status=1
  }
done
# An option that takes one of a few words is offered those words.
while IFS=$'\t' read -r option _ value; do
  [[ $value == *"|"* ]] && expect "tindrel-list . $option " "$(tr '|' '\n' <<<"$value" | sort | paste -sd ' ')"
done < <(awk -F '\t' '{print $1 "\t-\t" $3}' <<<"$table")
((status == 0)) && echo "PASS: completion"
exit $status
