#!/usr/bin/env bash
# Installs what scripts/release.sh needs beyond the native and Windows build tools, on Debian as
# root: dpkg-shlibdeps for the .deb's dependencies, and gzip. Calls apt only for a tool that is
# missing. May be run or sourced.

# shellcheck source=install-packages.sh
source "$(dirname "${BASH_SOURCE[0]}")/install-packages.sh"

ensure_release_tools() (
    set -euo pipefail
    local want=()
    command -v dpkg-shlibdeps >/dev/null 2>&1 || want+=(dpkg-dev)
    command -v gzip >/dev/null 2>&1 || want+=(gzip)
    install_packages "${want[@]}"
)

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
    ensure_release_tools
else
    ensure_release_tools || return
fi
