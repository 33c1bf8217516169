#!/usr/bin/env bash
# Installs what is needed, builds, and starts Tindrel.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
dir=$(bash scripts/build.sh plain)
if [ -x "$dir/src/app/tindrel" ]; then
  exec "$dir/src/app/tindrel"
fi
exec "$dir/src/cli/tindrel-list" .
