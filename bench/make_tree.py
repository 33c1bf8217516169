#!/usr/bin/env python3
"""Makes the benchmark trees: a deterministic, realistic folder tree.

usage: bench/make_tree.py ROOT N SEED [--max-depth D] [--stats-only]

Creates ROOT (which must not exist) with about N entries below it (files,
folders and symbolic links; ROOT itself not counted):
  - depths 1 to D (default 12), a heavy-tailed fan-out, a few deep chains and
    a few big flat folders;
  - files of 0 B to 400 KiB made with ftruncate (sparse: almost no disk use);
  - names with blanks, several dots, Latin-1, CJK, Cyrillic and emoji,
    hidden (dot) files and folders, some long names;
  - empty folders; symbolic links to files, to folders, dangling ones, a
    self loop and one loop back up to ROOT;
  - modification times clustered per folder, many equal to the second.
The same N, SEED and D give the same names, sizes and times on every run and
every machine (Python's own random number generator, drawn in a fixed
order). The benchmark trees are N=100000 SEED=1 and N=1000000 SEED=1.
Prints a one-line JSON summary at the end. --stats-only writes nothing and
prints only the summary.
"""
import argparse
import json
import math
import os
import random
import sys
import time

FILE_WORDS = ["report", "IMG_", "data", "notes", "Übersicht", "café menu",
              "日本語ファイル", "résumé", "Проект", "naïve", "song 🎵", "file  with  spaces",
              "v1.2.3", "archive", "backup copy", "index", "main", "test", "README",
              "Screenshot 2021-03-04 at 10.11.12", "invoice", "draft (final)",
              "photo", "track", "module", "config", "Straße", "ĳssel", "x", "a.b.c"]
EXTENSIONS = [".txt", ".jpg", ".pdf", ".tar.gz", ".cpp", ".h", ".json", ".docx", ".xlsx",
              ".mp3", "", ".bak.old", ".JPG", ".py", ".html", ".log", ".png", ".md", ".o",
              ".zip"]
HIDDEN_FILES = [".DS_Store", ".gitkeep", ".hidden file", ".env", ".bashrc", ".cache.db",
                ".~lock.report.docx#"]
FOLDER_WORDS = ["src", "docs", "Photos 2019", "node_modules", "objects", "build",
                "Müller & Söhne", "日本", "a.b.c", "New Folder", "tmp", "lib", "include",
                "Музыка", "2020", "backup", "assets", "com", "example", "test data", "vendor",
                "pkg", "out.d", "📁 misc", "Downloads", "Projects", "v2.0", "release notes"]
HIDDEN_FOLDERS = [".git", ".config", ".cache", ".idea", ".local", ".vscode"]

EARLIEST = 1388534400  # 2014-01-01 UTC
LATEST = 1748736000  # 2025-06-01 UTC
DAY = 86400
MAX_FILE_SIZE = 400 * 1024
# Files kept as candidate link targets: the first ones, then a sample.
LINK_TARGETS_KEPT = 5000


def unique_name(taken, name):
    """name, or "stem (k).ext" / "name_k" with the smallest k not taken."""
    if name not in taken:
        taken.add(name)
        return name
    if name.startswith("."):
        stem, dot, ext = name, "", ""
    else:
        stem, dot, ext = name.partition(".")
    k = 2
    while True:
        candidate = f"{stem} ({k}){dot}{ext}" if dot else f"{name}_{k}"
        if candidate not in taken:
            taken.add(candidate)
            return candidate
        k += 1


