#!/usr/bin/env bash
# Makes the environment in which scripts/lib/win32-run starts 32-bit Windows programs: an
# i386 Debian root holding 32-bit Wine, with a booted Wine prefix, and a static qemu-i386.
# Where the kernel runs 32-bit x86 code and gives a user namespace a binfmt_misc instance of
# its own, the root's programs run natively there and nothing is registered machine-wide;
# elsewhere qemu-i386 runs them, registered with binfmt_misc (scripts/lib/win32-route.sh tells
# the two routes apart). qemu-i386 is fetched on both routes: the checks in tests/windows use
# it. Needs root and the Debian archive the host's apt already uses; leaves the host's dpkg
# alone.
#
# The environment lives outside any checkout, in ZELMAR_WIN32_ENV (default
# /var/cache/zelmar-win32), so every checkout reuses it. A stamp records the recipe that made
# it: an unchanged recipe costs seconds, a changed one rebuilds. The root is built in a
# scratch folder and renamed into place only when complete, so an interrupted run starts over.
# May be run or sourced.

# The helpers below read the locals of ensure_win32_env, which calls them.
# shellcheck disable=SC2030,SC2031

# shellcheck source=install-packages.sh
source "$(dirname "${BASH_SOURCE[0]}")/install-packages.sh"
# shellcheck source=win32-route.sh
source "$(dirname "${BASH_SOURCE[0]}")/win32-route.sh"

ensure_win32_env() (
    set -euo pipefail
    local env_dir=${ZELMAR_WIN32_ENV:-/var/cache/zelmar-win32}
    local runner
    runner=$(realpath "$(dirname "${BASH_SOURCE[0]}")/win32-run")
    local mirror
    # Bookworm's own qemu-user-static (7.2) needs about a minute of CPU to start each Wine
    # process; the qemu-user of bookworm-backports (10) holds static binaries and is fast.
    local qemu_package=qemu-user qemu_suite=bookworm-backports
    local suite=bookworm packages=wine,wine32
    # Raise the first word whenever the way the root is made changes.
    local recipe="1 $suite $packages $qemu_package/$qemu_suite"
    local binfmt=$binfmt_dir
    local started=$SECONDS route

    [[ $(id -u) -eq 0 ]] || win32_env_missing "it needs root"
    ensure_installed arch-test:arch-test
    route=$(win32_route) || win32_env_missing "no route chosen"
    if [[ $route == qemu && ! -e $binfmt/register ]]; then
        mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null ||
            win32_env_missing "binfmt_misc is not available (mount -t binfmt_misc failed)"
    fi
    unshare --mount true 2>/dev/null ||
        win32_env_missing "mount namespaces are not available (unshare --mount failed)"

    mkdir -p "$env_dir"
    # One maker at a time: test runs of other checkouts may share the folder.
    exec 9>"$env_dir/lock"
    flock 9
    if [[ ! -f $env_dir/stamp || $(<"$env_dir/stamp") != "$recipe" ||
        ! -x $env_dir/qemu-i386 || ! -x $env_dir/root/usr/lib/wine/wine ]]; then
        echo "making the 32-bit Windows test environment in $env_dir"
        rm -f "$env_dir/stamp"
        mirror=$(win32_env_mirror)
        win32_env_fetch_qemu
        [[ $route == native ]] || win32_env_register_qemu
        win32_env_build_root
        echo "$recipe" >"$env_dir/stamp"
    elif [[ $route == qemu ]]; then
        # Registrations do not survive a reboot, the folder does; and an entry registered since
        # may have come in front of ours.
        win32_env_register_qemu
    fi
    win32_env_host_locale
    win32_env_root_locales
    echo "32-bit Windows test environment ready in $((SECONDS - started)) s, $route route"
)

# The locales some cases run the tool under: Wine takes the ANSI code page from the locale's
# name (932, 936 and 950 for these).
win32_env_locales=(ja_JP zh_CN zh_TW)

# win32-run is a bash script, and bash warns on standard error about a locale the host lacks,
# which the cases would read as the tool's; so the host gets each locale.
win32_env_host_locale() {
    local name
    for name in "${win32_env_locales[@]}"; do
        locale -a 2>/dev/null | grep -qix "$name.utf8" && continue
        ensure_installed "/usr/share/i18n/locales/$name:locales"
        localedef -i "$name" -c -f UTF-8 "$name.UTF-8" || true
        locale -a 2>/dev/null | grep -qix "$name.utf8" ||
            win32_env_missing "localedef could not make the locale $name.UTF-8"
    done
}

