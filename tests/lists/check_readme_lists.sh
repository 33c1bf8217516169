#!/usr/bin/env bash
# check_readme_lists.sh README TINDREL_LIST NODE_MODULES
# Runs the commands of the README's "Many machines" section on two saved
# lists of small trees and checks what they print. The commands are taken
# from the README itself (the fenced block after each line
# "<!-- many-machines test: NAME -->"), so the two cannot drift apart.
# NODE_MODULES holds the npm packages of tests/package.json (npm ci, which
# scripts/install-deps.sh runs). Exit code 77: a tool is missing.
set -euo pipefail
readme=$1
lister=$(realpath "$2")
modules=$3
command -v sqlite3 >/dev/null || { echo "SKIP: sqlite3 is missing (Debian package sqlite3)"; exit 77; }
command -v node >/dev/null || { echo "SKIP: node is missing (Debian package nodejs)"; exit 77; }
if [[ ! -e $modules/@duckdb/node-api/package.json ]]; then
  echo "SKIP: $modules lacks @duckdb/node-api (scripts/install-deps.sh runs npm ci in tests/)"
  exit 77
fi

# The README's block called $1.
block() {
  awk -v marker="<!-- many-machines test: $1 -->" '
    $0 == marker { wanted = 1; next }
    wanted && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$readme"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/trees/node1/sub" "$work/trees/node2/d"
ln -s "$lister" "$work/bin/tindrel-list"
ln -s "$(realpath "$modules")" "$work/node_modules"
# Two trees: their files, sizes and one name that is not UTF-8.
head -c 100 /dev/zero >"$work/trees/node1/a.txt"
head -c 300 /dev/zero >"$work/trees/node1/sub/b.bin"
head -c 50 /dev/zero >"$work/trees/node1/odd $(printf '\377').txt"
head -c 1000 /dev/zero >"$work/trees/node2/c.dat"
head -c 20 /dev/zero >"$work/trees/node2/d/e.log"
for node in node1 node2; do
  "$lister" "$work/trees/$node" --save "$work/$node.tindrel-list"
done

status=0
# Runs the README's block $1 in the folder of the lists (as bash, or given
# as a file $3 to the command of block $2) and compares its output with $4.
check() {
  local name=$1 expected=$2 got
  got=$(cd "$work" && PATH="$work/bin:$PATH" bash -euo pipefail -c "$(block "$name")" 2>&1) || {
    echo "FAIL: the README's '$name' failed:"
    echo "$got"
    status=1
    return
  }
  if [[ $got != "$expected" ]]; then
    echo "FAIL: the README's '$name' printed"
    echo "$got"
    echo "instead of"
    echo "$expected"
    status=1
  fi
}

script=$(block "sqlite3 per list")
[[ -n $script ]] || { echo "FAIL: README.md has no block 'sqlite3 per list'"; exit 1; }
host=$(uname -n)
check "sqlite3 per list" "host | folder | files | bytes
$host | $work/trees/node1 | 3 | 450
$host | $work/trees/node2 | 2 | 1020"
check "sqlite3 largest" "1000 | $work/trees/node2/c.dat
300 | $work/trees/node1/sub/b.bin
100 | $work/trees/node1/a.txt"
block "lists.mjs" >"$work/lists.mjs"
check "json lines" "node1.jsonl	3	450
node2.jsonl	2	1020"

((status == 0)) && echo "PASS: the README's commands on two saved lists"
exit $status
