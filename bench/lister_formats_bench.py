#!/usr/bin/env python3
"""Output forms of the lister: tindrel-list --json and -0 against its plain
rows, run alternately on the same tree in the same run.

usage: bench/lister_formats_bench.py [--build DIR] [--trees DIR] [--runs N]
                                     [--no-sizes] [TREE ...]

TREE is a folder under --trees (default /tmp/tindrel-bench-trees), m1 by
default (made by bench/walk_bench.py). Output goes to /dev/null. Warm cache:
one unmeasured run of each form first. Reports the median wall and processor
time of each form and its least processor time (the steadiest figure on a
loaded machine), their ratios to the plain rows and the output size of one
run.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def timed(cmd):
    """Runs cmd with output to /dev/null; returns (wall seconds, CPU seconds).

    The processor time (user and system) of the lister alone varies less
    than the wall time on a machine that others load."""
    with open(os.devnull, "wb") as null:
        start = time.monotonic()
        proc = subprocess.Popen(cmd, stdout=null, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(proc.pid, 0)
        elapsed = time.monotonic() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit(f"{' '.join(cmd)} failed ({proc.returncode})")
    return elapsed, usage.ru_utime + usage.ru_stime


def output_bytes(cmd):
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE)
    total = 0
    while chunk := proc.stdout.read(1 << 20):
        total += len(chunk)
    proc.wait()
    return total


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    ap.add_argument("--trees", default="/tmp/tindrel-bench-trees")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--no-sizes", action="store_true", help="list without folder sizes")
    ap.add_argument("tree", nargs="*", default=["m1"])
    args = ap.parse_args()

    lister = os.path.abspath(os.path.join(args.build, "src", "cli", "tindrel-list"))
    if not os.access(lister, os.X_OK):
        sys.exit(f"build tindrel-list first (looked for {lister})")
    extra = ["--no-sizes"] if args.no_sizes else []
    for name in args.tree:
        root = os.path.join(args.trees, name)
        if not os.path.isdir(root):
            sys.exit(f"{root} is missing: make it with bench/walk_bench.py {name}")
        forms = {
            "rows": [lister, root, *extra],
            "--json": [lister, root, "--json", *extra],
            "-0": [lister, root, "-0", *extra],
        }
        for cmd in forms.values():  # warm the cache
            timed(cmd)
        times = {k: [] for k in forms}
        for _ in range(args.runs):
            for k, cmd in forms.items():
                times[k].append(timed(cmd))
        print(f"{name}{' (no sizes)' if args.no_sizes else ''}: "
              f"median of {args.runs} alternating runs; load {os.getloadavg()[0]:.2f}")
        wall = {k: statistics.median(t[0] for t in v) for k, v in times.items()}
        cpu = {k: statistics.median(t[1] for t in v) for k, v in times.items()}
        least = {k: min(t[1] for t in v) for k, v in times.items()}
        for k, cmd in forms.items():
            print(f"  {k:8} wall {wall[k]:7.3f} s {wall[k] / wall['rows']:5.2f} x rows   "
                  f"cpu {cpu[k]:7.3f} s {cpu[k] / cpu['rows']:5.2f} x rows   "
                  f"least cpu {least[k]:7.3f} s {least[k] / least['rows']:5.2f} x rows   "
                  f"{output_bytes(cmd) / 1e6:8.1f} MB out")


if __name__ == "__main__":
    main()
