#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
#   scripts/install-deps.sh           what the build and the tests need
#   scripts/install-deps.sh package   also what building and checking the
#                                     Debian packages needs
#   scripts/install-deps.sh clang     also clang with its sanitizer and libFuzzer
#                                     runtimes (the sanitizer and fuzz builds)
#   scripts/install-deps.sh --list    prints the first list, installs nothing
# Runs apt-get only when something is missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config clang-format
  # the linker of scripts/build.sh
  lld
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6dbus6 qt6-svg-dev
  libglib2.0-dev
  libcurl4-openssl-dev libpcre2-dev libsystemd-dev
  libcpp-httplib-dev libssl-dev openssl
  # the hash of the comparison of two lists; the parser of ncdu's exports
  libxxhash-dev rapidjson-dev
  # the disk tools whose exports the tests open
  ncdu gdu
  python3 util-linux
  # a second reader of the lister's JSON Lines in the tests
  jq
  dbus-daemon
  # workbooks: the writers, and the independent readers of the tests
  libxlsxwriter-dev libgsf-1-dev
  python3-openpyxl python3-xlrd libreoffice-calc-nogui
  # checks of the manual pages, the completion and the desktop metadata
  groff-base bash-completion desktop-file-utils appstream
  # window checks on a real X server: titles, screenshots
  xvfb xdotool x11-utils imagemagick
  # the FUSE file system of the tests that hold a call (fusepy brings libfuse2;
  # fuse3 brings the FUSE mount helper)
  python3-fusepy fuse3
  # locale sources that the date text tests compile with localedef
  locales
  # real time-zone rules for the local time tests
  tzdata
  # saved lists: SQLite, and its own program that the tests read them with
  libsqlite3-dev sqlite3
  # Node.js and npm: DuckDB (the npm package of tests/package.json) reads
  # saved lists in the tests as the README shows
  nodejs npm
)
case "${1:-}" in
  "") ;;
  --list) printf '%s\n' "${packages[@]}"; exit 0 ;;
  package) packages+=(dpkg-dev debhelper devscripts lintian man-db) ;;
  # clang with its sanitizer and libFuzzer runtimes; llvm brings the
  # symbolizer that turns a report's stack into file and line.
  clang) packages+=(clang libclang-rt-14-dev llvm) ;;
  *) echo "usage: $0 [package|clang|--list]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  # A Node.js installed from elsewhere brings its own npm (and conflicts
  # with Debian's).
  [[ $p == npm ]] && command -v npm >/dev/null && continue
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The npm packages of the tests, as tests/package-lock.json fixes them.
tests=$(dirname "$0")/../tests
if [[ ! -e $tests/node_modules/@duckdb/node-api/package.json ||
      $tests/package-lock.json -nt $tests/node_modules/.package-lock.json ]]; then
  npm ci --prefix "$tests" --no-audit --no-fund --loglevel=error
fi
