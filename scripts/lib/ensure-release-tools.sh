#!/usr/bin/env bash
# Installs what scripts/release.sh needs beyond the native build tools, on Debian as root: the
# 32-bit MinGW-w64 compiler of the shipped exe, and dpkg-shlibdeps for the .deb's dependencies.
# Calls apt only for a tool that is missing. May be run or sourced.

source "$(dirname "${BASH_SOURCE[0]}")/install-packages.sh"

ensure_release_tools() (
    set -euo pipefail
    local want=()
    command -v i686-w64-mingw32-g++-posix >/dev/null 2>&1 || want+=(g++-mingw-w64-i686-posix)
    command -v dpkg-shlibdeps >/dev/null 2>&1 || want+=(dpkg-dev)
    command -v gzip >/dev/null 2>&1 || want+=(gzip)
    install_packages "${want[@]}"
)

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
    ensure_release_tools
else
    ensure_release_tools || return
fi
