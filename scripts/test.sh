#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

# Sets up and builds, then runs every test; exits non-zero when any fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
LANG=C LC_ALL=C ctest --test-dir build --output-on-failure -j "$(nproc)"

# The same suites again under AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer:
# any report ends the test with an error. Tests that drive real X servers (labels e2e and
# package; the package test also installs into the system) are left to the normal run above.
# This run is in German, where the C library writes decimal commas, with the locale the
# build compiles into build-asan/locales: so the suites pass under C above and under de_DE.
cmake -S . -B build-asan -DTRELMARIS_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-asan -j "$(nproc)"
LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 LOCPATH="$PWD/build-asan/locales" \
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$(nproc)" -LE 'e2e|package'
