#!/usr/bin/env bash
# Makes the release files from this source tree, in clean builds:
#   scripts/release.sh [FOLDER]          (FOLDER defaults to build/release)
# FOLDER/dist/ then holds the zip for 32-bit Windows, the .deb for amd64 and SHA256SUMS.
# Same source, same bytes: times come from SOURCE_DATE_EPOCH (the last commit's time unless
# set), and the umask, time zone and locale are fixed here.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
folder=$(realpath -m "${1:-$root/build/release}")
source "$root/scripts/lib/ensure-build-tools.sh"
source "$root/scripts/lib/ensure-windows-tools.sh"
source "$root/scripts/lib/ensure-release-tools.sh"

if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
    SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
fi
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C
umask 022
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1 &&
    [[ -n $(git -C "$root" status --porcelain --untracked-files=no) ]]; then
    echo "release: the source has uncommitted changes; these files are not the commit's" >&2
fi

# One clean build, packed by CPack: release_build NAME [cmake option...]
release_build() {
    local build=$folder/$1
    shift
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZELMAR_TESTS=OFF \
        -DZELMAR_WERROR=ON "$@" >/dev/null
    cmake --build "$build" -j "$(nproc)" >/dev/null
    (cd "$build" && cpack >/dev/null)
    find "$build/packages" -maxdepth 1 -type f -exec cp -t "$folder/dist" {} +
}

rm -rf "$folder"
mkdir -p "$folder/dist"
release_build linux
release_build win32 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i686-w64-mingw32.cmake"
cd "$folder/dist"
sha256sum -- *.zip *.deb >SHA256SUMS
echo "Release files in $folder/dist:"
ls -l
cat SHA256SUMS
