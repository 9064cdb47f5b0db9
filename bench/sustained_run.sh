#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

# Hosts bench/sustained_run on its own Xvfb screen, once with the orbit view open and once
# with the main window's grid refreshed, and prints each run's figures plus the X server's
# CPU time over that run. bench/bare_timer measures the floor, the same step on the same
# timer with no window, at the same time as each run: a shared machine's pace drifts from
# one minute to the next, by a third on a virtual machine, and a floor measured before or
# after a run does not see what the run saw. The floors are printed after both runs, then
# each run's CPU per step as a ratio to its own floor, and then bench_tick's figures on the
# same display. With more than one round, both runs and their floors are measured again
# each round, and the median and range of each run's ratio close the figures.
# The view run also gives the frames the view painted at "    1 msec"; one more view run
# gives them at "  10 msec".
#
# Usage: bench/sustained_run.sh [build folder (build)] [seconds measured (20)] [rounds (1)]
set -euo pipefail

build=${1:-build}
seconds=${2:-20}
rounds=${3:-1}
program="$build/bench/sustained_run"
floor_program="$build/bench/bare_timer"
tick_program="$build/bench/bench_tick"
for needed in "$program" "$floor_program" "$tick_program"; do
    [ -x "$needed" ] || { echo "no $needed: build the benchmarks first" >&2; exit 1; }
done

. "$(dirname "$0")/xvfb_display.sh"
start_xvfb

# One round: the view run and the grid run, each beside its floor; then the floor line and
# each run's ratio to its floor, which go to ratios.txt.
measure_round() {
    local mode before after floor
    for mode in view grid; do
        "$floor_program" "$seconds" >"$work/floor-$mode.txt" &
        floor=$!
        before=$(cpu_of "$xvfb")
        "$program" "$mode" "$seconds" | tee "$work/$mode.txt"
        after=$(cpu_of "$xvfb")
        wait "$floor"
        awk -v a="$before" -v b="$after" 'BEGIN { printf "Xvfb CPU over the whole run: %.2f s\n\n", b - a }'
    done

    local fv fg
    fv=$(figure "$work/floor-view.txt" 'CPU per step')
    fg=$(figure "$work/floor-grid.txt" 'CPU per step')
    awk -v fv="$fv" -v fg="$fg" -v rate="$(figure "$work/floor-view.txt" 'bare timer')" \
        'BEGIN { printf "floor: a bare precise 1 ms QTimer with the same step and no window, run beside each run: CPU per step " \
                        "%.1f us beside the view run and %.1f us beside the grid run (%.1f steps per second)\n", fv, fg, rate }'
    awk -v cpu="$(figure "$work/view.txt" 'CPU per step')" -v floor="$fv" \
        'BEGIN { printf "CPU per step against the floor, orbit view open: %.2f (%.1f / %.1f us)\n", cpu / floor, cpu, floor }' |
        tee -a "$work/ratios.txt"
    awk -v cpu="$(figure "$work/grid.txt" 'CPU per step')" -v floor="$fg" \
        'BEGIN { printf "CPU per step against the floor, grid refreshed: %.2f (%.1f / %.1f us)\n", cpu / floor, cpu, floor }' |
        tee -a "$work/ratios.txt"
}

# The median and range of one run's ratios over the rounds.
spread() {
    sed -n "s/^CPU per step against the floor, $1: \([0-9.]*\) .*\$/\1/p" "$work/ratios.txt" | sort -n |
        awk '{ r[NR] = $1 } END { m = NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2
                                  printf "%.2f (%.2f to %.2f)", m, r[1], r[NR] }'
}

for round in $(seq "$rounds"); do
    if [ "$rounds" -gt 1 ]; then
        [ "$round" -gt 1 ] && echo
        echo "round $round of $rounds:"
    fi
    measure_round
done
if [ "$rounds" -gt 1 ]; then
    echo
    echo "over $rounds rounds, CPU per step against the floor: orbit view open $(spread 'orbit view open')," \
         "grid refreshed $(spread 'grid refreshed')"
fi

# The frame figures at the slower interval, where every step should reach the screen and
# no frame should come without one.
echo
echo "orbit view open at \"  10 msec\":"
"$program" view "$seconds" 10 | grep -E '^(steps per second|frames|frame gaps)'

echo
echo "bench_tick on this display:"
QT_QPA_PLATFORM=xcb "$tick_program" 3000 5
