#!/usr/bin/env bash
# Builds both programs, unpacks the demo archive into examples/data/demo/, packs that folder
# back into examples/data/demo.pod and shows that the round trip gave the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/ensure-build-tools.sh

cmake -S . -B build/native -DZELMAR_WERROR=ON >/dev/null
cmake --build build/native --target Zelmar_decruncher Zelmar_cruncher -j "$(nproc)" >/dev/null
build/native/Zelmar_decruncher examples/demo.pod
echo "Unpacked into examples/data/demo:"
find examples/data/demo -type f | sort
build/native/Zelmar_cruncher examples/data/demo.pod examples/data/demo \
    "Demo archive of the decruncher"
cmp examples/demo.pod examples/data/demo.pod
echo "Packed back into examples/data/demo.pod: the same bytes as examples/demo.pod."
