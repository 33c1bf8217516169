#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test.
#   scripts/test.sh          plain build
#   scripts/test.sh asan     AddressSanitizer + UndefinedBehaviorSanitizer
#   scripts/test.sh tsan     ThreadSanitizer (threaded tests; see tests/tsan.supp)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
kind=${1:-plain}
dir=$(bash scripts/build.sh "$kind")
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$PWD/tests/tsan.supp:halt_on_error=0:second_deadlock_stack=1}
cd "$dir"
ctest --output-on-failure -j "$(nproc)"
