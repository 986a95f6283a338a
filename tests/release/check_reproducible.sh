#!/usr/bin/env bash
# Makes the release twice and fails unless both give the same bytes:
#   tests/release/check_reproducible.sh FIRST SECOND
# FIRST is made by scripts/release.sh from this tree, as a user would. SECOND is made from a
# copy of the tree at another path, later, with another umask and time zone, so a build path,
# a clock or a mode that leaks into a file shows up as a difference.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
first=$(realpath -m "$1")
second=$(realpath -m "$2")
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}

# The files git knows, as they are in the working tree.
copy_source() {
    local target=$1
    mkdir -p "$target"
    git -C "$root" ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' name; do
            [[ -e $root/$name ]] && printf '%s\0' "$name"
        done |
        tar -C "$root" --null -T - -cf - | tar -C "$target" -xf -
}

# Checksums of the release files and of the programs as built, before packing.
checksums() {
    (cd "$1" && sha256sum dist/*.zip dist/*.deb linux/Zelmar_* win32/Zelmar_*.exe)
}

bash "$root/scripts/release.sh" "$first"

rm -rf "$second"
copy_source "$second/a source tree elsewhere"
(umask 077 && TZ=Pacific/Kiritimati bash "$second/a source tree elsewhere/scripts/release.sh" \
    "$second/build")

if ! diff <(checksums "$first") <(checksums "$second/build"); then
    echo "release: two builds of the same source differ (left $first, right $second)" >&2
    exit 1
fi
echo "release: both builds gave the same bytes"
