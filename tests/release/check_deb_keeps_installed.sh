#!/usr/bin/env bash
# Checks that tests/release/check_deb.sh leaves the machine's packages as they were: where
# another version of the package is installed, as a user's earlier install would be, that
# version is still installed after the check, its files unchanged.
#   tests/release/check_deb_keeps_installed.sh PACKAGE.deb
# The machine here is a throwaway root of its own, so this check changes nothing either.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
inside=false
if [[ $1 == --inside ]]; then
    inside=true
    shift
fi
deb=$(realpath "$1")
package=$(dpkg-deb --field "$deb" Package)

fail() {
    echo "deb kept: $*" >&2
    exit 1
}

if ! $inside; then
    # What check_deb.sh needs, put on the machine, as in the throwaway root it would not last.
    source "$root/scripts/lib/install-packages.sh"
    ensure_installed lintian:lintian man:man-db
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    # The same package at an earlier version.
    dpkg-deb --raw-extract "$deb" "$scratch/earlier"
    sed -i "s/^Version: .*/&~earlier/" "$scratch/earlier/DEBIAN/control"
    dpkg-deb --root-owner-group --build "$scratch/earlier" "$scratch/earlier.deb" >/dev/null
    status=0
    bash "$root/tests/release/in_throwaway_root.sh" --share "$(dirname "$deb")" \
        --share "$scratch" bash "$root/tests/release/check_deb_keeps_installed.sh" --inside \
        "$deb" "$scratch/earlier.deb" || status=$?
    exit $status
fi

earlier=$2
state() {
    dpkg-query -W -f '${db:Status-Status} ${Version}' "$package" 2>&1 || true
}
dpkg --install "$earlier" >/dev/null
before=$(state)
[[ $before == "installed $(dpkg-deb --field "$earlier" Version)" ]] ||
    fail "the earlier version did not install: $before"
bash "$root/tests/release/check_deb.sh" "$deb"
after=$(state)
[[ $after == "$before" ]] || fail "the check left $package at \"$after\", not \"$before\""
dpkg --verify "$package" || fail "the check changed files of the installed $package"
echo "deb kept: $package, $before before the check, stays so after it"
