#!/usr/bin/env bash
# The Windows environment's binfmt_misc entry beside other entries for i386 programs: with one
# registered before ours, as Debian's qemu-user-binfmt does, and one registered after it, both
# running an interpreter that fails, scripts/lib/ensure-win32-env.sh leaves both as they are and
# the root's i386 programs still run, under the environment's own qemu-i386.
#   tests/windows/check_binfmt_entry.sh
# It works in a binfmt_misc instance of its own, in a user namespace of its own (Linux 6.7 and
# later), so the machine's entries, and the test runs that use them, never meet its failing
# ones, which go with the namespace.
set -euo pipefail
ensure=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/ensure-win32-env.sh")
env_dir=${ZELMAR_WIN32_ENV:-/var/cache/zelmar-win32}
binfmt=/proc/sys/fs/binfmt_misc
failing=/bin/false
# The setup registers its qemu-i386 on the qemu route only; this namespace could run the root's
# programs natively.
export ZELMAR_WIN32_ROUTE=qemu

fail() {
    echo "binfmt entry: $*" >&2
    exit 1
}

[[ -x $env_dir/root/bin/true ]] || fail "no i386 root in $env_dir; run $ensure"
[[ ${1-} == --in-namespace ]] ||
    exec unshare --map-root-user --mount --propagation private \
        "$(realpath "${BASH_SOURCE[0]}")" --in-namespace
if ! mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null ||
    [[ $(find "$binfmt" -mindepth 1 -not -name register -not -name status) ]]; then
    echo "binfmt entry: skipped, this kernel gives a user namespace no binfmt_misc of its own"
    exit 0
fi

# An entry for i386 ELF files as qemu-user-binfmt makes one, but running an interpreter that
# fails: a program it takes does not run.
register_failing() {
    local magic='\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
    local mask='\xff\xff\xff\xff\xff\xfe\xfe\xfc\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    echo ":$1:M::$magic:$mask:$failing:" >"$binfmt/register"
}

# True when the root's own i386 programs run, and under the environment's qemu-i386, which
# prints its version instead when QEMU_VERSION is set; the kernel could run them without it.
root_programs_run_under_ours() {
    chroot "$env_dir/root" /bin/true &&
        [[ $(QEMU_VERSION=1 chroot "$env_dir/root" /bin/true | head -n 1) == \
            "$("$env_dir/qemu-i386" --version | head -n 1)" ]]
}

ensure_with() {
    bash "$ensure" >/dev/null || fail "the environment's setup failed with $1"
    root_programs_run_under_ours || fail "the root's programs do not run under ours with $1"
}

register_failing qemu-i386
ensure_with "a failing entry registered before ours"
register_failing late-i386
if chroot "$env_dir/root" /bin/true 2>/dev/null; then
    fail "an entry registered after ours does not take i386 programs, so this check shows nothing"
fi
ensure_with "a failing entry registered after ours"
for name in qemu-i386 late-i386; do
    grep -qx "interpreter $failing" "$binfmt/$name" || fail "the entry $name was changed or removed"
done
echo "binfmt entry: the root's programs run under the environment's qemu-i386 beside failing" \
    "entries registered before and after it, which stay as they were"
