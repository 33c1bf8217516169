#!/usr/bin/env bash
# check_versions.sh VERSION SOURCE_FOLDER
# The version of the build (major.minor.patch) is the one that the Debian
# changelog, the newest AppStream release and the manual pages carry.
set -uo pipefail
version=$1
src=$2
status=0
changelog=$(sed -n '1s/^[^ ]* (\([^)]*\)).*/\1/p' "$src/debian/changelog")
[[ $changelog == "$version" ]] || { echo "FAIL: debian/changelog is at $changelog, the build at $version"; status=1; }
release=$(grep -o -m 1 '<release version="[^"]*"' "$src"/dist/*.metainfo.xml | sed 's/.*version="\([^"]*\)"/\1/')
[[ $release == "$version" ]] || { echo "FAIL: the newest AppStream release is $release, the build is $version"; status=1; }
for page in "$src"/dist/man/*.1; do
  grep -q "^\.TH .* \"Tindrel $version\"" "$page" || { echo "FAIL: $(basename "$page") does not name Tindrel $version in .TH"; status=1; }
done
((status == 0)) && echo "PASS: version $version everywhere"
exit $status
