#!/usr/bin/env bash
# Checks the .deb as a user meets it: lintian finds no error in it; once installed, each
# program has a manual page with its synopsis and its table of exit statuses in
# docs/programs.md, the installed lister foresees that the demo archive unpacks whole, and the
# installed unpacker unpacks it in a clean folder into the expected tree, from which the
# installed packer makes the same archive again; purged, it leaves no program behind.
#   tests/release/check_deb.sh PACKAGE.deb
# It is installed and purged in a throwaway root (tests/release/in_throwaway_root.sh), so the
# machine's own packages, an installed copy of this one among them, stay as they were.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
inside=false
if [[ $1 == --inside ]]; then
    inside=true
    shift
fi
deb=$(realpath "$1")
package=$(dpkg-deb --field "$deb" Package)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "deb: $*" >&2
    exit 1
}

if ! $inside; then
    source "$root/scripts/lib/install-packages.sh"
    want=()
    command -v lintian >/dev/null 2>&1 || want+=(lintian)
    command -v man >/dev/null 2>&1 || want+=(man-db)
    install_packages "${want[@]}"
    lintian_status=0
    lintian "$deb" 2>/dev/null >"$scratch/lintian.txt" || lintian_status=$?
    if [[ -s $scratch/lintian.txt ]]; then
        echo "deb: lintian says:"
        cat "$scratch/lintian.txt"
    else
        echo "deb: lintian has nothing to say"
    fi
    ! grep -q '^E:' "$scratch/lintian.txt" || fail "lintian reports errors"
    [[ $lintian_status == 0 ]] || fail "lintian ended with status $lintian_status"
    status=0
    bash "$root/tests/release/in_throwaway_root.sh" --share "$(dirname "$deb")" \
        bash "$root/tests/release/check_deb.sh" --inside "$deb" || status=$?
    exit $status
fi

# dpkg alone: in the throwaway root nothing else holds the package database, and the package
# needs only what the machine that built it has.
dpkg_quietly() {
    dpkg "$@" </dev/null >"$scratch/dpkg.txt" 2>&1 || { cat "$scratch/dpkg.txt" >&2 && return 1; }
}
purge_package() {
    ! dpkg-query -W "$package" >/dev/null 2>&1 || dpkg_quietly --purge "$package"
}
# From nothing, as a new user installs it.
purge_package
dpkg_quietly --install "$deb"

# Rows of a program's exit-status table in docs/programs.md, as "status meaning", code marks
# dropped: the table under "## Exit statuses of PROGRAM".
readme_statuses() {
    awk -v program="$1" '
        /^## / { mine = $0 == "## Exit statuses of " program }
        mine && /^\| [0-9]+ \| .* \|$/ { sub(/^\| /, ""); sub(/ \|$/, ""); sub(/ \| /, " "); print }
    ' "$root/docs/programs.md" | tr -d '`'
}
# Wider than 80 columns, so man neither reads nor saves a preformatted page that an earlier
# install of the same version (same file time) left; no hyphens that would split words.
manual_text() {
    MANWIDTH=200 MANPAGER=cat man --nh --nj "$1" 2>&1 | tr -s ' \n' '  '
}
programs=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./usr/bin/\(.\+\)$|\1|p')
[[ -n $programs ]] || fail "installs no program"
for program in $programs; do
    text=$(manual_text "$program")
    for words in "SYNOPSIS $program" "EXIT STATUS"; do
        [[ $text == *"$words"* ]] || fail "the manual page of $program lacks \"$words\""
    done
    rows=$(readme_statuses "$program")
    [[ -n $rows ]] || fail "docs/programs.md has no exit-status table of $program"
    while IFS= read -r row; do
        [[ $text == *"$row"* ]] || fail "the manual page of $program lacks the exit status \"$row\""
    done <<<"$rows"
done

# The lister, in a folder of its own that must hold only the archive afterwards.
mkdir "$scratch/listed"
cp "$root/examples/demo.pod" "$scratch/listed/"
status=0
(cd "$scratch/listed" && /usr/bin/Zelmar_lister demo.pod >../listing.txt) || status=$?
[[ $status == 0 ]] || fail "the installed lister ended with status $status on the demo archive"
grep -q 'would write every entry, 5 of 5' "$scratch/listing.txt" ||
    fail "the installed lister did not foresee the demo archive unpacked whole"
[[ $(ls -A "$scratch/listed") == demo.pod ]] || fail "the installed lister wrote files"
cp "$root/examples/demo.pod" "$scratch/"
status=0
(cd "$scratch" && /usr/bin/Zelmar_decruncher demo.pod >output.txt) || status=$?
[[ $status == 0 ]] || fail "the installed tool ended with status $status on the demo archive"
grep -q 'All done\.' "$scratch/output.txt" || fail "the installed tool did not say it was done"
(cd "$scratch/data/demo" && find . -type f | LC_ALL=C sort | xargs -d '\n' sha256sum) |
    diff "$root/tests/release/demo_tree.sha256" - || fail "the demo archive's tree differs"
# The installed packer makes the demo archive again from that tree, byte for byte.
(cd "$scratch" && /usr/bin/Zelmar_cruncher again.pod data/demo "Demo archive of the decruncher" \
    >output.txt) || fail "the installed packer failed on the demo tree"
cmp "$root/examples/demo.pod" "$scratch/again.pod" || fail "the packed demo tree differs"

purge_package
for program in $programs; do
    [[ ! -e /usr/bin/$program ]] || fail "purging the package left $program behind"
done
echo "deb: installed, listed and unpacked the demo archive and packed it again, purged," \
    "in a throwaway root"
