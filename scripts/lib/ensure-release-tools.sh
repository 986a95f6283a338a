#!/usr/bin/env bash
# Installs what scripts/release.sh needs beyond the native and Windows build tools, on Debian as
# root: dpkg-shlibdeps for the .deb's dependencies, and gzip. Calls apt only for a tool that is
# missing. May be run or sourced.

# shellcheck source=install-packages.sh
source "$(dirname "${BASH_SOURCE[0]}")/install-packages.sh"

ensure_installed dpkg-shlibdeps:dpkg-dev gzip:gzip
