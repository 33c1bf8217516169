#!/usr/bin/env python3
"""Search benchmark: tindrel-list against the one-pass reference lister and
find -printf, run alternately on the same tree in the same run.

usage: bench/walk_bench.py [--build DIR] [--trees DIR] [--runs N] [TREE ...]

TREE is k100 (N=100000 SEED=1) or m1 (N=1000000 SEED=1); both by default.
Trees are made with ../shared/bench/mktree.py under --trees (default
/tmp/tindrel-bench-trees) when missing. Warm cache: one unmeasured run of
each command first. Reports medians of wall time, the ratios to the
reference, the peak resident memory and the bytes per listed record.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SHARED = os.path.normpath(os.path.join(HERE, "..", "..", "shared", "bench"))
SIZES = {"k100": 100000, "m1": 1000000}


def run(cmd, cwd):
    """Runs cmd with output to /dev/null; returns (seconds, peak RSS in KiB).

    The peak comes from GNU time (Debian package "time"): the resource usage
    of a child of this script would also count the script's own memory from
    before the child's exec."""
    with open(os.devnull, "wb") as null, tempfile.NamedTemporaryFile("r") as peak:
        start = time.monotonic()
        proc = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak.name, *cmd], cwd=cwd,
                              stdout=null, stderr=subprocess.PIPE)
        elapsed = time.monotonic() - start
        if proc.returncode != 0:
            sys.exit(f"{cmd[0]} failed: {proc.stderr.decode(errors='replace')}")
        return elapsed, int(peak.read().split()[-1])


def count_lines(cmd, cwd):
    out = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, check=True).stdout
    return out.count(b"\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    ap.add_argument("--trees", default="/tmp/tindrel-bench-trees")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("tree", nargs="*", default=["k100", "m1"])
    args = ap.parse_args()

    lister = os.path.abspath(os.path.join(args.build, "src", "cli", "tindrel-list"))
    if not os.access(lister, os.X_OK):
        sys.exit(f"build tindrel-list first (looked for {lister})")
    os.makedirs(args.trees, exist_ok=True)
    reference = os.path.join(args.trees, "limit-walk")
    if not os.path.exists(reference):
        subprocess.run(["gcc", "-O2", "-o", reference, os.path.join(SHARED, "limit-walk.c")],
                       check=True)

    for name in args.tree:
        root = os.path.join(args.trees, name)
        if not os.path.isdir(root):
            print(f"making {root} ...", flush=True)
            subprocess.run([sys.executable, os.path.join(SHARED, "mktree.py"), root,
                            str(SIZES[name]), "1"], check=True, stdout=subprocess.DEVNULL)
        commands = {
            "grouped": [lister, "."],
            "as-found": [lister, ".", "--strategy", "as-found"],
            "grouped, no sizes": [lister, ".", "--no-sizes"],
            "limit-walk": [reference, "."],
            "find -printf": ["find", ".", "-printf", "%p\t%s\t%TY-%Tm-%Td %TH:%TM\t%y\n"],
        }
        records = count_lines(commands["grouped"], root)
        for cmd in commands.values():  # warm the cache
            run(cmd, root)
        times = {k: [] for k in commands}
        rss = {k: 0 for k in commands}
        for _ in range(args.runs):
            for label, cmd in commands.items():
                seconds, peak = run(cmd, root)
                times[label].append(seconds)
                rss[label] = max(rss[label], peak)
        ref = statistics.median(times["limit-walk"])
        fnd = statistics.median(times["find -printf"])
        print(f"\ntree {name}: {records} records, {args.runs} runs, medians")
        print(f"{'command':20} {'seconds':>8} {'/limit-walk':>12} {'/find':>8} {'peak MiB':>9} {'B/record':>9}")
        for label in commands:
            m = statistics.median(times[label])
            per = rss[label] * 1024 / records
            print(f"{label:20} {m:8.2f} {m / ref:12.2f} {m / fnd:8.2f} {rss[label] / 1024:9.0f} {per:9.0f}")


if __name__ == "__main__":
    main()
