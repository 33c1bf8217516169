#!/usr/bin/env bash
# record_lister_runs.sh TINDREL_LIST > RECORD
# Runs the lister on a small fixed tree with a table of command lines, good
# and bad, and prints for each its exit status, standard output, standard
# error and the files it wrote. Two builds whose records are equal behave
# the same on these command lines: record the lister before a change of its
# command line and after, and compare (cmp old.txt new.txt).
set -euo pipefail
lister=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=UTC

# The tree: files and folders with fixed times, a name that is not UTF-8,
# a link, an empty folder and a folder whose name begins with "-".
t=$work/t
mkdir -p "$t/sub/deeper" "$t/Docs" "$t/empty" "$t/-dash"
printf 'hello\n' >"$t/a.txt"
printf '%0100d' 0 >"$t/B.TXT"
printf '%01234d' 0 >"$t/sub/big.bin"
printf 'x' >"$t/sub/deeper/k"
printf 'yy' >"$t/Docs/report.csv"
printf 'z' >"$t/-dash/inner"
printf 'n' >"$t/$(printf 'bad\377name')"
ln -s a.txt "$t/link"
find "$t" -depth -exec touch -h -d '2024-03-14 14:05:00 UTC' {} +
touch -d '2023-01-02 03:04:00 UTC' "$t/B.TXT"

# One command line per row, in shell words; run in an empty folder beside
# the tree, which it calls ../t.
vectors=(
  ''
  '../t'
  '../t --list both' '../t --list files' '../t --list folders'
  '../t --filter "*.txt"' '../t --filter ""' "../t --filter 'a*;b*'"
  '../t --filter A --case-sensitive' '../t --case-sensitive --filter B.'
  '../t --no-subfolders' '../t --no-sizes' '../t --no-subfolders --no-sizes'
  '../t --strategy grouped' '../t --strategy as-found'
  '../t --exclude sub' "../t --exclude sub --exclude '*.txt'" "../t --exclude '-*'"
  '../t --max-depth 0' '../t --max-depth 1' '../t --max-depth 2147483647' '../t --max-depth 007'
  '../t --count-links-once' '../t --disk-usage --json' '../t --disk-usage --export out.csv'
  '../t --json' '../t --json --json' '../t --null' '../t -0' '../t --null -0'
  '../t --quiet' '../t --threads 1' '../t --threads 256'
  '../t --sort name' '../t --sort name:asc' '../t --sort size:desc' '../t --sort date'
  '../t --sort type:desc' '../t --sort length' '../t --sort size --sort name:desc'
  '../t --sort size --json' '../t --sort name -0'
  '../t --export out.html' '../t --export out.htm' '../t --export out.txt' '../t --export out.csv'
  '../t --export out.xlsx' '../t --export out.xls' '../t --export OUT.CSV'
  '../t --export out --format csv' '../t --export out.csv --format txt'
  '../t --export out.xlsx --format xlsx' '../t --export out.xls --format xls'
  '../t --export out.csv --columns name,size --no-header --tree --hide-initial-path --hide-extension --sort size:desc'
  '../t --export out.csv --columns "name, date ,type,size,length"' '../t --export out.csv --columns ""'
  '../t --export out.csv --columns size --columns name'
  '--export out.csv ../t' '../t/ --export out.html' '../t// --export out.txt --tree'
  '../t --export out.txt --no-subfolders --list files --filter "*.txt" --sort name:desc'
  '-- ../t' '../t --' '-- ../t/-dash' '--list files -- ../t/-dash' '-- -h' '-- --export'
  '-h' '--help' '../t --help' '--help --bogus' '--bogus --help' '--format pdf --help'
  '--list bad --help' '-- --help' '-h ../t ../t'
  '--bogus' '../t --sizes' '-x' '-0h' '-hq' '../t ../t' '-- ../t ../t' '../t -- ../t'
  '-' '../t -' '--list' '../t --list' '../t --list bad' '../t --list ""' '../t --list Files'
  '../t --filter' '../t --strategy' '../t --strategy x' '../t --exclude' "../t --exclude '[abc'"
  "../t --exclude 'x;y'" '../t --max-depth' '../t --max-depth -1' '../t --max-depth x'
  '../t --max-depth 2147483648' '../t --max-depth ""' '../t --max-depth 99999999999999999999'
  '../t --threads' '../t --threads 0' '../t --threads 257' '../t --threads 1x' '../t --threads " 4"'
  '../t --json --null' '../t -0 --json' '../t --json --export out.html' '../t --export out.html -0'
  '../t --export' '../t --export ""' '../t --format' '../t --format pdf' '../t --format HTML'
  '../t --columns' '../t --columns bad' '../t --columns name,,size' '../t --sort' '../t --sort bad'
  '../t --sort name:up' '../t --sort :desc' '../t --sort NAME' '../t --sort name:desc:desc'
  '../t --format html' '../t --no-header' '../t --tree' '../t --hide-initial-path'
  '../t --hide-extension' '../t --columns name' '../t --export out.pdf' '../t --export out'
  '../t --export dir.v/out' '../t --export out.xlsx --format xls' '../t --export out.xls --format xlsx'
  '../t --export out.XLSX --format xlsx' '../t --export no/such/dir/out.csv'
  '../t --filter "x;[abc"' '../t --filter "[" --list files'
  'nosuch' 'nosuch --export out.csv' "$(printf "'../t/bad\377name'")" "$(printf "'no\377such'")"
  '../t --filter --tree' '../t --filter --export out.html' '--export --list ../t'
  '../t --threads 0 --format foo' '../t --filter --' '../t --filter -- --json' '../t --sort --'
  '--bogus --format foo' '../t ../t --columns x' '--help --export' '../t --export --help'
  '../t --json --json --null --export x' '../t --exclude "[" --threads 0' '../t --filter --quiet'
  '"" ../t' '../t ""' '""' '--export out.csv -- ../t' '../t -- --export out.csv'
  '-0 ../t --quiet --threads 2 --no-sizes --max-depth 1 --exclude deeper --list files'
  '../t --json --strategy as-found --sort length:desc --filter "*" --case-sensitive'
  '../t --min-size 1K' '../t --max-size 100 --list files' '../t --min-size 5 --max-size 1k'
  '../t --min-size 0 --no-sizes' '../t --newer 2024-03-01' "../t --older '2024-03-14 14:05'"
  '../t --newer 2023-01-02T03:04 --older 2023-01-02T03:04:01' '../t --newer 100000 --list files'
  '../t --check windows' '../t --check macos --json' '../t --check onedrive --target-folder Documents/Backup'
  '../t --check windows --export out.csv' '../t --check windows --export out.txt --columns name,problem --tree'
  '../t --check windows --export out.xlsx' '../t --check WINDOWS -0'
  '../t --min-size -1' '../t --min-size 1.5M' '../t --max-size 1 --min-size 2' '../t --max-size 8388608T'
  '../t --newer 2025-02-30' '../t --newer yesterday' "../t --older '2024-01-01 24:00'" '../t --newer 0 --older 1'
  '../t --check linux' '../t --target-folder x' '../t --check windows --target-folder ""'
  '../t --export out.csv --columns name,problem' '../t --check windows --sort problem' '../t --check'
)

