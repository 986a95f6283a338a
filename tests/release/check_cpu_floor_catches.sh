#!/usr/bin/env bash
# The CPU floor check catches what it is there for: a small program built as the exes are passes
# it, the same program built for SSE2 arithmetic (movsd, mulsd) or with SSE3's x87 fisttp fails it.
#   tests/release/check_cpu_floor_catches.sh
set -euo pipefail
check=$(dirname "${BASH_SOURCE[0]}")/check_cpu_floor.sh
compiler=i686-w64-mingw32-gcc-win32
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "cpu floor check: $*" >&2
    exit 1
}

cat >"$scratch/program.c" <<'PROGRAM'
double scaled(double a, double b) { return a * b; }
int whole(double a) { return (int)a; }
int main(int count, char** words) { (void)words; return whole(scaled(count, 2.5)); }
PROGRAM

# Builds the program as $1.exe with the compiler options that follow.
build() {
    local name=$1
    shift
    "$compiler" -O2 "$@" "$scratch/program.c" -o "$scratch/$name.exe" ||
        fail "$compiler could not build the $name variant"
}

build plain
build sse2 -msse2 -mfpmath=sse
build sse3 -msse3
bash "$check" "$scratch/plain.exe" >/dev/null || fail "the check refuses a program built as the exes are"
for variant in sse2 sse3; do
    if bash "$check" "$scratch/$variant.exe" >/dev/null 2>&1; then
        fail "the check passes the $variant variant, whose code a Pentium Pro cannot run"
    fi
done
echo "cpu floor check: passes a program built as the exes are, fails its SSE2 and SSE3 builds"
