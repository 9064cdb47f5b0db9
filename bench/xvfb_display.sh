# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

# Sourced by the benchmark scripts that run the program on a display of their own.
# start_xvfb starts Xvfb on a free display, exports DISPLAY and sets xvfb (its process) and
# work (a scratch folder); both go away when the script exits.

xvfb=""
work=$(mktemp -d)
stop_xvfb() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap stop_xvfb EXIT

start_xvfb() {
    # Xvfb picks a free display and writes its number once it accepts clients. It does not
    # reset when its last client leaves, which would drop a program still connecting.
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    export DISPLAY=":$(cat "$work/display")"
}

# utime + stime of a process, in seconds.
cpu_of() {
    awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); print ($12 + $13) / hz }' "/proc/$1/stat"
}

# A figure of a program's output: the number after "label: " on its line.
figure() {
    sed -n "s/^.*$2: \([0-9.]*\).*\$/\1/p" "$1" | head -n 1
}