# Each command line under the C locale and under a German one, whose
# dates, digit grouping and list separator differ.
export LOCPATH=$work/locales
mkdir "$LOCPATH"
locales=(C.UTF-8)
if localedef -i de_DE -f UTF-8 "$LOCPATH/de_DE.UTF-8" 2>/dev/null || [[ -e $LOCPATH/de_DE.UTF-8/LC_TIME ]]; then
  locales+=(de_DE.UTF-8)
fi

for locale in "${locales[@]}"; do
  export LC_ALL=$locale
  printf '## %s\n' "$locale"
  for v in "${vectors[@]}"; do
    eval "args=($v)"
    rm -rf "$work/w"
    mkdir "$work/w"
    status=0
    (cd "$work/w" && "$lister" "${args[@]}" </dev/null >"$work/out" 2>"$work/err") || status=$?
    printf '### %s\nexit %d\n--- stdout\n' "$v" "$status"
    cat -v "$work/out"
    printf '\n--- stderr\n'
    cat -v "$work/err"
    for f in "$work"/w/*; do
      [[ -e $f ]] || continue
      printf '\n--- file %s\n' "${f##*/}"
      case $f in
        *.xlsx | *.XLSX) # the archive's times differ from run to run; the sheets do not
          for part in $(unzip -Z1 "$f" | grep '^xl/' | sort); do
            printf '%s ' "$part"
            unzip -p "$f" "$part" | sha256sum
          done ;;
        *) cat -v "$f" ;;
      esac
    done
    printf '\n'
  done
done
printf '%d command lines under %s\n' "${#vectors[@]}" "${locales[*]}"
