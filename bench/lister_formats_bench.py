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
import subprocess
import sys
from alternating_runs import alternate, report_lines

HERE = os.path.dirname(os.path.abspath(__file__))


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
        stats = alternate(forms, args.runs)
        print(f"{name}{' (no sizes)' if args.no_sizes else ''}: "
              f"median of {args.runs} alternating runs; load {os.getloadavg()[0]:.2f}")
        for line, cmd in zip(report_lines(stats, "rows"), forms.values()):
            print(f"{line}   {output_bytes(cmd) / 1e6:8.1f} MB out")


if __name__ == "__main__":
    main()
