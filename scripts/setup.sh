#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

# Installs the Debian packages that are missing and builds the project into build/.
#
#   setup.sh            the program, the tests and the benchmarks, with what the tests use
#                       (a virtual X server, input events, the Debian package's build
#                       tools and linters)
#   setup.sh --program  the program alone, with only what it needs to build and run
#
# Recommended packages stay out: each one the project needs is named here. The program's
# lists match the Build-Depends in debian/control.
set -euo pipefail

program_packages=(cmake g++ make qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
                  fonts-dejavu-core)
# locales: the sources from which the build compiles the test locales (de_DE, fr_FR, en_US).
# build-essential and debhelper: dpkg-buildpackage, for the package test and the package;
# the package declares that it builds without root, so fakeroot is not needed.
# python3: runs the README's plotting script on a CSV the grid saves.
# openbox and x11-utils: the end-to-end tests under a window manager, which read the windows'
# frames (xwininfo, xprop).
# metacity and mutter: the same tests under GNOME's window managers, which shrink a window to
# the screen before showing it (mutter shares most of metacity's packages).
# at-spi2-core, python3-pyatspi and dbus-daemon: the screen reader's side of the
# accessibility bus, for the end-to-end test that reads the grid and hears the status line.
# dbus-x11: dbus-launch, with which a program on an X display without a session bus would
# launch one, for the end-to-end test that sees the program launch none.
test_packages=(xvfb xauth xdotool build-essential debhelper dpkg-dev desktop-file-utils lintian
               appstream man-db locales python3 openbox x11-utils metacity mutter at-spi2-core
               python3-pyatspi dbus-daemon dbus-x11)

packages=("${program_packages[@]}")
testing=ON
case "${1:-}" in
    --program) testing=OFF ;;
    "") packages+=("${test_packages[@]}") ;;
    *) echo "usage: $0 [--program]" >&2; exit 2 ;;
esac

source "$(dirname "$0")/packages.sh"
install_missing "${packages[@]}"

cd "$(dirname "$0")/.."
# BUILD_TESTING is stated each time: the build tree remembers the last choice.
cmake -S . -B build -DBUILD_TESTING=$testing
cmake --build build -j "$(nproc)"
