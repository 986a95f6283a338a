#!/usr/bin/env bash
# Installs the 32-bit MinGW-w64 cross compiler that builds the shipped exe, on Debian as root.
# Calls apt only when it is missing, so a second run costs nothing. May be run or sourced;
# sourcing leaves the caller's shell options alone because the work runs in a subshell.
# The exe runs under Wine in the environment of ensure-win32-env.sh.

source "$(dirname "${BASH_SOURCE[0]}")/install-packages.sh"

# A subshell body, so `set -euo pipefail` does not leak into a sourcing shell.
ensure_windows_tools() (
    set -euo pipefail

    # The posix thread model: gcc 12's win32 model has no std::thread,
    # std::mutex or std::condition_variable.
    if ! command -v i686-w64-mingw32-g++-posix >/dev/null 2>&1; then
        install_packages g++-mingw-w64-i686-posix
    fi

    # Fail here rather than halfway through a build.
    command -v i686-w64-mingw32-g++-posix >/dev/null
)

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
    ensure_windows_tools
else
    ensure_windows_tools || return
fi
