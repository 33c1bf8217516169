#!/usr/bin/env bash
# check_layers.sh <src folder> <layer>... [-- <program>:<layer>...]
# Checks that no include of src/ reaches up the layer order. The layers are
# folders of src/, given from the bottom up (src/CMakeLists.txt states the
# order); a file may include headers of its own layer and of the layers below
# it. A program's folder (the command-line lister) sits on the layer named
# after it: its files may include that layer and the ones below, and no
# other folder may include the program's files. Every folder of src/ must
# have its place, so that a new folder is put in the order and checked.
set -euo pipefail
src=${1:?usage: check_layers.sh <src folder> <layer>... [-- <program>:<layer>...]}
shift
declare -A rank=() program=()
order=()
while (($#)) && [[ $1 != -- ]]; do
  rank[$1]=${#order[@]}
  order+=("$1")
  shift
done
if (($#)); then shift; fi
for entry in "$@"; do
  folder=${entry%%:*} base=${entry#*:}
  if [[ -z ${rank[$base]+set} ]]; then
    echo "check_layers: program $folder sits on $base, which is not a layer" >&2
    exit 2
  fi
  program[$folder]=${rank[$base]}
done
((${#order[@]})) || { echo "check_layers: no layers given" >&2; exit 2; }

# Sets owner to the layer or program folder that holds the path (relative to
# src/, a folder), the longest that matches; empty when there is none.
find_owner() {
  local path=$1
  owner=
  while [[ -n $path && $path != . ]]; do
    if [[ -n ${rank[$path]+set} || -n ${program[$path]+set} ]]; then
      owner=$path
      return
    fi
    [[ $path == */* ]] || return 0
    path=${path%/*}
  done
}

failures=0
cd "$src"
# Every folder that holds sources has its place.
while IFS= read -r folder; do
  folder=${folder#./}
  find_owner "$folder"
  if [[ -z $owner ]]; then
    echo "src/$folder: has no place in the layer order (src/CMakeLists.txt)"
    failures=$((failures + 1))
  fi
done < <(find . -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.h.in' \) -printf '%h\n' | sort -u)

# Every include of a header in a folder (one beside the file or a generated
# one has no folder in its name).
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+/[^"]+"'
while IFS= read -r match; do
  file=${match%%:*}
  rest=${match#*:}
  line_no=${rest%%:*}
  [[ $rest =~ \"([^\"]+)\" ]] || continue
  included=${BASH_REMATCH[1]}
  file=${file#./}
  find_owner "${file%/*}"
  [[ -n $owner ]] || continue # reported above
  from=$owner
  if [[ -n ${program[$from]+set} ]]; then
    from_rank=${program[$from]}
  else
    from_rank=${rank[$from]}
  fi
  find_owner "${included%/*}"
  if [[ -z $owner ]]; then
    if [[ -e $included ]]; then
      echo "src/$file:$line_no: includes $included, whose folder has no place in the layer order"
      failures=$((failures + 1))
    fi
    continue
  fi
  [[ $owner == "$from" ]] && continue
  if [[ -n ${program[$owner]+set} ]]; then
    echo "src/$file:$line_no: $from includes $included of the program $owner"
    failures=$((failures + 1))
  elif ((rank[$owner] > from_rank)); then
    echo "src/$file:$line_no: $from includes $included of the higher layer $owner"
    failures=$((failures + 1))
  fi
done < <(grep -rnE --include='*.cpp' --include='*.h' --include='*.h.in' "$pattern" . | sort)

if ((failures)); then
  echo "check_layers: $failures include(s) against the layer order (bottom up: ${order[*]})" >&2
  exit 1
fi