# Wine spells names on Linux in the locale's own encoding (UTF-8 here) only where the root's C
# library has the locale; bootstrapped, the root has C.UTF-8 alone, and Wine would then store a
# Japanese or Chinese name as something else. So each locale is compiled into the root by the
# root's own localedef (its files are in that C library's format), from the host's sources:
# a layer of this environment's own over the bootstrapped root, made once and kept while the
# root is, each locale moved into place only when complete. The sources are copied into /tmp,
# a folder the root shares with the host.
win32_env_root_locales() {
    local root=$env_dir/root locales name sources
    locales=$root/usr/lib/locale
    for name in "${win32_env_locales[@]}"; do
        [[ -d $locales/$name.utf8 ]] && continue
        if [[ -z ${sources-} ]]; then
            ensure_installed "/usr/share/i18n/locales/$name:locales"
            sources=$(mktemp -d /tmp/zelmar-locales.XXXXXX)
            cp -r /usr/share/i18n/locales /usr/share/i18n/charmaps "$sources/"
        fi
        rm -rf "$locales/$name.utf8.new"
        (cd "$sources" && ZELMAR_WIN32_ROOT=$root "$runner" --in-root env I18NPATH="$sources" \
            localedef --no-archive -c -i "$name" -f UTF-8 "/usr/lib/locale/$name.utf8.new") \
            </dev/null >/dev/null 2>&1 || true
        [[ -f $locales/$name.utf8.new/LC_CTYPE ]] ||
            win32_env_missing "the root's localedef could not make the locale $name.UTF-8"
        mv "$locales/$name.utf8.new" "$locales/$name.utf8"
        echo "locale $name.UTF-8 compiled into the i386 root"
    done
    [[ -z ${sources-} ]] || rm -rf "$sources"
}

win32_env_missing() {
    echo "Error: cannot make the 32-bit Windows test environment: $*" >&2
    exit 1
}

