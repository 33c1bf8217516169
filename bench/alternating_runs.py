"""Timing shared by the lister benchmarks: commands run alternately in one
run, warm, with their output to /dev/null, and reported against one of them.
"""
import os
import statistics
import subprocess
import sys
import time


def timed(cmd):
    """Runs cmd with output to /dev/null; returns (wall seconds, CPU seconds).

    The processor time (user and system) of the command alone varies less
    than the wall time on a machine that others load."""
    with open(os.devnull, "wb") as null:
        start = time.monotonic()
        proc = subprocess.Popen(cmd, stdout=null, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(proc.pid, 0)
        elapsed = time.monotonic() - start
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit(f"{' '.join(cmd)} failed ({code})")
    return elapsed, usage.ru_utime + usage.ru_stime


def alternate(commands, runs):
    """Runs each command of the dict label -> command once unmeasured (to warm
    the cache), then all of them in turn, runs times. Returns label ->
    (median wall, median CPU, least CPU), in seconds."""
    for cmd in commands.values():
        timed(cmd)
    times = {label: [] for label in commands}
    for _ in range(runs):
        for label, cmd in commands.items():
            times[label].append(timed(cmd))
    return {label: (statistics.median(t[0] for t in v), statistics.median(t[1] for t in v),
                    min(t[1] for t in v))
            for label, v in times.items()}


def report_lines(stats, base):
    """One line per command: its figures and their ratios to those of base."""
    width = max(len(label) for label in stats)
    b = stats[base]
    for label, (wall, cpu, least) in stats.items():
        yield (f"  {label:{width}} wall {wall:7.3f} s {wall / b[0]:5.2f} x {base}   "
               f"cpu {cpu:7.3f} s {cpu / b[1]:5.2f} x {base}   "
               f"least cpu {least:7.3f} s {least / b[2]:5.2f} x {base}")
