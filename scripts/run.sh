#!/usr/bin/env bash
# Sets up and builds when needed, then starts the program in build/, beside its help texts.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cd build
exec ./trelmaris
