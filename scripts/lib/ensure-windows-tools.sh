#!/usr/bin/env bash
# Installs the 32-bit MinGW-w64 cross compiler that builds the shipped exe, on Debian as root.
# Calls apt only when it is missing, so a second run costs nothing. May be run or sourced.
# The exe runs under Wine in the environment of ensure-win32-env.sh.

# shellcheck source=install-packages.sh
source "$(dirname "${BASH_SOURCE[0]}")/install-packages.sh"

# The posix thread model: gcc 12's win32 model has no std::thread,
# std::mutex or std::condition_variable.
ensure_installed i686-w64-mingw32-g++-posix:g++-mingw-w64-i686-posix
