#!/usr/bin/env bash
# check_desktop_metadata.sh DIST_FOLDER DESKTOP_ENTRY
# The desktop entry and the AppStream metadata pass their validators, and the
# metadata launches the entry that is installed.
set -uo pipefail
dist=$1
entry=$2
missing=()
command -v desktop-file-validate >/dev/null || missing+=(desktop-file-utils)
command -v appstreamcli >/dev/null || missing+=(appstream)
if ((${#missing[@]})); then
  echo "SKIP: missing Debian packages: ${missing[*]}"
  exit 77
fi
status=0
desktop-file-validate "$entry" || { echo "FAIL: desktop-file-validate $entry"; status=1; }
shopt -s nullglob
metainfo=("$dist"/*.metainfo.xml)
if ((${#metainfo[@]} != 1)); then
  echo "FAIL: expected one *.metainfo.xml in $dist"
  exit 1
fi
# The vendor's host is a reserved name that never resolves: the addresses
# are checked for their form, not fetched.
appstreamcli validate --no-net --pedantic "${metainfo[0]}" ||
  { echo "FAIL: appstreamcli validate ${metainfo[0]}"; status=1; }
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "${metainfo[0]}")
if [[ $launchable != "$(basename "$entry")" ]]; then
  echo "FAIL: the metadata launches '$launchable', the desktop entry is $(basename "$entry")"
  status=1
fi
id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "${metainfo[0]}")
if [[ $(basename "${metainfo[0]}") != "$id.metainfo.xml" ]]; then
  echo "FAIL: ${metainfo[0]} is not named after its id $id"
  status=1
fi
((status == 0)) && echo "PASS: desktop entry and metadata"
exit $status
