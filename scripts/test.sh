#!/usr/bin/env bash
# Builds and runs every test:
#   - the release, made twice in clean builds and compared byte for byte; its .deb checked by
#     lintian, installed, run on the demo archive and purged in a throwaway root, so the
#     machine's packages stay as they were (which a check of its own shows); `cmake --install`
#     after a fresh build of the programs; the release's zip checked and unpacked, so
#     the Windows run below uses the very exes the zip ships; those exes' imports, header and
#     manifest checked against what Windows XP SP3 and later need;
#   - the native suite, whose end-to-end cases also run against those exes under 32-bit Wine in
#     an i386 root, natively where the kernel allows, else under qemu-i386
#     (scripts/lib/ensure-win32-env.sh makes it, scripts/lib/win32-run runs a program in it),
#     after the checks of that environment in tests/windows;
#   - the native suite again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   - a bounded run of the four fuzzers.
# `scripts/test.sh windows` makes the release once and runs only the Windows case table.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
only=${1-}
if [[ -n $only && $only != windows ]]; then
    echo "usage: scripts/test.sh [windows]" >&2
    exit 2
fi
source scripts/lib/ensure-build-tools.sh
source scripts/lib/ensure-windows-tools.sh
jobs=$(nproc)
# The exes whose end-to-end run counts: those the release's zip ships, unpacked from it;
# {program} stands for each program's name.
windows_programs="$root/build/shipped/{program}.exe"

started=$SECONDS
if [[ $only == windows ]]; then
    echo "== release"
    bash scripts/release.sh build/release
else
    echo "== release: made twice and compared"
    bash tests/release/check_reproducible.sh build/release build/release-again
    echo "== release: the .deb, checked where an earlier version is installed, which stays"
    # Runs tests/release/check_deb.sh there.
    bash tests/release/check_deb_keeps_installed.sh build/release/dist/*.deb
    echo "== install: cmake --install after a fresh build"
    bash tests/release/check_install.sh build/install-check
fi
echo "== release: the zip, unpacked into build/shipped"
bash tests/release/check_zip.sh build/release/dist/*.zip build/shipped
echo "== release: its exes start on Windows XP SP3 and later"
# Every exe the zip ships, as unpacked into build/shipped.
mapfile -t shipped_exes < <(unzip -Z1 build/release/dist/*.zip |
    sed -n 's|^.*/\([^/]*\.exe\)$|build/shipped/\1|p')
bash tests/release/check_windows_exes.sh "${shipped_exes[@]}"
echo "== release: its exes run on every P6-class processor"
# The shipped exes are stripped; the release's own build of each, of the very same code, has the
# symbols the check tells runtime-dispatched code by.
bash tests/release/check_cpu_floor.sh --symbols-from build/release/win32 "${shipped_exes[@]}"
bash tests/release/check_cpu_floor_catches.sh
echo "Release and its checks: $((SECONDS - started)) s"

echo "== Windows test builds beside the shipped exes"
# Never shipped: the UTF-8 code-page variants, which the case table looks for beside their exes.
cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake \
    -DZELMAR_WERROR=ON >/dev/null
cmake --build build/windows -j "$jobs" --target Zelmar_decruncher_utf8 Zelmar_lister_utf8
cp build/windows/Zelmar_decruncher_utf8.exe build/windows/Zelmar_lister_utf8.exe \
    "$(dirname "$windows_programs")/"

echo "== 32-bit Windows test environment"
started=$SECONDS
bash scripts/lib/ensure-win32-env.sh
echo "Windows environment: $((SECONDS - started)) s"
# One route for the whole run: the one the probe chose, or the one ZELMAR_WIN32_ROUTE names.
ZELMAR_WIN32_ROUTE=$(scripts/lib/win32-run --route)
export ZELMAR_WIN32_ROUTE
echo "Windows runs take the $ZELMAR_WIN32_ROUTE route"
bash tests/windows/check_binfmt_entry.sh

echo "== native build"
cmake -S . -B build/native -DZELMAR_WERROR=ON -DZELMAR_WINDOWS_PROGRAM="$windows_programs" >/dev/null
if [[ $only == windows ]]; then
    cmake --build build/native -j "$jobs" --target cli_tests
else
    cmake --build build/native -j "$jobs"
    echo "== native tests"
    ctest --test-dir build/native --output-on-failure -j "$jobs" -E '^windows\.'
fi

echo "== the Wine server started by two runs at once, and after it wedged (qemu route)"
bash tests/windows/check_server_start.sh

echo "== end-to-end cases against the shipped exe under 32-bit Wine"
started=$SECONDS
# Shared with any other run on this machine; it ends by itself 30 s after the last case.
scripts/lib/win32-run --start-server
ctest --test-dir build/native --output-on-failure -j "$jobs" -R '^windows\.'
echo "Windows case table: $((SECONDS - started)) s, $ZELMAR_WIN32_ROUTE route"
[[ $only == windows ]] && exit 0

echo "== sanitizer build and tests"
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DZELMAR_SANITIZE=ON -DZELMAR_WERROR=ON >/dev/null
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

echo "== bounded fuzzing"
ZELMAR_FUZZ_BUILD=$root/build/fuzz bash scripts/lib/run-fuzz-smoke.sh
