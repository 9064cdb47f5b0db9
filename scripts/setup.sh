#!/usr/bin/env bash
# Installs the Debian packages that are missing and builds the project into build/.
#
#   setup.sh            the program, the tests and the benchmarks, with what the tests use
#                       (a virtual X server, input events, the package linters)
#   setup.sh --program  the program alone, with only what it needs to build and run
set -euo pipefail

program_packages=(cmake g++ make qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
                  fonts-dejavu-core)
# locales: the sources from which the build compiles the test locales (de_DE, fr_FR, en_US).
test_packages=(xvfb xauth xdotool at-spi2-core python3-pyatspi dbus-daemon dpkg-dev desktop-file-utils lintian appstream man-db locales)

packages=("${program_packages[@]}")
testing=ON
case "${1:-}" in
    --program) testing=OFF ;;
    "") packages+=("${test_packages[@]}") ;;
    *) echo "usage: $0 [--program]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q "${missing[@]}"
fi

cd "$(dirname "$0")/.."
# BUILD_TESTING is stated each time: the build tree remembers the last choice.
cmake -S . -B build -DBUILD_TESTING=$testing
cmake --build build -j "$(nproc)"