# Prints the Debian archive the host's apt already uses: the URI of the source holding the main
# component of the host's own release. The second listing also covers sources apt has not
# fetched yet; the first, from fetched release files, one written as "stable" and the like.
# shellcheck disable=SC2016  # apt expands the $(FIELD) words itself
win32_env_mirror() {
    local release uri
    # shellcheck source=/dev/null
    release=$(. /etc/os-release && echo "${VERSION_CODENAME-}")
    uri=$({
        apt-get indextargets --format '$(TARGET_OF) $(COMPONENT) $(RELEASE) $(CODENAME) $(REPO_URI)'
        apt-get indextargets --no-release-info \
            --format '$(TARGET_OF) $(COMPONENT) $(RELEASE) - $(REPO_URI)'
    } | awk -v release="$release" '$1 == "deb" && $2 == "main" && uri == "" &&
        ($3 == release || $4 == release) { uri = $5 } END { print uri }')
    [[ -n $release && -n $uri ]] ||
        win32_env_missing "the host's apt sources name no archive with ${release:-its release} main"
    echo "${uri%/}"
}

# Unpacks qemu-i386 from the backports package, without installing it or adding the suite
# to the host's apt sources: apt reads a private source list and keeps a private state.
win32_env_fetch_qemu() {
    local apt_dir=$env_dir/apt
    rm -rf "$apt_dir"
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/deb"
    echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $qemu_suite main" \
        >"$apt_dir/sources.list"
    local apt_options=(-q -o "Dir::Etc::SourceList=$apt_dir/sources.list"
        -o Dir::Etc::SourceParts=/dev/null -o "Dir::State::Lists=$apt_dir/lists"
        -o "Dir::Cache=$apt_dir/cache" -o APT::Sandbox::User=root)
    if ! apt-get "${apt_options[@]}" update >/dev/null ||
        ! (cd "$apt_dir/deb" && apt-get "${apt_options[@]}" download "$qemu_package/$qemu_suite" \
            >/dev/null); then
        win32_env_missing "cannot fetch $qemu_package from $qemu_suite at $mirror"
    fi
    dpkg-deb --fsys-tarfile "$apt_dir"/deb/*.deb | tar -x -C "$apt_dir" ./usr/bin/qemu-i386
    mv "$apt_dir/usr/bin/qemu-i386" "$env_dir/qemu-i386"
    rm -rf "$apt_dir"
    "$env_dir/qemu-i386" --version | head -n 1
}

# Registers qemu-i386 for i386 ELF files under the project's own name, beside whatever else the
# machine registered, which stays as it is. The F flag opens the interpreter now, so it also
# works inside the root, where its path does not exist. The kernel tries the newest entry first,
# so one registered later for i386 files would take them: unless it runs a qemu of the very same
# build, ours then goes in front again. It is registered afresh under the other of its two names
# before the old one goes, so an i386 program started meanwhile, in another checkout's test run
# say, still meets one of ours.
win32_env_register_qemu() {
    local names=(zelmar-i386 zelmar-i386-b) name next=""
    if [[ ! -e $binfmt/${names[0]} && ! -e $binfmt/${names[1]} ]]; then
        win32_env_register_as "${names[0]}"
    fi
    win32_env_qemu_in_front && return 0
    for name in "${names[@]}"; do
        if [[ -z $next && ! -e $binfmt/$name ]]; then
            next=$name
        fi
    done
    if [[ -z $next ]]; then
        # Both names are taken only after a move cut short, and the probe found neither serving.
        next=${names[1]}
        echo -1 >"$binfmt/$next"
    fi
    win32_env_register_as "$next"
    for name in "${names[@]}"; do
        if [[ $name != "$next" && -e $binfmt/$name ]]; then
            echo -1 2>/dev/null >"$binfmt/$name" || true
        fi
    done
    win32_env_qemu_in_front || win32_env_missing "i386 programs do not reach $env_dir/qemu-i386" \
        "although binfmt_misc entry $next runs it; see the other entries in $binfmt"
}

# A test run of another environment may register at the same moment: the probe that follows
# judges the outcome, not this write.
win32_env_register_as() {
    local magic='\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
    local mask='\xff\xff\xff\xff\xff\xfe\xfe\xfc\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    echo ":$1:M::$magic:$mask:$env_dir/qemu-i386:F" 2>/dev/null >"$binfmt/register" || true
}

# True when an i386 program started in a root that holds no qemu runs under this environment's
# qemu-i386 or one of the very same build: QEMU_VERSION makes qemu print its version instead of
# running the program, which on its own would print "ok".
win32_env_qemu_in_front() {
    local probe=$env_dir/probe
    if [[ ! -x $probe/i386 ]]; then
        mkdir -p "$probe"
        cp "$i386_probe_program" "$probe/i386"
    fi
    [[ $(QEMU_VERSION=1 chroot "$probe" /i386 2>/dev/null | head -n 1) == \
        "$("$env_dir/qemu-i386" --version | head -n 1)" ]]
}

# Runs "$@" (a function defined here or a command) in a user and mount namespace of its own
# whose user and group ids are the host's, every one of them, as dpkg gives files to system
# users. unshare maps more than root only through newuidmap, which wants /etc/subuid rows;
# root here writes the maps itself once the child has entered its namespace.
win32_env_with_host_ids() {
    local child own_namespace status=0
    own_namespace=$(readlink /proc/self/ns/user)
    unshare --user --mount --propagation private -- bash -c "$(declare -f "$1" 2>/dev/null || true)
        binfmt_dir=$binfmt_dir
        until [[ -n \$(</proc/self/uid_map) ]]; do sleep 0.05; done
        \"\$@\"" bash "$@" </dev/null &
    child=$!
    while [[ $(readlink "/proc/$child/ns/user" 2>/dev/null) == "$own_namespace" ]]; do
        sleep 0.05
    done
    if ! echo "0 0 4294967295" >"/proc/$child/gid_map" ||
        ! echo "0 0 4294967295" >"/proc/$child/uid_map"; then
        kill "$child"
    fi
    wait "$child" || status=$?
    return "$status"
}

# Bootstraps the i386 root with Wine and boots its prefix, in a scratch folder first.
win32_env_build_root() {
    local new=$env_dir/root.new
    ensure_installed mmdebstrap:mmdebstrap
    # Should anything still be mounted in a root, rm stays off /proc, /sys and /dev.
    rm -rf --one-file-system "$new"
    local step=$SECONDS
    # mmdebstrap mounts /proc, /sys and /dev in the new root while it works; a private mount
    # namespace keeps those mounts off the host, also when it is interrupted. The root is
    # thrown away whole when a bootstrap fails, so dpkg need not sync each file it writes.
    local bootstrap=(mmdebstrap --quiet --arch=i386 --variant=minbase --include="$packages"
        --aptopt='APT::Install-Recommends "false"' --dpkgopt=force-unsafe-io
        --dpkgopt='path-exclude=/usr/share/doc/*' --dpkgopt='path-exclude=/usr/share/man/*'
        --dpkgopt='path-exclude=/usr/share/locale/*'
        "$suite" "$new" "deb $mirror $suite main")
    if [[ $route == native ]]; then
        # On the native route mmdebstrap sees i386 run as a native architecture, and its own
        # check says so. It tries fresh mounts of /proc and /sys first, which the namespace
        # refuses (mount says so, above), and then binds the host's.
        win32_env_with_host_ids win32_in_empty_binfmt "${bootstrap[@]}"
    else
        # mmdebstrap's own emulation check judges the entry named qemu-i386 only, which may be
        # another's; the probe of win32_env_register_qemu has judged ours.
        unshare --mount --propagation private "${bootstrap[@]:0:1}" --skip=check/qemu \
            "${bootstrap[@]:1}"
    fi || win32_env_missing "mmdebstrap could not bootstrap the i386 root (its messages are above)"
    echo "i386 root with Wine: $((SECONDS - step)) s"
    step=$SECONDS
    mkdir -p "$new/var/lib/zelmar-win32"
    ZELMAR_WIN32_ROUTE=$route ZELMAR_WIN32_ROOT=$new "$runner" --in-root wineboot --init \
        </dev/null >/dev/null 2>&1
    ZELMAR_WIN32_ROUTE=$route ZELMAR_WIN32_ROOT=$new "$runner" --in-root wineserver32 --wait
    [[ -f $new/var/lib/zelmar-win32/prefix/system.reg ]] ||
        win32_env_missing "the Wine prefix did not boot"
    echo "Wine prefix booted: $((SECONDS - step)) s"
    rm -rf --one-file-system "$env_dir/root"
    mv "$new" "$env_dir/root"
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
    ensure_win32_env
else
    ensure_win32_env || return
fi
