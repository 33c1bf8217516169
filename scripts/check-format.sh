#!/usr/bin/env bash
# Fails when a C++ file that git tracks differs from what clang-format and
# the repository's .clang-format make of it. Fix with
#   clang-format -i $(git ls-files '*.cpp' '*.h')
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run -Werror "${files[@]}"
echo "format: ${#files[@]} files checked"
