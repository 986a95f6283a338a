#!/usr/bin/env bash
# Builds Release programs and the workload writer in build-bench/, then times extraction against
# GNU tar, packing against tar -cf, and listing a million entries (see bench/README.md). Work
# files go to bench/work/ and are removed as it goes.
#   scripts/bench.sh [extract|pack|list|race] [ARGUMENTS]
# With no first word extraction, packing and listing run; arguments go to
# bench/bench_extract.py, bench/bench_pack.py, bench/bench_list.py or bench/race_pack.py
# (e.g. extract --rounds 3 --workloads small, list --rounds 3, race --runs 400).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"

# bsdtar is the second reference and /usr/bin/time reads the peak RSS; installed only when
# missing, and only where apt can be used.
want=()
command -v bsdtar >/dev/null 2>&1 || want+=(libarchive-tools)
[[ -x /usr/bin/time ]] || want+=(time)
command -v strace >/dev/null 2>&1 || want+=(strace)
if ((${#want[@]} > 0)) && [[ $(id -u) == 0 ]] && command -v apt-get >/dev/null 2>&1; then
    install_missing() { apt-get install -y -q -o DPkg::Lock::Timeout=600 "${want[@]}" >/dev/null; }
    # A fresh machine may have no package lists yet.
    install_missing || { apt-get update -q >/dev/null && install_missing; } ||
        echo "bench: could not install ${want[*]}; going on without" >&2
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZELMAR_BENCH=ON -DZELMAR_TESTS=OFF \
    >/dev/null
cmake --build "$build" --parallel 2 >/dev/null

which=all
if [[ ${1:-} == extract || ${1:-} == pack || ${1:-} == list || ${1:-} == race ]]; then
    which=$1
    shift
fi
if [[ $which == race ]]; then
    exec python3 "$root/bench/race_pack.py" --packer "$build/Zelmar_cruncher" \
        --work "$root/bench/work" "$@"
fi
if [[ $which == all || $which == extract ]]; then
    python3 "$root/bench/bench_extract.py" \
        --unpacker "$build/Zelmar_decruncher" \
        --make-workloads "$build/bench/make_workloads" \
        --work "$root/bench/work" "$@"
fi
if [[ $which == all || $which == pack ]]; then
    python3 "$root/bench/bench_pack.py" \
        --packer "$build/Zelmar_cruncher" \
        --unpacker "$build/Zelmar_decruncher" \
        --make-workloads "$build/bench/make_workloads" \
        --work "$root/bench/work" "$@"
fi
if [[ $which == all || $which == list ]]; then
    python3 "$root/bench/bench_list.py" \
        --lister "$build/Zelmar_lister" \
        --make-workloads "$build/bench/make_workloads" \
        --work "$root/bench/work" "$@"
fi
