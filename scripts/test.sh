#!/usr/bin/env bash
# Installs what is needed, builds, and runs the tests.
#   scripts/test.sh          plain build, every test
#   scripts/test.sh asan     AddressSanitizer + UndefinedBehaviorSanitizer, every test
#   scripts/test.sh tsan     ThreadSanitizer, the tests labelled "threaded"
#                            (see tests/tsan.supp)
# Further arguments go to ctest, e.g. scripts/test.sh plain -R search/.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-plain}
# The sanitizer builds use clang (scripts/build.sh).
case "$kind" in
  asan | tsan) bash scripts/install-deps.sh clang ;;
  *) bash scripts/install-deps.sh ;;
esac
shift || true
ctest_args=()
case "$kind" in
  tsan)
    dir=$(BUILD_TARGETS=tindrel_threaded_tests bash scripts/build.sh tsan)
    ctest_args=(-L threaded)
    ;;
  # The plain build makes everything (the window's program and the
  # benchmarks too, warnings checked); the sanitizer build only what the
  # tests run.
  asan) dir=$(BUILD_TARGETS=${BUILD_TARGETS:-tindrel_tests} bash scripts/build.sh asan) ;;
  *) dir=$(bash scripts/build.sh "$kind") ;;
esac
# Locales compiled for the tests are kept for the next program and run
# (tests/support/compiled_locales.h).
export TINDREL_LOCALE_CACHE=${TINDREL_LOCALE_CACHE:-$PWD/build-locales}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$PWD/tests/tsan.supp:halt_on_error=0:second_deadlock_stack=1}
cd "$dir"
ctest --output-on-failure -j "$(nproc)" "${ctest_args[@]}" "$@"
