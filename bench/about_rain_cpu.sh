#!/usr/bin/env bash
# bench/about_rain_cpu.sh [SECONDS]: the processor time the about window's
# letter rain costs. Runs the program under Xvfb, opens the about window from
# the Help menu, reads the process's user + system time from /proc over
# SECONDS (default 20), closes the window and reads the idle program over the
# same time. Prints both as per cent of one core.
set -euo pipefail
if [[ -z "${ABOUT_BENCH_IN_XVFB:-}" ]]; then
  exec env ABOUT_BENCH_IN_XVFB=1 xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$@"
fi
secs=${1:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
program=${TINDREL:-$root/build/src/app/tindrel}
work=$(mktemp -d)
pid=""
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/run
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

"$program" >"$work/log" 2>&1 &
pid=$!

# Per cent of one core the program used over $secs seconds.
share() {
  local hz t0 t1
  hz=$(getconf CLK_TCK)
  t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$secs"
  t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  awk -v a="$t0" -v b="$t1" -v s="$secs" -v hz="$hz" 'BEGIN { printf "%.2f", (b - a) / hz / s * 100 }'
}

main=$(timeout 30 xdotool search --sync --name '^Kestrab - Tindrel$' | head -n 1)
sleep 1
xdotool windowfocus --sync "$main" key alt+h
sleep 0.5
xdotool key a
about=$(timeout 30 xdotool search --sync --name '^About Tindrel$' | head -n 1)
sleep 2
open=$(share)
xdotool windowfocus --sync "$about" key Escape
sleep 1
if xdotool search --name '^About Tindrel$' >/dev/null; then
  echo "the about window did not close" >&2
  exit 1
fi
idle=$(share)
echo "about window open: ${open}% of one core; closed: ${idle}% (over ${secs} s each)"
awk -v o="$open" -v i="$idle" 'BEGIN { printf "letter rain: %.2f%% of one core\n", o - i }'
