#!/usr/bin/env python3
"""Saved lists: what --save adds to a search, how long --open takes to print
a saved list against a search of the same tree, and the size of the file.

usage: bench/saved_list_bench.py [--build DIR] [--trees DIR] [--runs N]
                                 [--strategy grouped|as-found] [--keep DIR]
                                 [TREE ...]

TREE is a folder under --trees (default /tmp/tindrel-bench-trees), m1 by
default (made by bench/walk_bench.py, or by bench/make_tree.py ROOT 1000000
1). Three commands run alternately, in one run, warm (one unmeasured run of
each first), output to /dev/null:

  search   tindrel-list TREE
  save     tindrel-list TREE --save FILE       (prints nothing)
  open     tindrel-list --open FILE            (prints every row)

Reports for each the median wall and processor time and the least processor
time (the steadiest figure on a loaded machine), their ratios to the search,
and the file's bytes per record. Targets: save at most 1.25 times the
search, open at most 0.5 times, at most 50 bytes per record. The saved list
is written to a temporary folder (or --keep DIR, where it stays).
"""
import argparse
import os
import sqlite3
import sys
import tempfile
from alternating_runs import alternate, report_lines

HERE = os.path.dirname(os.path.abspath(__file__))


def record_count(path):
    """The count the saved list states, read as any SQLite reader would."""
    uri = "file:" + path + "?mode=ro&immutable=1"
    with sqlite3.connect(uri, uri=True) as db:
        return db.execute("SELECT record_count FROM info").fetchone()[0]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    ap.add_argument("--trees", default="/tmp/tindrel-bench-trees")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--strategy", default="grouped", choices=["grouped", "as-found"])
    ap.add_argument("--keep", help="folder that keeps the saved lists")
    ap.add_argument("tree", nargs="*", default=["m1"])
    args = ap.parse_args()

    lister = os.path.abspath(os.path.join(args.build, "src", "cli", "tindrel-list"))
    if not os.access(lister, os.X_OK):
        sys.exit(f"build tindrel-list first (looked for {lister})")
    out_dir = args.keep or tempfile.mkdtemp(prefix="tindrel-saved-list-bench-")
    os.makedirs(out_dir, exist_ok=True)
    for name in args.tree:
        root = os.path.join(args.trees, name)
        if not os.path.isdir(root):
            sys.exit(f"{root} is missing: make it with bench/walk_bench.py {name}")
        saved = os.path.join(out_dir, f"{name}-{args.strategy}.tindrel-list")
        strategy = ["--strategy", args.strategy]
        commands = {
            "search": [lister, root, *strategy],
            "save": [lister, root, *strategy, "--save", saved],
            "open": [lister, "--open", saved],
        }
        stats = alternate(commands, args.runs)  # its first save makes the file
        size = os.path.getsize(saved)
        records = record_count(saved)
        print(f"{name} ({args.strategy}): median of {args.runs} alternating runs; "
              f"load {os.getloadavg()[0]:.2f}")
        for line in report_lines(stats, "search"):
            print(line)
        print(f"  file    {size / 1e6:.1f} MB, {records} records, "
              f"{size / max(records, 1):.1f} bytes per record")
        if not args.keep:
            os.remove(saved)
    if not args.keep:
        os.rmdir(out_dir)


if __name__ == "__main__":
    main()
