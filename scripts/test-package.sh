#!/usr/bin/env bash
# scripts/test-package.sh: builds the Debian packages (scripts/build-package.sh),
# checks them with lintian and the desktop validators, installs them on this
# machine with apt-get, runs the installed lister (also its workbook exports,
# through the module the programs load) and finds its manual page, then
# purges them and checks that none of their files is left behind.
# Installs and removes system packages: run it as root, on a machine where
# that is wanted (CI, a container).
set -euo pipefail
cd "$(dirname "$0")/.."
if ((EUID != 0)); then
  echo "test-package.sh installs packages: run it as root" >&2
  exit 1
fi
trap 'echo "FAIL: scripts/test-package.sh:$LINENO: $BASH_COMMAND"' ERR
bash scripts/install-deps.sh package
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Every development library the build installs is a build dependency of the
# package, or the package does not build on a clean machine.
build_depends=$(sed -n '/^Build-Depends:/,/^[A-Z][A-Za-z-]*:/p' debian/control | sed '$d')
for dev in $(bash scripts/install-deps.sh --list | grep -E -e '-dev$'); do
  grep -q -E "(^|[ ,])$dev([ ,(]|$)" <<<"$build_depends" || fail "$dev is installed by scripts/install-deps.sh but is no Build-Depends of debian/control"
done

start=$SECONDS
out=$(bash scripts/build-package.sh)
echo "dpkg-buildpackage: $((SECONDS - start)) s"
packages=(tindrel tindrel-cli tindrel-workbooks)
debs=()
for p in "${packages[@]}"; do debs+=("$out/${p}_"*.deb); done
for deb in "${debs[@]}"; do
  [[ -f $deb ]] || { echo "FAIL: no package $deb"; exit 1; }
done

start=$SECONDS
lintian --fail-on error,warning --display-info \
  "$out"/*.changes || fail "lintian"
echo "lintian: $((SECONDS - start)) s"

# The files as the package holds them.
root=$(mktemp -d)
installed_list=$(mktemp)
cleanup() {
  rm -rf "$root" "$installed_list"
  dpkg-query -W "${packages[@]}" >/dev/null 2>&1 &&
    apt-get purge -y -qq "${packages[@]}" >/dev/null 2>&1 || true
}
trap cleanup EXIT
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$root"; done
desktop-file-validate "$root"/usr/share/applications/tindrel.desktop || fail "desktop-file-validate"
appstreamcli validate-tree --no-net --pedantic "$root" || fail "appstreamcli validate-tree"

# Install, use, remove.
for p in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    echo "note: $p was installed before; it is replaced and removed by this check"
  fi
done
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${debs[@]}" ||
  { echo "FAIL: apt-get install"; exit 1; }
dpkg -L "${packages[@]}" | sort -u >"$installed_list"

[[ $(command -v tindrel-list) == /usr/bin/tindrel-list ]] || fail "tindrel-list is not /usr/bin/tindrel-list"
tindrel-list --help >/dev/null || fail "tindrel-list --help"
listed=$(tindrel-list /usr/share/doc/tindrel-cli --no-subfolders) || fail "tindrel-list /usr/share/doc/tindrel-cli"
grep -q $'^/usr/share/doc/tindrel-cli/copyright\t' <<<"$listed" || fail "the installed lister does not list its own copyright file"
module=$(grep -E '/tindrel/tindrel-office\.so$' "$installed_list") || fail "tindrel-workbooks holds no tindrel-office.so"
for program in /usr/bin/tindrel /usr/bin/tindrel-list $module; do
  ! ldd "$program" | grep -q "not found" || fail "$program misses a library: $(ldd "$program" | grep "not found")"
done
# The programs load the workbook libraries only when they write a workbook.
for program in tindrel tindrel-list; do
  needed=$(objdump -p "/usr/bin/$program" | awk '$1 == "NEEDED" {print $2}')
  ! grep -E '^lib(xlsxwriter|gsf-1)\.' <<<"$needed" || fail "$program links the workbook libraries itself"
done
workbooks=$(mktemp -d)
for format in xls xlsx; do
  tindrel-list /usr/share/doc/tindrel-cli --no-subfolders --export "$workbooks/list.$format" ||
    fail "tindrel-list --export list.$format"
done
[[ $(head -c 4 "$workbooks/list.xlsx" | od -An -tx1 | tr -d ' ') == 504b0304 ]] || fail "list.xlsx is no zip archive"
[[ $(head -c 8 "$workbooks/list.xls" | od -An -tx1 | tr -d ' ') == d0cf11e0a1b11ae1 ]] || fail "list.xls is no compound file"
rm -rf "$workbooks"
for page in tindrel-list tindrel; do
  if ! man -w "$page" >/dev/null 2>&1; then
    if grep -rqs 'path-exclude.*/usr/share/man' /etc/dpkg/dpkg.cfg.d/; then
      echo "note: dpkg skips manual pages on this machine (path-exclude in /etc/dpkg/dpkg.cfg.d)"
    fi
    fail "man -w $page"
  fi
done
# The loader finds the completion by the command's name (it returns 124 to
# have bash try again once it has loaded one).
completion=$(bash -c 'source /usr/share/bash-completion/bash_completion
  _completion_loader tindrel-list; complete -p tindrel-list' 2>&1) || true
[[ $completion == *"_tindrel_list tindrel-list"* ]] || fail "bash-completion does not load the completion of tindrel-list: $completion"

DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${packages[@]}" || fail "apt-get purge"
for p in "${packages[@]}"; do
  ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "installed" || fail "$p is still known to dpkg"
done
# What the packages installed is gone; a folder may stay only when another
# package owns it or something else lives in it.
while IFS= read -r path; do
  if [[ -L $path || -f $path ]]; then
    fail "left behind: $path"
  elif [[ -d $path && -z $(ls -A "$path") ]] && ! dpkg -S "$path" >/dev/null 2>&1; then
    fail "left behind: empty folder $path"
  fi
done <"$installed_list"

if ((failures)); then
  echo "package check: $failures failures"
  exit 1
fi
echo "package check: passed ($(wc -l <"$installed_list") installed paths removed cleanly)"
