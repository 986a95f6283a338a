#!/usr/bin/env bash
# install_packages PACKAGE...: installs the named Debian packages as root, quietly and waiting
# for a busy package database; with no names it does nothing. Sourced by the ensure-* scripts.
install_packages() (
    set -euo pipefail
    (($# > 0)) || exit 0
    if [[ $(id -u) -ne 0 ]]; then
        echo "need root to install: $*" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get -q -o DPkg::Lock::Timeout=600 update </dev/null
    apt-get -y -q --no-install-recommends -o DPkg::Lock::Timeout=600 install "$@" </dev/null
)

# True when what is there: a file when it holds a '/', else a command on PATH.
has_command_or_file() {
    if [[ $1 == */* ]]; then
        [[ -e $1 ]]
    else
        command -v "$1" >/dev/null 2>&1
    fi
}

# ensure_installed WHAT:PACKAGE...: installs the package of each command or file that is
# missing, all in one apt run, so a second run costs nothing; then fails, naming it, when
# something is still missing. A subshell, so a sourcing shell keeps its options.
ensure_installed() (
    set -euo pipefail
    local pair want=()
    for pair in "$@"; do
        has_command_or_file "${pair%:*}" || want+=("${pair##*:}")
    done
    install_packages "${want[@]}"
    for pair in "$@"; do
        has_command_or_file "${pair%:*}" || {
            echo "still missing after installing ${pair##*:}: ${pair%:*}" >&2
            exit 1
        }
    done
)
