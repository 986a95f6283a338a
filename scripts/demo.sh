#!/usr/bin/env bash
# Builds the three programs, lists the demo archive and what unpacking it would do, unpacks it
# into examples/data/demo/, packs that folder back into examples/data/demo.pod and shows that
# the round trip gave the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/ensure-build-tools.sh

cmake -S . -B build/native -DZELMAR_WERROR=ON >/dev/null
cmake --build build/native --target Zelmar_decruncher Zelmar_cruncher Zelmar_lister \
    -j "$(nproc)" >/dev/null
build/native/Zelmar_lister examples/demo.pod
build/native/Zelmar_decruncher examples/demo.pod
echo "Unpacked into examples/data/demo:"
find examples/data/demo -type f | sort
build/native/Zelmar_cruncher examples/data/demo.pod examples/data/demo \
    "Demo archive of the decruncher"
cmp examples/demo.pod examples/data/demo.pod
echo "Packed back into examples/data/demo.pod: the same bytes as examples/demo.pod."
