#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

# Peak resident memory and time of trelmaris-table over runs of growing length: all nine
# planets, 1 day, every 1000th step printed to /dev/null. Memory should not grow with the
# run: the rows are streamed, never kept.
#
# Usage: bash bench/table_memory.sh [build folder] [step counts...]
#        (defaults: build, 1000000 10000000)
set -euo pipefail

build=${1:-build}
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000000 10000000)
tool="$build/trelmaris-table"
[ -x "$tool" ] || { echo "no $tool: build the project first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }

echo "cores: $(nproc)"
for steps in "${counts[@]}"; do
    report=$(mktemp)
    /usr/bin/time -v -o "$report" "$tool" --planets all --steps "$steps" --every 1000 >/dev/null
    peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$report")
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$report")
    cpu=$(awk -F': ' '/User time/ {u=$2} /System time/ {s=$2} END {printf "%.2f", u + s}' "$report")
    rm -f "$report"
    printf 'steps %-11s peak resident memory %6.1f MB, wall %s, CPU %s s\n' \
        "$steps" "$(echo "$peak" | awk '{print $1 / 1024}')" "$wall" "$cpu"
done
