#!/usr/bin/env bash
# bench/compare_lister.sh BASE NEW TREE...: runs two builds of tindrel-list
# over each TREE with every option set below and compares what they write
# (standard output, standard error, exit status and the exported file) byte
# for byte. Prints one line per difference and a summary; exits 1 on any.
#
# SETS=core limits the sets to the walk's own options (for large trees).
# AS_USER=name runs both listers as that user (e.g. nobody), so that folders
# without permissions are unreadable even when the script runs as root.
# `--awkward DIR` in place of a TREE makes a small tree of awkward cases at
# DIR (an unreadable folder, a link loop, a link to a folder, a dangling
# link, odd bytes in names, empty folders) and compares on it.
set -uo pipefail
if [[ $# -lt 3 ]]; then
    echo "usage: $0 BASE_LISTER NEW_LISTER TREE|--awkward DIR ..." >&2
    exit 2
fi
base=$1
new=$2
shift 2
work=$(mktemp -d)
mkdir -p "$work/base" "$work/new"
chmod 755 "$work"
chmod 1777 "$work/base" "$work/new" # the listers may run as another user
trap 'rm -rf "$work"' EXIT

run_as=()
if [[ -n ${AS_USER:-} ]]; then
    run_as=(setpriv --reuid="$(id -u "$AS_USER")" --regid="$(id -g "$AS_USER")" --clear-groups)
fi

make_awkward() {
    local d=$1
    rm -rf "$d"
    mkdir -p "$d/plain/deep/deeper" "$d/empty" "$d/empty2/inner" "$d/closed/inside"
    echo one >"$d/plain/a.txt"
    echo two >"$d/plain/deep/B.TXT"
    : >"$d/plain/deep/deeper/zero"
    echo hidden >"$d/plain/.hidden"
    echo secret >"$d/closed/inside/s.txt"
    chmod 000 "$d/closed"
    ln -s .. "$d/plain/deep/loop"
    ln -s plain "$d/linkdir"
    ln -s ../empty2 "$d/plain/to-empty2"
    ln -s nowhere "$d/dangling"
    printf 'x' >"$d/$(printf 'bad\xff\xfename')"
    printf 'y' >"$d/$(printf 'tab\tand\nnewline')"
    printf 'z' >"$d/ümlaut €.md"
    mkdir -p "$d/$(printf 'dir\x80odd')"
    echo q >"$d/$(printf 'dir\x80odd')/q.jpg"
}

sets_core=()
for strategy in grouped as-found; do
    for sizes in "" "--no-sizes"; do
        for kind in both files folders; do
            for sub in "" "--no-subfolders"; do
                sets_core+=("--strategy $strategy $sizes --list $kind $sub")
            done
        done
    done
done

sets_more=(
    "--filter *.txt"
    "--filter *.TXT --strategy as-found"
    "--filter a*;*.jpg;*.md"
    "--filter ?.* --no-sizes"
    "--filter [a-c]*"
    "--case-sensitive --filter Pro"
    "--case-sensitive --filter .md"
    "--exclude *.jpg"
    "--exclude *.jpg --exclude [.]* --strategy as-found"
    "--exclude Projects --no-sizes"
    "--max-depth 0"
    "--max-depth 2"
    "--max-depth 2 --strategy as-found --no-sizes"
    "--max-depth 1 --exclude *.pdf --list folders"
    "--json"
    "--json --no-sizes --strategy as-found"
    "--null"
    "--null --list files"
    "--quiet"
)
for column in name date type size length; do
    for dir in asc desc; do
        sets_more+=("--sort $column:$dir")
    done
done
sets_more+=("--sort size --strategy as-found --no-sizes" "--sort length --json")
exports=()
for format in html txt csv xls xlsx; do
    exports+=("--format $format")
    exports+=("--format $format --tree --hide-initial-path")
done
exports+=(
    "--format csv --columns name,size --no-header"
    "--format txt --columns length,type,date --hide-extension"
    "--format html --columns name --sort name:desc --no-sizes"
    "--format xlsx --tree --hide-extension --strategy as-found"
)

compared=0
differ=0

# compare TREE ARGS...: one option set, once on one thread and once on the
# default count.
compare() {
    local tree=$1
    shift
    local threads out
    for threads in "--threads 1" ""; do
        for side in base new; do
            local lister=$base
            [[ $side == new ]] && lister=$new
            out=$work/$side
            rm -f "$out".*
            # shellcheck disable=SC2086
            (cd "$tree" && "${run_as[@]}" "$lister" . "$@" $threads >"$out.stdout" 2>"$out.stderr")
            echo $? >"$out.status"
        done
        local part
        for part in stdout stderr status; do
            if ! cmp -s "$work/base.$part" "$work/new.$part"; then
                echo "DIFFERS ($part): $tree: $* $threads"
                differ=$((differ + 1))
            fi
        done
        compared=$((compared + 1))
    done
}

# compare_export TREE ARGS...: the exported file of both.
compare_export() {
    local tree=$1
    shift
    local side lister
    for side in base new; do
        lister=$base
        [[ $side == new ]] && lister=$new
        # The same file name for both: an export may name its own file.
        rm -f "$work/$side/list"
        # shellcheck disable=SC2086
        (cd "$tree" && "${run_as[@]}" "$lister" . "$@" --export "$work/$side/list" \
            >"$work/$side.stdout" 2>"$work/$side.stderr")
        echo $? >"$work/$side.status"
        if [[ -e $work/$side/list ]]; then
            mv "$work/$side/list" "$work/$side.export"
        else
            echo "no export written" >"$work/$side.export"
        fi
    done
    local part
    for part in export stdout stderr status; do
        if ! cmp -s "$work/base.$part" "$work/new.$part"; then
            echo "DIFFERS ($part): $tree: $* --export"
            differ=$((differ + 1))
        fi
    done
    compared=$((compared + 1))
}

trees=()
while [[ $# -gt 0 ]]; do
    if [[ $1 == --awkward ]]; then
        make_awkward "$2"
        trees+=("$2")
        shift 2
    else
        trees+=("$1")
        shift
    fi
done

for tree in "${trees[@]}"; do
    # Both must list something, or every comparison would be of two failures.
    for lister in "$base" "$new"; do
        if [[ -z $(cd "$tree" && "${run_as[@]}" "$lister" . --no-subfolders 2>/dev/null) ]]; then
            echo "$lister lists nothing in $tree" >&2
            exit 2
        fi
    done
    start=$SECONDS
    before=$compared
    for set in "${sets_core[@]}"; do
        # shellcheck disable=SC2086
        compare "$tree" $set
    done
    if [[ ${SETS:-all} != core ]]; then
        for set in "${sets_more[@]}"; do
            # Word splitting keeps masks apart; no globbing of the masks.
            set -f
            # shellcheck disable=SC2086
            compare "$tree" $set
            set +f
        done
        for set in "${exports[@]}"; do
            set -f
            # shellcheck disable=SC2086
            compare_export "$tree" $set
            set +f
        done
    fi
    echo "$tree: $((compared - before)) runs compared in $((SECONDS - start)) s"
done
echo "compared $compared runs, $differ differences"
[[ $differ -eq 0 ]]
