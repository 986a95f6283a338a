#!/usr/bin/env bash
# Installs the 32-bit MinGW-w64 cross compiler that builds the shipped exe, on Debian as root.
# Calls apt only when it is missing, so a second run costs nothing. May be run or sourced.
# The exe runs under Wine in the environment of ensure-win32-env.sh.

# shellcheck source=install-packages.sh
source "$(dirname "${BASH_SOURCE[0]}")/install-packages.sh"

# The win32 thread model: its runtime needs nothing that Windows XP lacks
# (cmake/mingw-w64-common.cmake says why).
ensure_installed i686-w64-mingw32-g++-win32:g++-mingw-w64-i686-win32
