#!/usr/bin/env bash
# Checks that each shipped Windows exe starts on every 32-bit Windows from XP SP3 on:
#   tests/release/check_windows_exes.sh EXE...
# - every function it imports, from any DLL, is a row of xp_sp3_imports.tsv beside this
#   script (the functions XP SP3 provides), so XP's loader finds each entry point;
# - its header's subsystem version is one XP accepts (5.01 at most);
# - it carries its manifest as an RT_MANIFEST resource: asInvoker, so Vista and later refuse
#   a write under a protected folder rather than redirect it; supportedOS for Vista, 7, 8, 8.1
#   and 10; and no activeCodePage, so names are judged under the system's own code page.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
table=$here/xp_sp3_imports.tsv
objdump=i686-w64-mingw32-objdump
windres=i686-w64-mingw32-windres
supported_os=(
    e2011457-1546-43c5-a5fe-008deee3d3f0 # Vista
    35138b9a-5d96-4fbd-8e2d-a2440225f93a # 7
    4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 # 8
    1f676c76-80e1-4239-95bb-83d0f6d0da78 # 8.1
    8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a # 10 and 11
)

(($# > 0)) || {
    echo "usage: tests/release/check_windows_exes.sh EXE..." >&2
    exit 2
}
for tool in "$objdump" "$windres"; do
    command -v "$tool" >/dev/null || {
        echo "windows exe: $tool is missing (binutils-mingw-w64-i686)" >&2
        exit 2
    }
done

failures=0
fail() {
    echo "windows exe: $*" >&2
    failures=$((failures + 1))
}

# dll<TAB>function for each import, the DLL in lower case as Windows matches it; an import by
# ordinal shows as #<ordinal>, which no row names.
imports_of() {
    "$objdump" -p "$1" | awk '
        /^\tDLL Name: / { dll = tolower($3); next }
        !/^\t/ { dll = "" }
        dll != "" && /^\t[0-9a-f]+\t/ {
            name = (NF >= 3 && $3 != "<none>") ? $3 : "#" $2
            print dll "\t" name
        }'
}

# The text of the program's manifest (resource 1 of type 24), comments left out.
manifest_of() {
    "$windres" --input-format=coff --output-format=rc "$1" |
        awk '/^1 24 / { inside = 1; next } inside && /^END/ { exit } inside' |
        sed -n 's/^ *"\(.*\)"$/\1/p' | sed 's/""/"/g; s/\\n$//' | tr '\n' ' ' |
        sed 's/<!--\([^-]\|-[^-]\)*-->//g'
}

check_imports() {
    local exe=$1 dll function
    local count=0
    while IFS=$'\t' read -r dll function; do
        count=$((count + 1))
        grep -q -F -x -- "$dll"$'\t'"$function" <(cut -f1,2 "$table") ||
            fail "$(basename "$exe") imports $function from $dll, which is not in $(basename "$table")"
    done < <(imports_of "$exe")
    ((count > 0)) || fail "$(basename "$exe"): no import table read"
}

check_subsystem_version() {
    local exe=$1 major minor
    major=$("$objdump" -p "$exe" | awk '$1 == "MajorSubsystemVersion" { print $2 }')
    minor=$("$objdump" -p "$exe" | awk '$1 == "MinorSubsystemVersion" { print $2 }')
    [[ $major =~ ^[0-9]+$ && $minor =~ ^[0-9]+$ ]] ||
        { fail "$(basename "$exe"): no subsystem version read"; return; }
    ((major * 100 + minor <= 501)) ||
        fail "$(basename "$exe") asks for subsystem version $major.$minor; Windows XP accepts 5.01 at most"
}

check_manifest() {
    local exe=$1 name manifest guid
    name=$(basename "$exe")
    # windres fails on an exe without resources: that is an exe without a manifest.
    manifest=$(manifest_of "$exe" 2>/dev/null) || manifest=
    [[ -n $manifest ]] || { fail "$name has no manifest (RT_MANIFEST resource 1)"; return; }
    grep -q '<requestedExecutionLevel [^>]*level="asInvoker"' <<<"$manifest" ||
        fail "$name: the manifest does not ask for asInvoker"
    for guid in "${supported_os[@]}"; do
        grep -q -i "<supportedOS Id=\"{$guid}\"" <<<"$manifest" ||
            fail "$name: the manifest has no supportedOS {$guid}"
    done
    if grep -q 'activeCodePage' <<<"$manifest"; then
        fail "$name: the manifest sets an activeCodePage"
    fi
}

for exe in "$@"; do
    check_imports "$exe"
    check_subsystem_version "$exe"
    check_manifest "$exe"
done
((failures == 0)) || exit 1
names=()
for exe in "$@"; do names+=("$(basename "$exe")"); done
echo "windows exes: ${names[*]} import only what Windows XP SP3 has and carry their manifest"
