#!/usr/bin/env python3
"""Times the lister on archives of a million entries and reads its peak memory.

Two workloads, written by make_workloads: `million`, a million files of 16 to 256 bytes in 156
folders, and `million_same`, a million entries of one name, each replacing the one before. In
each round the lister lists each archive, its input in the page cache and its standard output
in a file. Its exit status, its line count and its verdict are checked, so a fast wrong answer
fails the run.

Run through scripts/bench.sh, which builds the lister and make_workloads first.
"""

import argparse
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

from bench_extract import TIME_TOOL, fail, floor_rss_kib, measured

# "In seconds": the wall time target for a million entries, on the two cores of this machine.
TARGET_WALL_S = 10.0
WORKLOADS = ("million", "million_same")


def make_workload(tools, work, workload):
    made = subprocess.run([tools.make_workloads, workload, str(work)], stdout=subprocess.PIPE,
                          text=True)
    if made.returncode != 0:
        fail(f"make_workloads {workload} failed")
    return int(made.stdout.split()[0])


def check_listing(workload, output, entries):
    """The listing has its line per entry and the verdict that every entry is written."""
    with open(output, "rb") as text:
        lines = sum(1 for _ in text)
    # The banner, the summary, the column heads and the lines after the listing are fewer
    # than 40 whatever the archive holds.
    if not entries < lines < entries + 40:
        fail(f"{workload}: {lines} lines of output for {entries} entries")
    verdict = f"would write every entry, {entries} of {entries} (exit status 0)".encode()
    with open(output, "rb") as text:
        text.seek(max(0, output.stat().st_size - 4096))
        if verdict not in text.read():
            fail(f"{workload}: no verdict that every entry is written, see {output}")


def list_once(tools, work, workload):
    """Lists the workload once; returns the wall time and the peak RSS in KiB (0 unknown)."""
    output = work / f"{workload}.out"
    rss_file = work / "rss.txt"
    prefix = [TIME_TOOL, "-f", "%M", "-o", str(rss_file)] if shutil.which(TIME_TOOL) else []
    with open(output, "wb") as out:
        start = time.perf_counter()
        status = subprocess.run([*prefix, tools.lister, f"{workload}.pod"], cwd=work, stdout=out)
        elapsed = time.perf_counter() - start
    if status.returncode != 0:
        fail(f"the lister ended with status {status.returncode} on {workload}, see {output}")
    rss = int(rss_file.read_text().split()[-1]) if prefix else 0
    return elapsed, rss


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--lister", required=True)
    parser.add_argument("--make-workloads", required=True)
    parser.add_argument("--work", required=True, type=Path)
    parser.add_argument("--rounds", type=int, default=5)
    # Extraction's own arguments (--workloads) may come along when scripts/bench.sh runs all.
    tools, _ = parser.parse_known_args()
    tools.lister = str(Path(tools.lister).resolve())
    tools.make_workloads = str(Path(tools.make_workloads).resolve())
    work = tools.work.resolve() / "list"
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    started = time.perf_counter()
    rows = []
    for workload in WORKLOADS:
        entries = make_workload(tools, work, workload)
        size = (work / f"{workload}.pod").stat().st_size
        times, rss = [], 0
        for r in range(tools.rounds):
            elapsed, peak = list_once(tools, work, workload)
            check_listing(workload, work / f"{workload}.out", entries)
            times.append(elapsed)
            rss = max(rss, peak)
            print(f"  {workload} round {r + 1}/{tools.rounds}: {elapsed:.3f} s", flush=True)
        rows.append((workload, entries, size, statistics.median(times), rss))
        (work / f"{workload}.pod").unlink()
    shutil.rmtree(work)

    print(f"\nlisting a million entries, {tools.rounds} rounds")
    print(f"{'workload':14}{'entries':>10}{'archive MiB':>13}{'median wall s':>26}"
          f"{'peak RSS MiB':>14}{'bytes/entry':>13}")
    missed = []
    for workload, entries, size, wall, rss in rows:
        print(f"{workload:14}{entries:>10}{size / 2**20:>13.1f}"
              f"{measured(wall, TARGET_WALL_S):>26}"
              f"{(rss / 1024 if rss else float('nan')):>14.1f}"
              f"{(rss * 1024 / entries if rss else float('nan')):>13.0f}")
        if wall > TARGET_WALL_S:
            missed.append(workload)
    floor = floor_rss_kib()
    if floor:
        print(f"peak RSS of 'true' (a C program doing nothing), MiB: {floor / 1024:.2f}")
    print(f"targets: {'all met' if not missed else 'MISSED ' + ', '.join(missed)}")
    print(f"listing benchmark took {time.perf_counter() - started:.0f} s")
    sys.exit(0)


if __name__ == "__main__":
    main()
