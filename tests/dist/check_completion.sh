#!/usr/bin/env bash
# check_completion.sh COMPLETION_SCRIPT TINDREL_LIST
# Completes command lines of the lister through bash-completion, as an
# interactive shell would, and compares the offered words.
set -uo pipefail
script=$1
lister=$2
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
expect "tindrel-list . --list " "both files folders"
expect "tindrel-list . --list f" "files folders"
expect "tindrel-list . --strategy a" "as-found"
expect "tindrel-list . --sort si" "size size:asc size:desc"
expect "tindrel-list --n" "--no-header --no-sizes --no-subfolders --null"
# A filter, a mask and a depth are free text: nothing is offered, not even
# file names.
expect "tindrel-list . --filter A" ""
expect "tindrel-list . --exclude A" ""
expect "tindrel-list . --max-depth " ""
# The folder to list: folders only, never files.
expect "tindrel-list A" "Alpha Apple"
expect "tindrel-list --no-sizes b" "beta"

# Every option of the usage text is offered.
offered=$(complete_line "tindrel-list --")
for option in $("$lister" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -qx -- "$option" <<<"$offered" || { echo "FAIL: $option is not offered"; status=1; }
done
((status == 0)) && echo "PASS: completion"
exit $status
