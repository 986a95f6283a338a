#!/usr/bin/env bash
# Runs a command as root in a throwaway copy of this machine, so whatever it installs, removes
# or writes is gone when it ends, however it ends:
#   tests/release/in_throwaway_root.sh [--share FOLDER]... COMMAND [ARGUMENT...]
# The command sees the machine's files through a copy-on-write view in a mount namespace of its
# own; every change lands in memory that goes with the namespace. /tmp starts empty; /dev, /proc
# and /sys are the machine's own. The repository and each FOLDER are shared read-only at their
# own paths. Runs nested, too: the command may call this script again.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
arguments=("$@")
shared=("$root")
while [[ ${1-} == --share ]]; do
    shared+=("$(realpath "$2")")
    shift 2
done
(($# > 0)) || {
    echo "usage: tests/release/in_throwaway_root.sh [--share FOLDER]... COMMAND [ARGUMENT...]" >&2
    exit 2
}
if [[ $(id -u) -ne 0 ]]; then
    echo "throwaway root: needs root, for a mount namespace" >&2
    exit 1
fi

# The copy-on-write view of the folder at place (a mount of its own on this machine, or /) at
# the same place under top: its changes go into a layer in the memory of the namespace.
overlay() {
    local place=$1 layer
    layer=$layers/changes/$(printf '%s' "$place" | tr / _)
    mkdir -p "$layer/upper" "$layer/work" "$top$place"
    mount -t overlay overlay -o "lowerdir=$place,upperdir=$layer/upper,workdir=$layer/work" \
        "$top$place"
}

# In the private mount namespace: everything mounted here is unseen by the machine and goes
# when the namespace's last process ends.
in_namespace() {
    layers=$1
    shift
    mount -t tmpfs -o mode=0755 throwaway "$layers"
    top=$layers/root
    overlay /
    # What a package changes may lie on mounts of their own, which the view of / leaves out.
    local place
    for place in /etc /opt /usr /var; do
        ! mountpoint -q "$place" || overlay "$place"
    done
    mount --rbind /dev "$top/dev"
    mount -t proc proc "$top/proc"
    mount --rbind /sys "$top/sys"
    mount -t tmpfs -o mode=1777 tmp "$top/tmp"
    for place in "${shared[@]}"; do
        mkdir -p "$top$place"
        mount --rbind "$place" "$top$place"
        mount -o remount,bind,ro "$top$place"
    done
    local here=$PWD
    [[ -d $top$here ]] || here=/
    exec chroot "$top" /bin/sh -c 'cd "$1" && shift && exec "$@"' sh "$here" "$@"
}

if [[ ${ZELMAR_THROWAWAY_LAYERS-} ]]; then
    layers=$ZELMAR_THROWAWAY_LAYERS
    unset ZELMAR_THROWAWAY_LAYERS
    in_namespace "$layers" "$@"
fi
# The mount point of the layers: an empty folder of this machine, removed again afterwards.
layers=$(mktemp -d)
trap 'rmdir "$layers"' EXIT
status=0
ZELMAR_THROWAWAY_LAYERS=$layers unshare --mount --propagation private \
    bash "${BASH_SOURCE[0]}" "${arguments[@]}" || status=$?
exit $status