class TreeMaker:
    """Every draw from the generator happens in one fixed order: that order
    is what makes the tree of a given N and SEED always the same."""

    def __init__(self, seed, max_depth, write):
        self.rng = random.Random(seed)
        self.max_depth = max_depth
        self.write = write
        self.counts = {"files": 0, "dirs": 0, "links": 0, "empty_dirs": 0, "hidden": 0}
        self.depth_hist = [0] * (max_depth + 2)
        self.total_bytes = 0
        self.max_fanout = 0
        self.max_path_bytes = 0
        self.folders = []  # (path, depth, mtime) in the order made
        self.link_targets = []  # paths of files

    def file_name(self):
        rng = self.rng
        if rng.random() < 0.03:
            self.counts["hidden"] += 1
            return rng.choice(HIDDEN_FILES)
        word = rng.choice(FILE_WORDS)
        if rng.random() < 0.6:
            word += str(rng.randint(0, 9999))
        if rng.random() < 0.05:
            word += " " + "-".join(rng.choice(FILE_WORDS) for _ in range(rng.randint(3, 9)))
        return word + rng.choice(EXTENSIONS)

    def folder_name(self):
        rng = self.rng
        if rng.random() < 0.04:
            self.counts["hidden"] += 1
            return rng.choice(HIDDEN_FOLDERS)
        word = rng.choice(FOLDER_WORDS)
        if rng.random() < 0.3:
            word += " " + str(rng.randint(1, 99))
        return word

    def file_size(self):
        if self.rng.random() < 0.07:
            return 0
        return min(MAX_FILE_SIZE, int(self.rng.lognormvariate(math.log(4000), 2.0)))

    def make_file(self, path, depth, mtime):
        size = self.file_size()
        self.counts["files"] += 1
        self.total_bytes += size
        self.depth_hist[depth] += 1
        self.max_path_bytes = max(self.max_path_bytes, len(path.encode()))
        if len(self.link_targets) < LINK_TARGETS_KEPT or self.rng.random() < 0.001:
            self.link_targets.append(path)
        if not self.write:
            return
        fd = os.open(path, os.O_CREAT | os.O_WRONLY | os.O_EXCL, 0o644)
        if size:
            os.ftruncate(fd, size)
        os.utime(fd, (mtime, mtime))
        os.close(fd)

    def split(self, depth, budget):
        """How many sub-folders and files a folder with `budget` entries
        below it holds directly."""
        rng = self.rng
        if depth >= self.max_depth - 1:  # children would be at the deepest level
            return 0, budget
        if budget <= 3 or (budget < 60 and rng.random() < 0.35):
            return 0, budget  # a leaf folder: files only
        if budget > 10 and rng.random() < 0.08:  # a deep chain (a/b/c/src/main/...)
            return 1, min(budget - 1, rng.randint(0, 2))
        if budget > 500 and rng.random() < 0.02:  # a big flat folder (photos, logs)
            return rng.randint(1, 3), int(budget * rng.uniform(0.2, 0.5))
        folders = rng.randint(1, max(1, int(budget**0.35)))
        return folders, min(budget - folders, int(rng.lognormvariate(math.log(6), 1.1)))

    def fill(self, path, depth, budget):
        """Makes `budget` entries strictly below the folder `path`."""
        rng = self.rng
        taken = set()
        base = rng.randint(EARLIEST, LATEST)
        self.folders.append((path, depth, base + rng.randint(0, DAY * 40)))
        if budget <= 0:
            self.counts["empty_dirs"] += 1
            return
        folders, files = self.split(depth, budget)
        files = max(0, files)
        rest = budget - folders - files
        self.max_fanout = max(self.max_fanout, folders + files)
        previous = base
        for _ in range(files):
            if rng.random() < 0.3:
                mtime = previous  # the same second as the previous sibling
            else:
                mtime = base + rng.randint(0, DAY * 30)
            previous = mtime
            self.make_file(os.path.join(path, unique_name(taken, self.file_name())), depth + 1,
                           mtime)
        if folders == 0:
            return
        weights = [rng.paretovariate(1.3) for _ in range(folders)]
        total = sum(weights)
        shares = [int(rest * w / total) for w in weights]
        shares[0] += rest - sum(shares)
        for share in shares:
            sub = os.path.join(path, unique_name(taken, self.folder_name()))
            self.counts["dirs"] += 1
            self.depth_hist[depth + 1] += 1
            if self.write:
                os.mkdir(sub)
            self.fill(sub, depth + 1, share)

    def link(self, root, index, specials):
        """The index-th symbolic link: the two loops first, then links to
        files, to folders and dangling ones."""
        rng = self.rng
        if index < len(specials):
            return specials[index]
        folder = rng.choice(self.folders)
        kind = rng.random()
        if kind < 0.5 and self.link_targets:
            target = os.path.relpath(rng.choice(self.link_targets), folder[0])
            return f"link to file {index}", target, folder
        if kind < 0.85:
            target = os.path.relpath(rng.choice(self.folders)[0], folder[0])
            return f"link to dir {index}.lnk", target, folder
        return f"dangling {index}", f"does not exist {index}", folder

    def make(self, root, entries):
        links = max(6, entries // 2000)
        sys.setrecursionlimit(10000)
        self.fill(root, 0, entries - links)
        deepest = max(self.folders, key=lambda f: f[1])
        specials = [("loop to root", os.path.relpath(root, deepest[0]), deepest),
                    ("self loop", "self loop", self.rng.choice(self.folders))]
        for index in range(links):
            name, target, folder = self.link(root, index, specials)
            self.counts["links"] += 1
            self.depth_hist[folder[1] + 1] += 1
            if self.write:
                path = os.path.join(folder[0], name)
                os.symlink(target, path)
                mtime = folder[2] - self.rng.randint(0, DAY)
                os.utime(path, (mtime, mtime), follow_symlinks=False)
        if self.write:
            # Deepest first: setting a folder's time after its contents.
            for path, _, mtime in reversed(self.folders):
                os.utime(path, (mtime, mtime), follow_symlinks=False)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("root")
    ap.add_argument("entries", type=int)
    ap.add_argument("seed", type=int)
    ap.add_argument("--max-depth", type=int, default=12)
    ap.add_argument("--stats-only", action="store_true")
    args = ap.parse_args()
    maker = TreeMaker(args.seed, args.max_depth, not args.stats_only)
    if maker.write:
        os.mkdir(args.root)
    start = time.time()
    maker.make(args.root, args.entries)
    counts = maker.counts
    hist = maker.depth_hist
    total = counts["files"] + counts["dirs"] + counts["links"]
    summary = dict(root=args.root, seed=args.seed, requested=args.entries, entries=total,
                   **counts, apparent_bytes=maker.total_bytes,
                   max_depth_seen=max(i for i, v in enumerate(hist) if v),
                   mean_depth=round(sum(i * v for i, v in enumerate(hist)) / max(1, total), 2),
                   depth_hist=hist, max_entries_in_one_folder=maker.max_fanout,
                   max_path_bytes=maker.max_path_bytes, seconds=round(time.time() - start, 1))
    print(json.dumps(summary, ensure_ascii=False))


if __name__ == "__main__":
    main()
