#!/usr/bin/env bash
# scripts/build-package.sh: builds the Debian packages tindrel, tindrel-cli and
# tindrel-workbooks with dpkg-buildpackage from a copy of the working tree
# (tracked and new files as they are now, nothing ignored) and leaves the
# .deb, .changes and .buildinfo files in build-deb/. Prints that folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh package >&2
out=$PWD/build-deb
version=$(dpkg-parsechangelog -S Version)
tree=$out/tindrel-$version
rm -rf "$out"
mkdir -p "$tree"
# The copy sits at a fixed path so that a compiler cache finds its objects
# again; build folders of the working tree are left out.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [[ -e $f || -L $f ]] && printf '%s\0' "$f"; done |
    tar --null -T - -cf - | tar -xf - -C "$tree"
else
  tar --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$tree"
fi
# With TINDREL_DEBUG_LINES=ON (CI) the objects carry line tables only (-g1),
# as in scripts/build.sh: the same packages in a fifth less compile time.
if [[ ${TINDREL_DEBUG_LINES:-OFF} == ON ]]; then
  export DEB_CFLAGS_APPEND="${DEB_CFLAGS_APPEND:+$DEB_CFLAGS_APPEND }-g1"
  export DEB_CXXFLAGS_APPEND="${DEB_CXXFLAGS_APPEND:+$DEB_CXXFLAGS_APPEND }-g1"
fi
(cd "$tree" && dpkg-buildpackage -b -us -uc -j"$(nproc)") >&2
rm -rf "$tree"
echo "$out"
