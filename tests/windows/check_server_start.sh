#!/usr/bin/env bash
# Two test runs that start the Windows environment's Wine server at the same moment: both starts
# end, one server comes up with one set of the prefix's services, and later runs neither hang
# nor start another set. Then that server is wedged (stopped), and the next start ends it and
# starts another within its bound, and runs go on.
#   tests/windows/check_server_start.sh
# The server is the one of a private copy-on-write layer over the environment's prefix, in a
# mount namespace of this script's own, so it starts from cold whatever the test runs of other
# checkouts are doing with theirs, and the prefix stays as it was. Every wait is bounded: a
# wedged start fails the check instead of hanging it. It runs on the qemu route, which every
# machine has: where the kernel gives a user namespace a binfmt_misc instance of its own, the
# environment's qemu-i386 is registered in this script's, never machine-wide.
set -euo pipefail
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
runner=$here/../../scripts/lib/win32-run
ensure=$here/../../scripts/lib/ensure-win32-env.sh
env_dir=${ZELMAR_WIN32_ENV:-/var/cache/zelmar-win32}
prefix=$env_dir/root/var/lib/zelmar-win32/prefix
# The wedged server's answer is awaited this long, in seconds, before it is ended.
answer_bound=10
export ZELMAR_WIN32_ROUTE=qemu

fail() {
    echo "server start: $*" >&2
    exit 1
}

[[ -d $prefix ]] || fail "no Wine prefix at $prefix; run scripts/lib/ensure-win32-env.sh"
# shellcheck source=../../scripts/lib/win32-route.sh
source "$here/../../scripts/lib/win32-route.sh"
if [[ ${1-} != --in-namespace* ]]; then
    # A machine that has the native route has what this needs; any other took the qemu route,
    # whose entry is registered machine-wide.
    if win32_native_works; then
        exec unshare --map-root-user --mount --propagation private "$(realpath "${BASH_SOURCE[0]}")" \
            --in-namespace-of-its-own
    fi
    exec unshare --mount --propagation private "$(realpath "${BASH_SOURCE[0]}")" --in-namespace
fi
if [[ $1 == --in-namespace-of-its-own ]]; then
    mount -t binfmt_misc binfmt_misc "$binfmt_dir" || fail "no binfmt_misc instance of its own"
    bash "$ensure" >/dev/null || fail "the environment's qemu-i386 could not be registered here"
fi

scratch=$(mktemp -d)
mkdir "$scratch/upper" "$scratch/work"

# Wine's processes whose command line matches $1 and that see this script's layer: those of
# this prefix and no other.
layer_processes() {
    local pid
    for pid in $(pgrep -f -- "/usr/lib/wine/$1"); do
        grep -qsF "$scratch/upper" "/proc/$pid/mountinfo" && echo "$pid"
    done
    return 0
}

# Ends this layer's server and every process it leaves, then the layer.
clean_up() {
    timeout 60 "$runner" --stop-server >/dev/null 2>&1 || true
    local left
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        left=$(layer_processes .)
        [[ -z $left ]] && break
        sleep 1
    done
    # shellcheck disable=SC2086  # one process id a word
    [[ -z $left ]] || kill -9 $left 2>/dev/null || true
    umount "$prefix" 2>/dev/null || true
    rm -rf "$scratch"
}
trap clean_up EXIT
mount -t overlay overlay \
    -o "lowerdir=$prefix,upperdir=$scratch/upper,workdir=$scratch/work" "$prefix"

# Runs "$@" twice at once, each bounded; fails naming the step unless both end with status 0.
twice_at_once() {
    local step=$1 first second status=0
    shift
    timeout 120 "$@" </dev/null >/dev/null 2>&1 &
    first=$!
    timeout 120 "$@" </dev/null >/dev/null 2>&1 &
    second=$!
    wait "$first" || status=$?
    wait "$second" || status=$?
    ((status != 124)) || fail "$step did not end within 120 s"
    ((status == 0)) || fail "$step ended with status $status"
}

# Fails unless exactly one server and one service manager run for the layer.
one_set() {
    local servers services
    servers=$(layer_processes 'wineserver[0-9]*( |$)' | wc -l)
    services=$(layer_processes '.*[\\/]services\.exe$' | wc -l)
    ((servers == 1 && services == 1)) ||
        fail "$1: $servers servers and $services service managers run, not one of each"
}

started=$SECONDS
twice_at_once "two server starts at once" "$runner" --start-server
one_set "after two starts at once"
twice_at_once "two runs after them" "$runner" --in-root wine cmd /c exit
one_set "after two later runs"
echo "server start: two starts at once and two later runs ended, with one server and one" \
    "set of services, in $((SECONDS - started)) s"

# The layer's server, stopped: it takes connections and never answers, as a wedged one does.
wedged=$(layer_processes 'wineserver[0-9]*( |$)')
[[ $wedged =~ ^[0-9]+$ ]] || fail "no one server of the layer to wedge: '$wedged'"
kill -STOP "$wedged"
started=$SECONDS
messages=$(ZELMAR_WIN32_ANSWER_BOUND=$answer_bound timeout 240 "$runner" --start-server \
    2>&1 </dev/null) || fail "the start after the server was wedged ended with status $?: $messages"
took=$((SECONDS - started))
[[ $messages == *"(process $wedged) did not answer within $answer_bound s"* ]] ||
    fail "the start after the server was wedged did not say it ended it: '$messages'"
[[ ! -e /proc/$wedged ]] || fail "the wedged server (process $wedged) still runs"
# The ended server's own services see it go and end themselves, a moment later.
for _ in $(seq 30); do
    (one_set "" 2>/dev/null) && break
    sleep 1
done
one_set "30 s after the wedged server was replaced"
timeout 120 "$runner" --in-root wine cmd /c exit </dev/null >/dev/null 2>&1 ||
    fail "a run after the wedged server was replaced did not end with status 0 within 120 s"
echo "server start: a wedged server was ended and another started in $took s" \
    "($answer_bound s awaiting its answer), and runs went on"
