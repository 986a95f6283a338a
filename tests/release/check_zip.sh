#!/usr/bin/env bash
# Checks the Windows zip and unpacks it, so the Windows tests run the very exe it ships:
#   tests/release/check_zip.sh RELEASE.zip FOLDER
# The zip holds one folder named after it, with README.txt (the Windows guide) and LICENSE.txt
# (the repository's texts with CR LF line ends) and a 32-bit console exe for each program the .deb beside it
# installs. FOLDER receives those files, without the zip's folder.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
zip=$(realpath "$1")
folder=$(realpath -m "$2")
top=$(basename "$zip" .zip)
source "$root/scripts/lib/install-packages.sh"
command -v unzip >/dev/null 2>&1 || install_packages unzip

fail() {
    echo "zip: $*" >&2
    exit 1
}

names=$(unzip -Z1 "$zip" | LC_ALL=C sort)
mapfile -t programs < <(dpkg-deb --fsys-tarfile "$(dirname "$zip")"/*.deb | tar -t |
    sed -n 's|^\./usr/bin/\(.\+\)$|\1.exe|p')
expected=$(printf '%s\n' LICENSE.txt README.txt "${programs[@]}" | sed "s|^|$top/|" |
    LC_ALL=C sort)
[[ $names == "$expected" ]] || fail "holds"$'\n'"$names"$'\n'"instead of"$'\n'"$expected"

rm -rf "$folder"
mkdir -p "$folder"
unzip -q -j "$zip" -d "$folder"
cmp <(sed 's/$/\r/' "$root/docs/windows-guide.txt") "$folder/README.txt" ||
    fail "README.txt is not the Windows guide"
cmp <(sed 's/$/\r/' "$root/LICENSE") "$folder/LICENSE.txt" || fail "LICENSE.txt is not the LICENSE"
for program in "${programs[@]}"; do
    file "$folder/$program" | grep -q 'PE32 executable (console) Intel 80386' ||
        fail "$program is not a 32-bit Windows console program: $(file -b "$folder/$program")"
done
echo "zip: holds ${programs[*]}, README.txt and LICENSE.txt, as it should"
