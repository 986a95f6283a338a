#!/usr/bin/env bash
# Installs the 32-bit MinGW-w64 cross compiler that builds the shipped exe, on Debian as root.
# Calls apt only when it is missing, so a second run costs nothing. May be run or sourced;
# sourcing leaves the caller's shell options alone because the work runs in a subshell.
# The exe runs under Wine in the environment of ensure-win32-env.sh.

source "$(dirname "${BASH_SOURCE[0]}")/install-packages.sh"

# A subshell body, so `set -euo pipefail` does not leak into a sourcing shell.
ensure_windows_tools() (
    set -euo pipefail

    # The win32 thread model: its runtime needs nothing that Windows XP lacks
    # (cmake/mingw-w64-common.cmake says why).
    if ! command -v i686-w64-mingw32-g++-win32 >/dev/null 2>&1; then
        install_packages g++-mingw-w64-i686-win32
    fi

    # Fail here rather than halfway through a build.
    command -v i686-w64-mingw32-g++-win32 >/dev/null
)

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
    ensure_windows_tools
else
    ensure_windows_tools || return
fi
