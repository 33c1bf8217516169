#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for a bounded time, as many at
# once as there are cores.
#   scripts/fuzz.sh [seconds per target, default 30] [target names...]
# Each run starts from the committed seeds in fuzz/corpus/<name>/; what it
# discovers goes to build-fuzz/corpus/<name>/, never into the repository. An
# input that breaks an invariant is kept in build-fuzz/findings/ and the
# script fails; replay it with build-fuzz/fuzz/fuzz_<name> <file>.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh clang
seconds=${1:-30}
shift || true
dir=$(bash scripts/build.sh fuzz)
names=("$@")
if ((${#names[@]} == 0)); then
  for seeds in fuzz/corpus/*/; do names+=("$(basename "$seeds")"); done
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$dir/findings"

# Runs one target; leaves its exit status in fuzz-<name>.status.
run_target() {
  local name=$1 status=0
  mkdir -p "$dir/corpus/$name"
  "$dir/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$dir/findings/$name-" \
    "$dir/corpus/$name" "fuzz/corpus/$name" >"$dir/fuzz-$name.log" 2>&1 || status=$?
  echo "$status" >"$dir/fuzz-$name.status"
}

for name in "${names[@]}"; do
  [[ -x $dir/fuzz/fuzz_$name ]] || { echo "fuzz: no target fuzz_$name" >&2; exit 2; }
done
for name in "${names[@]}"; do
  while (($(jobs -rp | wc -l) >= $(nproc))); do wait -n || true; done
  run_target "$name" &
done
wait

failed=()
for name in "${names[@]}"; do
  log="$dir/fuzz-$name.log"
  status=$(cat "$dir/fuzz-$name.status")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if ((status == 0)); then
    echo "fuzz $name: ${runs:-?} executions in ${seconds} s, no finding"
  else
    echo "fuzz $name: FINDING after ${runs:-?} executions (exit $status); log: $log" >&2
    tail -n 60 "$log" >&2
    failed+=("$name")
  fi
done
if ((${#failed[@]})); then
  echo "fuzz: findings in ${failed[*]} (inputs in $dir/findings/)" >&2
  exit 1
fi
