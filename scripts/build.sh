#!/usr/bin/env bash
# scripts/build.sh [plain|asan|tsan|fuzz] [cmake args...]: configures and
# builds into build/, build-asan/, build-tsan/ or build-fuzz/ and prints the
# folder. BUILD_TARGETS (blank-separated) limits the build to those targets;
# the fuzz build makes only the fuzz targets. The sanitizer and fuzz builds
# use clang, the plain build g++. TINDREL_WERROR=ON turns warnings into
# errors, TINDREL_DEBUG_LINES=ON keeps only line tables as debug information
# (CI sets both).
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-plain}
shift || true
targets=${BUILD_TARGETS:-}
clang=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
case "$kind" in
  plain) dir=build; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  # The sanitizer builds use clang: it compiles them in a third of the
  # processor time of g++, which the plain build keeps (warnings of both).
  asan) dir=build-asan; flags=(-DCMAKE_BUILD_TYPE=Debug -DTINDREL_ASAN=ON "${clang[@]}") ;;
  tsan) dir=build-tsan; flags=(-DCMAKE_BUILD_TYPE=Debug -DTINDREL_TSAN=ON "${clang[@]}") ;;
  fuzz)
    dir=build-fuzz
    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINDREL_FUZZ=ON -DTINDREL_GUI=OFF -DTINDREL_TESTS=OFF -DTINDREL_BENCH=OFF
           "${clang[@]}")
    targets=${targets:-fuzz_targets}
    ;;
  *) echo "usage: $0 [plain|asan|tsan|fuzz]" >&2; exit 2 ;;
esac
if [[ -n ${TINDREL_WERROR:-} ]]; then flags+=(-DTINDREL_WERROR="$TINDREL_WERROR"); fi
flags+=(-DTINDREL_DEBUG_LINES="${TINDREL_DEBUG_LINES:-OFF}")
# lld links in a third of the processor time of the default linker
# (scripts/install-deps.sh installs it).
if command -v ld.lld >/dev/null; then flags+=(-DTINDREL_LINKER=lld); else flags+=(-DTINDREL_LINKER=); fi
# ccache caches the sources that read precompiled headers (see
# precompiled/) only with this sloppiness; without it they are compiled
# uncached.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:+$CCACHE_SLOPPINESS,}pch_defines,time_macros"
cmake -S . -B "$dir" -G Ninja "${flags[@]}" "$@" >&2
target_args=()
for t in $targets; do target_args+=(--target "$t"); done
cmake --build "$dir" -j "$(nproc)" "${target_args[@]}" >&2
echo "$dir"
