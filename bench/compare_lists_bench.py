#!/usr/bin/env python3
"""Comparing lists with the lister, against a search of the same tree.

usage: bench/compare_lists_bench.py [--build DIR] [--trees DIR] [--runs N]
                                    [--keep DIR] [TREE ...]

TREE is a folder under --trees (default /tmp/tindrel-bench-trees), m1 by
default (made by bench/walk_bench.py, or by bench/make_tree.py ROOT 1000000
1). Two saved lists are made first: OLD, the list of TREE (tindrel-list TREE
--save OLD), and NEW, OLD with 1 % of its records added, removed or changed
(build/bench/compare_bench --changed OLD NEW). Then three commands run
alternately, in one run, warm (one unmeasured run of each first), output to
/dev/null:

  search         tindrel-list TREE
  compare lists  tindrel-list --compare OLD NEW     (prints about 1 % of the rows)
  compare folder tindrel-list --compare OLD TREE    (the list against a search now)

Reports for each the median wall and processor time and the least processor
time (the steadiest figure on a loaded machine), and their ratios to the
search. Target: comparing two saved lists at most 0.5 times the search (wall).
The lists are written to a temporary folder (or --keep DIR, where they stay).
"""
import argparse
import os
import subprocess
import sys
import tempfile
from alternating_runs import alternate, report_lines, timed

HERE = os.path.dirname(os.path.abspath(__file__))


def changed_lines(cmd):
    """The number of lines cmd prints."""
    out = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True)
    return out.stdout.count(b"\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    ap.add_argument("--trees", default="/tmp/tindrel-bench-trees")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--keep", help="folder that keeps the saved lists")
    ap.add_argument("tree", nargs="*", default=["m1"])
    args = ap.parse_args()

    lister = os.path.abspath(os.path.join(args.build, "src", "cli", "tindrel-list"))
    changer = os.path.abspath(os.path.join(args.build, "bench", "compare_bench"))
    for program in (lister, changer):
        if not os.access(program, os.X_OK):
            sys.exit(f"build {os.path.basename(program)} first (looked for {program})")
    out_dir = args.keep or tempfile.mkdtemp(prefix="tindrel-compare-bench-")
    os.makedirs(out_dir, exist_ok=True)
    for name in args.tree:
        root = os.path.join(args.trees, name)
        if not os.path.isdir(root):
            sys.exit(f"{root} is missing: make it with bench/walk_bench.py {name}")
        older = os.path.join(out_dir, f"{name}-old.tindrel-list")
        newer = os.path.join(out_dir, f"{name}-new.tindrel-list")
        timed([lister, root, "--save", older])
        timed([changer, "--changed", older, newer])
        commands = {
            "search": [lister, root],
            "compare lists": [lister, "--compare", older, newer],
            "compare folder": [lister, "--compare", older, root],
        }
        stats = alternate(commands, args.runs)
        print(f"{name}: median of {args.runs} alternating runs; "
              f"load {os.getloadavg()[0]:.2f}; "
              f"{changed_lines(commands['compare lists'])} lines of changes")
        for line in report_lines(stats, "search"):
            print(line)
        if not args.keep:
            os.remove(older)
            os.remove(newer)
    if not args.keep:
        os.rmdir(out_dir)


if __name__ == "__main__":
    main()
