#!/usr/bin/env bash
# Installs what the native build and its tests need, on Debian as root. Calls apt only for
# a tool that is missing, so a second run costs nothing. May be run or sourced.

# shellcheck source=install-packages.sh
source "$(dirname "${BASH_SOURCE[0]}")/install-packages.sh"

ensure_installed cmake:cmake g++:g++ make:make file:file /usr/include/gtest/gtest.h:libgtest-dev
