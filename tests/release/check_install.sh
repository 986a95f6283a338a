#!/usr/bin/env bash
# Checks `cmake --install` from a fresh build folder, after a build of the programs alone (what
# scripts/demo.sh builds) and after a build of the default target: each time the prefix gets
# the three programs, their manual pages and the package's documents, and the installed lister
# runs on the demo archive.
#   tests/release/check_install.sh BUILD_FOLDER        (emptied first)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(realpath -m "$1")
programs=(Zelmar_decruncher Zelmar_cruncher Zelmar_lister)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "install: $*" >&2
    exit 1
}

# What a prefix must hold once installed, each followed by what it is.
check_prefix() {
    local prefix=$1 program page doc
    for program in "${programs[@]}"; do
        [[ -x $prefix/bin/$program ]] || fail "no program $prefix/bin/$program"
        page=$prefix/share/man/man1/$program.1.gz
        gzip -t "$page" 2>/dev/null || fail "no manual page $page"
        zcat "$page" | grep -q "^\.TH ${program^^} 1 " ||
            fail "$page is not the manual page of $program"
    done
    for doc in README.md copyright changelog.gz; do
        [[ -s $prefix/share/doc/zelmar-decruncher/$doc ]] || fail "no $doc in $prefix/share/doc"
    done
    mkdir "$scratch/run"
    cp "$root/examples/demo.pod" "$scratch/run/"
    (cd "$scratch/run" && "$prefix/bin/Zelmar_lister" demo.pod >listing.txt) ||
        fail "the installed lister failed on the demo archive"
    grep -q 'would write every entry, 5 of 5' "$scratch/run/listing.txt" ||
        fail "the installed lister did not foresee the demo archive unpacked whole"
    rm -rf "$scratch/run"
}

rm -rf "$build"
cmake -S "$root" -B "$build" -DZELMAR_TESTS=OFF -DZELMAR_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${programs[@]}" >/dev/null
cmake --install "$build" --prefix "$scratch/programs-built" >/dev/null
check_prefix "$scratch/programs-built"
cmake --build "$build" -j "$(nproc)" >/dev/null
cmake --install "$build" --prefix "$scratch/all-built" >/dev/null
check_prefix "$scratch/all-built"
diff <(cd "$scratch/programs-built" && find . | LC_ALL=C sort) \
    <(cd "$scratch/all-built" && find . | LC_ALL=C sort) ||
    fail "the default target installs other files than the programs' build"
echo "install: the programs, their manual pages and documents, after either build"
