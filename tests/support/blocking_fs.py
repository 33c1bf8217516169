#!/usr/bin/python3
"""A FUSE file system for tests: serves a folder of real files read-only and
holds chosen calls until the test releases them.

    blocking_fs.py SOURCE MOUNTPOINT CONTROL [OP:PATH ...]

OP is getattr, opendir or readdir; PATH is a path below the mount ("/a/b").
A call that matches waits until the file CONTROL/release exists; while it
waits, its "OP PATH" line is in CONTROL/blocked, so the test acts only once
the call is held. Every open, opendir and read asked for is logged in
CONTROL/calls as "OP PATH"; a held call, once answered, in CONTROL/answered.
The file system runs in the foreground, one thread per request, until it is
unmounted or its connection is aborted, or its parent process has gone.
"""

import ctypes
import errno
import os
import sys
import threading
import time

import fusepy


class BlockingFs(fusepy.Operations):
    use_ns = True

    def __init__(self, source, control, blocks):
        self.source = source
        self.control = control
        self.blocks = set(blocks)
        self.lock = threading.Lock()

    def _real(self, path):
        return os.path.join(self.source, path.lstrip("/"))

    def _append(self, name, line):
        with self.lock:
            with open(os.path.join(self.control, name), "a") as f:
                f.write(line + "\n")
                f.flush()
                os.fsync(f.fileno())

    def _hold(self, op, path):
        if op + ":" + path not in self.blocks:
            return
        self._append("blocked", op + " " + path)
        release = os.path.join(self.control, "release")
        while not os.path.exists(release):
            time.sleep(0.01)
        self._append("answered", op + " " + path)

    def getattr(self, path, fh=None):
        self._hold("getattr", path)
        try:
            st = os.lstat(self._real(path))
        except OSError as e:
            raise fusepy.FuseOSError(e.errno)
        keys = ("st_mode", "st_nlink", "st_size", "st_uid", "st_gid", "st_ino")
        attrs = {k: getattr(st, k) for k in keys}
        for k in ("st_atime", "st_mtime", "st_ctime"):
            attrs[k] = getattr(st, k + "_ns")
        return attrs

    def readlink(self, path):
        return os.readlink(self._real(path))

    def opendir(self, path):
        self._append("calls", "opendir " + path)
        self._hold("opendir", path)
        if not os.path.isdir(self._real(path)):
            raise fusepy.FuseOSError(errno.ENOTDIR)
        return 0

    def readdir(self, path, fh):
        self._hold("readdir", path)
        return [".", ".."] + sorted(os.listdir(self._real(path)))

    def releasedir(self, path, fh):
        return 0

    def open(self, path, flags):
        self._append("calls", "open " + path)
        return os.open(self._real(path), os.O_RDONLY)

    def read(self, path, size, offset, fh):
        self._append("calls", "read " + path)
        os.lseek(fh, offset, os.SEEK_SET)
        return os.read(fh, size)

    def release(self, path, fh):
        os.close(fh)
        return 0

    def statfs(self, path):
        return {"f_bsize": 4096, "f_frsize": 4096, "f_namemax": 255}


def end_with_parent(mountpoint, control):
    """A test that dies without its guard (a crash) leaves neither a mount
    nor this process behind: the held calls are released and the mount is
    detached, which ends the file system's loop."""
    parent = os.getppid()
    libc = ctypes.CDLL(None, use_errno=True)
    while os.getppid() == parent:
        time.sleep(0.2)
    open(os.path.join(control, "release"), "w").close()
    libc.umount2(mountpoint.encode(), 2)  # MNT_DETACH
    time.sleep(1)
    os._exit(1)


def main():
    if len(sys.argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    source, mountpoint, control = sys.argv[1:4]
    threading.Thread(target=end_with_parent, args=(mountpoint, control), daemon=True).start()
    fs = BlockingFs(source, control, sys.argv[4:])
    fusepy.FUSE(fs, mountpoint, foreground=True, nothreads=False, ro=True,
                fsname="tindrel-blocking-fs", attr_timeout=0, entry_timeout=0)
    return 0


if __name__ == "__main__":
    sys.exit(main())
