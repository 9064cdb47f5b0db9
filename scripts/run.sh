#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

# Sets up and builds the program alone when needed, then starts it in build/, beside its
# help texts.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --program
cd build
exec ./trelmaris
