#!/usr/bin/env python3
"""Counts how often a packer stores bytes from outside the tree it was given.

A second thread swaps a folder of the tree for a link to a folder outside it and back, without
pause, while a packer packs the tree again and again. A run "leaks" when its archive holds the
outside file's bytes. The same tree, swap loop and number of runs serve every packer named, so
the counts compare: the project's packer and GNU tar by default, any other command on request.

Run through scripts/bench.sh race, which builds the packer first.
"""

import argparse
import os
import shutil
import subprocess
import sys
import threading
from pathlib import Path

SECRET = b"SECRET FROM OUTSIDE THE TREE"
INSIDE = b"the tree's own bytes, as long"  # the same length, so no size check can tell


def lay_out(work):
    shutil.rmtree(work, ignore_errors=True)
    (work / "in" / "sub").mkdir(parents=True)
    (work / "outside").mkdir()
    # Files copied before the swapped folder's, so the copy comes well after the walk.
    for number in range(2000):
        (work / "in" / f"{number:04}").write_bytes(b"x" * 512)
    (work / "in" / "sub" / "secret").write_bytes(INSIDE)
    (work / "outside" / "secret").write_bytes(SECRET)


def swap_loop(work, stop):
    sub, moved = work / "in" / "sub", work / "moved away"
    while not stop.is_set():
        os.rename(sub, moved)
        os.symlink("../outside", sub)
        os.remove(sub)
        os.rename(moved, sub)


def count_leaks(name, command, archive, work, runs):
    """Runs command in work runs times under the swap loop; returns (leaks, statuses)."""
    stop = threading.Event()
    swapper = threading.Thread(target=swap_loop, args=(work, stop))
    swapper.start()
    leaks, statuses = 0, {}
    try:
        for _ in range(runs):
            (work / archive).unlink(missing_ok=True)
            status = subprocess.run(command, cwd=work, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL).returncode
            statuses[status] = statuses.get(status, 0) + 1
            if (work / archive).exists() and SECRET in (work / archive).read_bytes():
                leaks += 1
    finally:
        stop.set()
        swapper.join()
    print(f"{name:<24} runs {runs:>5}  leaks {leaks:>5}  exit statuses "
          + ", ".join(f"{s}: {n}" for s, n in sorted(statuses.items())))
    return leaks


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--packer", required=True, help="the project's packer")
    parser.add_argument("--other", action="append", default=[], metavar="NAME=PROGRAM",
                        help="another build of the packer to count as well (say, an older one)")
    parser.add_argument("--work", type=Path, required=True, help="scratch folder")
    parser.add_argument("--runs", type=int, default=400)
    args = parser.parse_args()
    work = args.work / "race"
    lay_out(work)
    # Each runs in the scratch folder, so the programs are named by their whole paths.
    candidates = [("packer", [os.path.abspath(args.packer), "out.pod", "in"], "out.pod")]
    for other in args.other:
        name, program = other.split("=", 1)
        candidates.append((name, [os.path.abspath(program), "out.pod", "in"], "out.pod"))
    if shutil.which("tar"):
        candidates.append(("tar -cf", ["tar", "-cf", "out.tar", "in"], "out.tar"))
    leaked = {name: count_leaks(name, command, archive, work, args.runs)
              for name, command, archive in candidates}
    shutil.rmtree(work, ignore_errors=True)
    if leaked["packer"]:
        print("race: FAILED, the packer stored bytes from outside its tree")
        return 1
    print("race: the packer stored no byte from outside its tree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
