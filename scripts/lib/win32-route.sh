# shellcheck shell=bash
# The two ways the Windows environment's i386 programs can run, sourced by
# scripts/lib/ensure-win32-env.sh and scripts/lib/win32-run:
#   native  the kernel runs them itself (IA-32 emulation), inside a user namespace whose own
#           binfmt_misc instance (Linux 6.7 and later) holds no entry, so neither a machine-wide
#           entry of ours nor one another program registered can take them;
#   qemu    a static qemu-i386 registered machine-wide with binfmt_misc, for kernels that cannot
#           do the above.
# ZELMAR_WIN32_ROUTE=native or qemu chooses one; unset, a probe chooses native where it works.

binfmt_dir=/proc/sys/fs/binfmt_misc
# A static i386 program that prints "ok", from the arch-test package.
i386_probe_program=/usr/lib/arch-test/i386

# In a fresh user and mount namespace: mounts the namespace's own binfmt_misc instance and runs
# "$@", or fails when the instance is not the namespace's own (it would hold the machine's
# entries) or cannot be mounted at all.
win32_in_empty_binfmt() {
    mount -t binfmt_misc binfmt_misc "$binfmt_dir" 2>/dev/null || return 125
    local entry
    for entry in "$binfmt_dir"/*; do
        [[ $entry == */register || $entry == */status ]] || return 125
    done
    "$@"
}

# True when an i386 program runs natively in a namespace as win32_in_empty_binfmt makes it.
win32_native_works() {
    [[ -x $i386_probe_program ]] || return 1
    [[ $(unshare --user --map-root-user --mount --propagation private \
        bash -c "$(declare -f win32_in_empty_binfmt); binfmt_dir=$binfmt_dir
            win32_in_empty_binfmt $i386_probe_program" 2>/dev/null) == ok ]]
}

# Prints the route: the one ZELMAR_WIN32_ROUTE names, else native where it works, else qemu.
win32_route() {
    case ${ZELMAR_WIN32_ROUTE-} in
    native | qemu) echo "$ZELMAR_WIN32_ROUTE" ;;
    "") if win32_native_works; then echo native; else echo qemu; fi ;;
    *)
        echo "ZELMAR_WIN32_ROUTE is '$ZELMAR_WIN32_ROUTE'; it may be native or qemu" >&2
        return 1
        ;;
    esac
}
