#!/usr/bin/env python3
"""Times the lister on archives of many entries and reads its peak memory.

Two workloads, written by make_workloads: `million`, a million files of 16 to 256 bytes in 156
folders, and `million_same`, a million entries of one name, each replacing the one before.
Three of names alone, written by name_workloads.py with a tar of the same entries, each timed
beside `tar -tvf`: `colliding` (40,000 names crafted against an unkeyed table), `deep_unique`
and `shared_folders` (a million entries each). In each round the lister lists each archive, its
input in the page cache and its standard output in a file. Its exit status, its line count and
its verdict are checked, so a fast wrong answer fails the run.

Run through scripts/bench.sh, which builds the lister and make_workloads first.
"""

import argparse
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

import name_workloads
from bench_extract import TIME_TOOL, fail, floor_rss_kib, measured

# "In seconds": the wall time target for a million entries, on the two cores of this machine.
TARGET_WALL_S = 10.0
WORKLOADS = ("million", "million_same", *name_workloads.WORKLOADS)
# "At most 400 bytes per entry on any archive": the peak RSS over the entries.
TARGET_BYTES_PER_ENTRY = 400


def make_workload(tools, work, workload):
    if workload in name_workloads.WORKLOADS:
        return name_workloads.write(workload, work)
    return make_workload_with_tool(tools, work, workload)


def make_workload_with_tool(tools, work, workload):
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


def timed(command, work, output):
    """Runs command once; returns its status, wall time and peak RSS in KiB (0 unknown).

    The CPU time (user and system) is printed beside each round: on a busy machine it tells
    the work from the wait."""
    rss_file = work / "rss.txt"
    prefix = [TIME_TOOL, "-f", "%M %U %S", "-o", str(rss_file)] if shutil.which(TIME_TOOL) else []
    with open(output, "wb") as out:
        start = time.perf_counter()
        status = subprocess.run([*prefix, *command], cwd=work, stdout=out)
        elapsed = time.perf_counter() - start
    rss = 0
    if prefix:
        figures = rss_file.read_text().split()[-3:]
        rss = int(figures[0])
        print(f"    {Path(command[0]).name}: {elapsed:.3f} s wall, "
              f"{float(figures[1]) + float(figures[2]):.3f} s CPU", flush=True)
    return status.returncode, elapsed, rss


def list_once(tools, work, workload):
    """Lists the workload once; returns the wall time and the peak RSS in KiB (0 unknown)."""
    output = work / f"{workload}.out"
    status, elapsed, rss = timed([tools.lister, f"{workload}.pod"], work, output)
    if status != 0:
        fail(f"the lister ended with status {status} on {workload}, see {output}")
    return elapsed, rss


def tar_list_once(work, workload, entries):
    """tar -tvf over the workload's tar; returns the wall time and the peak RSS in KiB."""
    output = work / f"{workload}.tar.out"
    status, elapsed, rss = timed(["tar", "-tvf", f"{workload}.tar"], work, output)
    with open(output, "rb") as text:
        lines = sum(1 for _ in text)
    if status != 0 or lines != entries:
        fail(f"tar -tvf ended with status {status} and {lines} lines on {workload}")
    return elapsed, rss


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--lister", required=True)
    parser.add_argument("--make-workloads", required=True)
    parser.add_argument("--work", required=True, type=Path)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--list-workloads", nargs="+", choices=WORKLOADS, default=WORKLOADS)
    # Extraction's own arguments (--workloads) may come along when scripts/bench.sh runs all.
    tools, _ = parser.parse_known_args()
    tools.lister = str(Path(tools.lister).resolve())
    tools.make_workloads = str(Path(tools.make_workloads).resolve())
    work = tools.work.resolve() / "list"
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    started = time.perf_counter()
    rows = []
    for workload in tools.list_workloads:
        entries = make_workload(tools, work, workload)
        size = (work / f"{workload}.pod").stat().st_size
        has_tar = (work / f"{workload}.tar").exists()
        times, rss, tar_times, tar_rss = [], 0, [], 0
        for r in range(tools.rounds):
            elapsed, peak = list_once(tools, work, workload)
            check_listing(workload, work / f"{workload}.out", entries)
            times.append(elapsed)
            rss = max(rss, peak)
            line = f"  {workload} round {r + 1}/{tools.rounds}: {elapsed:.3f} s"
            if has_tar:
                tar_elapsed, tar_peak = tar_list_once(work, workload, entries)
                tar_times.append(tar_elapsed)
                tar_rss = max(tar_rss, tar_peak)
                line += f", tar -tvf {tar_elapsed:.3f} s"
            print(line, flush=True)
        tar_row = (statistics.median(tar_times), tar_rss) if has_tar else None
        rows.append((workload, entries, size, statistics.median(times), rss, tar_row))
        for made in work.glob(f"{workload}.*"):
            made.unlink()
    shutil.rmtree(work)

    print(f"\nlisting, {tools.rounds} rounds")
    print(f"{'workload':16}{'entries':>10}{'archive MiB':>13}{'median wall s':>26}"
          f"{'peak RSS MiB':>14}{'bytes/entry':>26}{'tar -tvf s':>12}{'tar RSS MiB':>13}")
    missed = []
    for workload, entries, size, wall, rss, tar_row in rows:
        per_entry = rss * 1024 / entries if rss else float("nan")
        tar_text = f"{tar_row[0]:>12.3f}{tar_row[1] / 1024:>13.1f}" if tar_row else ""
        print(f"{workload:16}{entries:>10}{size / 2**20:>13.1f}"
              f"{measured(wall, TARGET_WALL_S):>26}"
              f"{(rss / 1024 if rss else float('nan')):>14.1f}"
              f"{measured(per_entry, TARGET_BYTES_PER_ENTRY, digits=0):>26}{tar_text}")
        if wall > TARGET_WALL_S or per_entry > TARGET_BYTES_PER_ENTRY:
            missed.append(workload)
    floor = floor_rss_kib()
    if floor:
        print(f"peak RSS of 'true' (a C program doing nothing), MiB: {floor / 1024:.2f}")
    print(f"targets: {'all met' if not missed else 'MISSED ' + ', '.join(missed)}")
    print(f"listing benchmark took {time.perf_counter() - started:.0f} s")
    sys.exit(0)


if __name__ == "__main__":
    main()
