#!/usr/bin/env python3
"""Times packing a folder with the packer against `tar -cf` of the same folder.

The tree is the small extraction workload (20,000 files) as the unpacker writes it. In each
round both packers write a fresh archive beside the tree, with the tree in the page cache and
their standard output in a file; who goes first alternates. The packer's archive is unpacked
once and compared with the tree, so a fast wrong answer fails the run.

Run through scripts/bench.sh, which builds both programs and make_workloads first.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

from bench_extract import TIME_TOOL, fail, floor_rss_kib, measured, total_syscalls, tree_digest

# (ratio to tar -cf, peak RSS in MiB): at most 0.80 of tar's time, a few MiB plus a little
# for each file.
TARGET_RATIO = 0.80
TARGET_RSS_MIB = 6.0


def make_tree(tools, work):
    """Writes the small workload's archive and unpacks it into work/data/small."""
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    made = subprocess.run([tools.make_workloads, "small", str(work)], stdout=subprocess.PIPE,
                          text=True)
    if made.returncode != 0:
        fail("make_workloads small failed")
    (work / "small.tar").unlink()
    with open(work / "unpack.out", "wb") as out:
        if subprocess.run([tools.unpacker, "small.pod"], cwd=work, stdout=out).returncode != 0:
            fail("the unpacker could not lay out the tree")
    (work / "small.pod").unlink()
    os.sync()
    return int(made.stdout.split()[0])


def packers(tools):
    return {
        "packer": [tools.packer, "out.pod", "data/small"],
        "tar": ["tar", "-cf", "out.tar", "-C", "data/small", "."],
    }


def run_once(name, argv, work, prefix=()):
    """Packs once into a fresh archive; returns the wall time. The archive is then removed."""
    os.sync()
    log = work / f"{name}.out"
    with open(log, "wb") as out:
        start = time.perf_counter()
        status = subprocess.run([*prefix, *argv], cwd=work, stdout=out, stderr=subprocess.STDOUT)
        elapsed = time.perf_counter() - start
    if status.returncode != 0:
        fail(f"{name} exited with {status.returncode}, see {log}")
    if name == "packer" and b"All done." not in log.read_bytes()[-64:]:
        fail(f"the packer did not finish, see {log}")
    return elapsed


def check_packed(tools, work):
    """Unpacks the packer's archive into a fresh folder and compares it with the tree."""
    run_once("packer", packers(tools)["packer"], work)
    check = work / "check"
    check.mkdir()
    os.replace(work / "out.pod", check / "out.pod")
    with open(work / "check.out", "wb") as out:
        if subprocess.run([tools.unpacker, "out.pod"], cwd=check, stdout=out).returncode != 0:
            fail("the unpacker could not read the packer's archive")
    if tree_digest(check / "data" / "out") != tree_digest(work / "data" / "small"):
        fail("the packer's archive does not unpack to the tree it was given")
    shutil.rmtree(check)


def syscalls_of(name, argv, work):
    trace = work / f"{name}.strace"
    run_once(name, argv, work, ["strace", "-c", "-f", "-o", str(trace)])
    return total_syscalls(trace)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--packer", required=True)
    parser.add_argument("--unpacker", required=True)
    parser.add_argument("--make-workloads", required=True)
    parser.add_argument("--work", required=True, type=Path)
    parser.add_argument("--rounds", type=int, default=5)
    # Extraction's own arguments (--workloads) may come along when scripts/bench.sh runs both.
    tools, _ = parser.parse_known_args()
    for attribute in ("packer", "unpacker", "make_workloads"):
        setattr(tools, attribute, str(Path(getattr(tools, attribute)).resolve()))
    work = tools.work.resolve() / "pack"
    started = time.perf_counter()
    files = make_tree(tools, work)
    check_packed(tools, work)
    argvs = packers(tools)
    times = {name: [] for name in argvs}
    rss = {name: 0 for name in argvs}
    for r in range(tools.rounds):
        order = list(argvs) if r % 2 == 0 else list(reversed(argvs))
        for name in order:
            prefix = [TIME_TOOL, "-f", "%M", "-o", str(work / "rss.txt")]
            if not shutil.which(TIME_TOOL):
                prefix = []
            times[name].append(run_once(name, argvs[name], work, prefix))
            if prefix:
                rss[name] = max(rss[name], int((work / "rss.txt").read_text().split()[-1]))
            for archive in ("out.pod", "out.tar"):
                (work / archive).unlink(missing_ok=True)
        print(f"  pack round {r + 1}/{tools.rounds}: "
              + ", ".join(f"{n} {times[n][-1]:.3f} s" for n in order), flush=True)
    calls = {}
    if shutil.which("strace"):
        for name in argvs:
            calls[name] = syscalls_of(name, argvs[name], work)
            for archive in ("out.pod", "out.tar"):
                (work / archive).unlink(missing_ok=True)
    shutil.rmtree(work)

    ratio = statistics.median(p / t for p, t in zip(times["packer"], times["tar"]))
    packer_rss = rss["packer"] / 1024 if rss["packer"] else None
    rows = [
        ("files", str(files)),
        ("runs per packer", str(tools.rounds)),
        ("median wall s, packer", f"{statistics.median(times['packer']):.3f}"),
        ("median wall s, tar -cf", f"{statistics.median(times['tar']):.3f}"),
        ("packer / tar -cf wall ratio", measured(ratio, TARGET_RATIO)),
        ("syscalls per file, packer",
         measured(calls["packer"] / files if calls else None, None)),
        ("syscalls per file, tar -cf", measured(calls["tar"] / files if calls else None, None)),
        ("peak RSS MiB, packer", measured(packer_rss, TARGET_RSS_MIB)),
        ("peak RSS MiB, tar -cf", measured(rss["tar"] / 1024 if rss["tar"] else None, None)),
    ]
    print("\npacking the small workload's tree")
    print("\n".join(f"{label:30}{value}" for label, value in rows))
    floor = floor_rss_kib()
    if floor:
        print(f"peak RSS of 'true' (a C program doing nothing), MiB: {floor / 1024:.2f}")
    missed = [what for what, value, target in (("ratio", ratio, TARGET_RATIO),
                                                ("RSS", packer_rss, TARGET_RSS_MIB))
              if value is not None and value > target]
    print(f"targets: {'all met' if not missed else 'MISSED ' + ', '.join(missed)}")
    print(f"packing benchmark took {time.perf_counter() - started:.0f} s")
    sys.exit(0)


if __name__ == "__main__":
    main()
