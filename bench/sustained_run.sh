#!/usr/bin/env bash
# Hosts bench/sustained_run on its own Xvfb screen, once with the orbit view open and once
# with the main window's grid refreshed, and prints each run's figures plus the X server's
# CPU time over that run.
#
# Usage: bench/sustained_run.sh [build folder (build)] [seconds measured (20)]
set -euo pipefail

build=${1:-build}
seconds=${2:-20}
program="$build/bench/sustained_run"
[ -x "$program" ] || { echo "no $program: build the target sustained_run first" >&2; exit 1; }

work=$(mktemp -d)
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# utime + stime of a process, in seconds.
cpu_of() {
    awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); print ($12 + $13) / hz }' "/proc/$1/stat"
}

# Xvfb picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"

for mode in view grid; do
    before=$(cpu_of "$xvfb")
    "$program" "$mode" "$seconds"
    after=$(cpu_of "$xvfb")
    awk -v a="$before" -v b="$after" 'BEGIN { printf "Xvfb CPU over the whole run: %.2f s\n\n", b - a }'
done
