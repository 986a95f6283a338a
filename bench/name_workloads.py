#!/usr/bin/env python3
"""Writes the lister's name workloads: a POD archive and a ustar archive of the same entries.

Every entry is an empty file, so the archives hold names alone and what the lister spends is
spent on names.

  colliding       names chosen so that an unkeyed table of the output tree (FNV-1a over the
                  folder and the name, probed linearly) files every one of them in one run of
                  slots: what an attacker would send to a table whose hash he knows
  deep_unique     31-byte names in 16 one-byte components, the first three unique per entry, so
                  each entry makes 13 folders and a file of its own
  shared_folders  31-byte names whose 12 one-byte folders are one of 100 chains shared by every
                  entry, and a file name of its own
"""

import random
import struct
import tarfile

FNV_OFFSET = 0xCBF29CE484222325
FNV_PRIME = 0x100000001B3
# Bits of the hash that choose a slot in a table of up to 2**20 slots (40,000 names fill 2**17).
COLLIDING_BITS = 20
MASK = (1 << COLLIDING_BITS) - 1
# Upper-case letters and digits: Windows files them as they are, so the lister's second tree
# (the names as Windows files them) meets the same collisions.
ALPHABET = b"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
# One-byte components, none folded by Windows' letter case and none reserved anywhere.
ONE_BYTE_NAMES = [bytes([c]) for c in ALPHABET] + [bytes([c]) for c in range(0xC0, 0x100)]


def fnv_step(state, byte):
    return ((state ^ byte) * FNV_PRIME) & MASK


def colliding_names(count, seed=22):
    """Names whose hash, with the folder (0, the extraction folder) before them, ends alike."""
    inverse = pow(FNV_PRIME, -1, 1 << COLLIDING_BITS)
    start = FNV_OFFSET & MASK
    for _ in range(4):  # the folder's four bytes, all zero
        start = fnv_step(start, 0)
    target = 0x5A5A5A & MASK
    # Every three-character ending, by the state it must be given to end at the target.
    endings = {}
    for a in ALPHABET:
        for b in ALPHABET:
            for c in ALPHABET:
                state = target
                for byte in (c, b, a):
                    state = ((state * inverse) & MASK) ^ byte
                endings.setdefault(state, bytes([a, b, c]))
    rng = random.Random(seed)
    names, seen = [], set()
    while len(names) < count:
        prefix = bytes(rng.choice(ALPHABET) for _ in range(9))
        state = start
        for byte in prefix:
            state = fnv_step(state, byte)
        for byte in ALPHABET:
            ending = endings.get(fnv_step(state, byte))
            if ending is not None:
                name = prefix + bytes([byte]) + ending
                if name not in seen:
                    seen.add(name)
                    names.append(name)
                break
    return names


def deep_unique_names(count):
    def component(n):
        return ONE_BYTE_NAMES[n % len(ONE_BYTE_NAMES)]

    tail = [b"x"] * 12 + [b"f"]
    for i in range(count):
        unique = [component(i), component(i // 100), component(i // 10000)]
        yield b"\\".join(unique + tail)


def shared_folder_names(count):
    for i in range(count):
        chain = [ONE_BYTE_NAMES[i % 10], ONE_BYTE_NAMES[i // 10 % 10]] + [b"s"] * 10
        yield b"\\".join(chain + [b"%07d" % i])


WORKLOADS = {
    "colliding": (40_000, colliding_names),
    "deep_unique": (1_000_000, deep_unique_names),
    "shared_folders": (1_000_000, shared_folder_names),
}


def write(workload, folder):
    """Writes folder/<workload>.pod and .tar; returns the number of entries."""
    count, names_of = WORKLOADS[workload]
    names = list(names_of(count))
    data_at = 84 + 40 * len(names)
    with open(folder / f"{workload}.pod", "wb") as pod:
        pod.write(struct.pack("<I", len(names)) + b"names".ljust(80, b"\0"))
        for name in names:
            assert len(name) <= 32, name
            pod.write(name.ljust(32, b"\0") + struct.pack("<II", 0, data_at))
    with tarfile.open(folder / f"{workload}.tar", "w", format=tarfile.USTAR_FORMAT,
                      encoding="utf-8", errors="surrogateescape") as tar:
        for name in names:
            info = tarfile.TarInfo(name.replace(b"\\", b"/").decode("utf-8", "surrogateescape"))
            info.mtime = 1700000000
            tar.addfile(info)
    return len(names)
