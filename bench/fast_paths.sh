#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

# What each painting short cut (ui/fast_paths.h) buys: bench/sustained_run in the short
# cut's mode, with it and without it in turn (with, without, with, without ...), on one
# Xvfb screen, with bench/bare_timer's floor measured before each pair. Prints every run's
# CPU per step, then for each short cut the medians with and without it, the CPU it saves
# as a share of its mode's CPU with it, and the median floor.
#
# Usage: bench/fast_paths.sh [build folder (build)] [seconds a run (10)] [pairs (3)] [NAME...]
#   NAME: a name sustained_run --without takes, optionally with its mode and options:
#   tiles:grid, bodies:view:--markers. Without names, every short cut in
#   the mode where it paints.
set -euo pipefail

build=${1:-build}
seconds=${2:-10}
pairs=${3:-3}
shift 3 || shift $#
cases=("$@")
[ ${#cases[@]} -gt 0 ] ||
    cases=(cells:grid tiles:grid captions:grid framecopy:view bodies:view)
program="$build/bench/sustained_run"
floor_program="$build/bench/bare_timer"
for needed in "$program" "$floor_program"; do
    [ -x "$needed" ] || { echo "no $needed: build the benchmarks first" >&2; exit 1; }
done

. "$(dirname "$0")/xvfb_display.sh"
start_xvfb

median() {
    sort -n | awk '{ r[NR] = $1 } END { printf "%.1f", NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }'
}

# One run's CPU per step, in microseconds.
run_cpu() {
    "$@" >"$work/run.txt"
    figure "$work/run.txt" 'CPU per step'
}

echo "cores: $(nproc), $seconds s a run, $pairs pairs"
summary=()
for entry in "${cases[@]}"; do
    IFS=: read -r name mode options <<<"$entry"
    mode=${mode:-view}
    : >"$work/with" ; : >"$work/without" ; : >"$work/floor"
    for pair in $(seq "$pairs"); do
        run_cpu "$floor_program" "$seconds" >>"$work/floor"
        # shellcheck disable=SC2086 # options are words
        run_cpu "$program" "$mode" "$seconds" $options >>"$work/with"
        # shellcheck disable=SC2086
        run_cpu "$program" "$mode" "$seconds" $options --without "$name" >>"$work/without"
        echo "$name ($mode $options) pair $pair: floor $(tail -n 1 "$work/floor") us," \
             "with $(tail -n 1 "$work/with") us, without $(tail -n 1 "$work/without") us"
    done
    with=$(median <"$work/with")
    without=$(median <"$work/without")
    floor=$(median <"$work/floor")
    saves=$(awk -v a="$with" -v b="$without" 'BEGIN { printf "%.1f", 100 * (b - a) / a }')
    summary+=("$(LC_ALL=C printf '%-11s %-16s with %6.1f us, without %6.1f us: saves %5.1f %% of the CPU (floor %.1f us, %d pairs)' \
        "$name" "$mode $options" "$with" "$without" "$saves" "$floor" "$pairs")")
done
echo
printf '%s\n' "${summary[@]}"
