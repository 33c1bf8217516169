#!/usr/bin/env python3
"""Search benchmark: tindrel-list against the one-pass reference lister and
find -printf, run alternately on the same tree in the same run.

usage: bench/walk_bench.py [--build DIR] [--trees DIR] [--runs N]
                           [--threads N[,N...]] [--cold] [--no-find] [--paired]
                           [--peers] [TREE ...]

TREE is k100 (N=100000 SEED=1) or m1 (N=1000000 SEED=1); both by default.
Trees are made with bench/make_tree.py under --trees (default
/tmp/tindrel-bench-trees) when missing; the reference lister is
bench/reference/limit_walk.c, built with the project (build/bench/limit-walk). tindrel-list runs once per thread
count of --threads (default "1,0": one thread, and the program's default,
shown as "def"). Warm cache: one unmeasured run of each command first.
--cold drops the page cache before every run (needs root: otherwise the
cold runs are skipped with a message). Reports medians of wall time, the
ratios to the reference, the peak resident memory and the bytes per listed
record. --paired runs the reference again just before every other command
and adds the median of those pairs' ratios: on a machine whose speed drifts
between runs (a shared host), it is steadier than the ratio of the medians.
--peers adds the disk-usage tools a user would run instead, where installed
(Debian packages coreutils, ncdu, gdu): du -ab, ncdu's JSON export and gdu
without its interface.
"""
import argparse
import os
import shutil
import shlex
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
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


# The tools a user would pick instead, each walking the whole tree with every
# entry's size: label, command.
PEERS = [
    ("du -ab", ["du", "-ab", "."]),
    ("ncdu -o", ["ncdu", "-0", "-o", "-", "."]),
    ("gdu -n", ["gdu", "--non-interactive", "--no-progress", "--no-color", "."]),
]


def drop_caches():
    """Empties the page cache, dentries and inodes: the next run reads the disk."""
    subprocess.run(["sync"], check=True)
    with open("/proc/sys/vm/drop_caches", "w") as f:
        f.write("3\n")


def count_lines(cmd, cwd):
    out = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, check=True).stdout
    return out.count(b"\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    ap.add_argument("--trees", default="/tmp/tindrel-bench-trees")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--threads", default="1,0",
                    help="thread counts of tindrel-list, comma-separated (0: its default)")
    ap.add_argument("--cold", action="store_true", help="drop the page cache before each run")
    ap.add_argument("--no-find", action="store_true", help="leave out find -printf")
    ap.add_argument("--paired", action="store_true",
                    help="time the reference just before each other command as well")
    ap.add_argument("--peers", action="store_true",
                    help="also time du -ab, ncdu's export and gdu (where installed)")
    ap.add_argument("--with", dest="variants", action="append", default=[], metavar="ARGS",
                    help="also run the grouped search with these lister options, e.g."
                         " --with '--check windows' (repeatable)")
    ap.add_argument("tree", nargs="*", default=["k100", "m1"])
    args = ap.parse_args()
    if args.cold and os.geteuid() != 0:
        print("cold runs skipped: dropping the page cache needs root")
        return
    thread_counts = [int(t) for t in args.threads.split(",")]

    lister = os.path.abspath(os.path.join(args.build, "src", "cli", "tindrel-list"))
    if not os.access(lister, os.X_OK):
        sys.exit(f"build tindrel-list first (looked for {lister})")
    reference = os.path.abspath(os.path.join(args.build, "bench", "limit-walk"))
    if not os.access(reference, os.X_OK):
        sys.exit(f"build limit-walk first (looked for {reference})")
    os.makedirs(args.trees, exist_ok=True)

    for name in args.tree:
        root = os.path.join(args.trees, name)
        if not os.path.isdir(root):
            print(f"making {root} ...", flush=True)
            subprocess.run([sys.executable, os.path.join(HERE, "make_tree.py"), root,
                            str(SIZES[name]), "1"], check=True, stdout=subprocess.DEVNULL)
        commands = {}
        for t in thread_counts:
            tag = f"t={t}" if t > 0 else "t=def"
            extra = ["--threads", str(t)] if t > 0 else []
            commands[f"grouped {tag}"] = [lister, ".", *extra]
            commands[f"as-found {tag}"] = [lister, ".", "--strategy", "as-found", *extra]
            commands[f"no sizes {tag}"] = [lister, ".", "--no-sizes", *extra]
            for variant in args.variants:
                commands[f"grouped {tag} {variant}"] = [lister, ".", *extra, *shlex.split(variant)]
        commands["limit-walk"] = [reference, "."]
        if not args.no_find:
            commands["find -printf"] = ["find", ".", "-printf",
                                        "%p\t%s\t%TY-%Tm-%Td %TH:%TM\t%y\n"]
        if args.peers:
            for label, cmd in PEERS:
                if shutil.which(cmd[0]):
                    commands[label] = cmd
                else:
                    print(f"{label} skipped: {cmd[0]} is not installed")
        records = count_lines(next(iter(commands.values())), root)
        if not args.cold:
            for cmd in commands.values():  # warm the cache
                run(cmd, root)
        times = {k: [] for k in commands}
        pairs = {k: [] for k in commands}
        rss = {k: 0 for k in commands}
        for _ in range(args.runs):
            for label, cmd in commands.items():
                before = None
                if args.paired and label != "limit-walk":
                    if args.cold:
                        drop_caches()
                    before, _ = run(commands["limit-walk"], root)
                if args.cold:
                    drop_caches()
                seconds, peak = run(cmd, root)
                if before:
                    pairs[label].append(seconds / before)
                times[label].append(seconds)
                rss[label] = max(rss[label], peak)
        ref = statistics.median(times["limit-walk"])
        fnd = statistics.median(times["find -printf"]) if not args.no_find else None
        cache = "cold" if args.cold else "warm"
        print(f"\ntree {name}: {records} records, {cache}, {args.runs} runs, medians"
              f" (t=def: {os.cpu_count()} cores)")
        paired = f" {'paired':>7}" if args.paired else ""
        width = max(20, *(len(label) for label in commands))
        print(f"{'command':{width}} {'seconds':>8} {'/limit-walk':>12} {'/find':>8} {'peak MiB':>9} {'B/record':>9}"
              + paired)
        for label in commands:
            m = statistics.median(times[label])
            per = rss[label] * 1024 / records
            vs_find = f"{m / fnd:8.2f}" if fnd else f"{'-':>8}"
            pair = ""
            if args.paired:
                pair = f" {statistics.median(pairs[label]):7.2f}" if pairs[label] else f" {'-':>7}"
            print(f"{label:{width}} {m:8.2f} {m / ref:12.2f} {vs_find} {rss[label] / 1024:9.0f} {per:9.0f}"
                  + pair)


if __name__ == "__main__":
    main()
