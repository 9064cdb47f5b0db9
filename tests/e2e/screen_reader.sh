#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

# The real program as a screen reader meets it, through an accessibility bus of its own:
# the grid's numbers come with their body and quantity as headers, and the status line
# is announced when the run halts (Pause, Stop), not at every step.
#
#   bash tests/e2e/screen_reader.sh PROGRAM PROBE [ARTIFACTS]
#
# It runs itself again inside a D-Bus session of its own, which the accessibility bus joins.
set -euo pipefail

if [ -z "${SCREEN_READER_SESSION:-}" ]; then
    SCREEN_READER_SESSION=1 exec dbus-run-session -- bash "$0" "$@" 2> >(grep -v 'fd limit' >&2)
fi

PROGRAM=$(realpath "$1")
PROBE=$(realpath "$2")
ARTIFACTS=$(realpath -m "${3:-$(dirname "$PROBE")/e2e-artifacts}")/screen-reader
PYTHON=${PYTHON:-/usr/bin/python3}
READER="$PYTHON $(dirname "$(realpath "$0")")/screen_reader.py"
source "$(dirname "$0")/lib.sh"

mkdir -p "$ARTIFACTS"
start_display
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$ARTIFACTS/bus.log" 2>&1 &
BUS_PID=$!
LISTENER_PID=""
# The bus and the listener go first: the display's clean-up waits for every child.
trap '[ -z "$LISTENER_PID" ] || kill "$LISTENER_PID" 2>/dev/null; kill "$BUS_PID" 2>/dev/null; cleanup' EXIT
# Qt talks to the bus as it does for a running screen reader.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
HEARD="$ARTIFACTS/heard.txt"
: >"$HEARD"
$READER listen "$HEARD" 60 &
LISTENER_PID=$!
until_true "$DEADLINE" grep -q listening "$HEARD" || fail "the listener did not start"

start_program "$PROGRAM"
wait_main_window
click_none
click_planet Earth
click_start                                        # 100 ms a step: some 20 steps
sleep 2
click_pause
sleep 0.5
expect_equal "headers of Earth's position X" "Earth, Position X" "$($READER headers 4 2)"
expect_equal "headers of the Sun's velocity Y" "Sun, Velocity Y" "$($READER headers 7 1)"
click_pause
sleep 1
click_start
sleep 0.5

mapfile -t lines < <(grep '^Simulation' "$HEARD")
[ "${#lines[@]}" -eq 2 ] ||
    fail "status line: expected it announced twice (Pause, Stop), heard ${#lines[@]} times: ${lines[*]}"
paused=${lines[0]//[^0-9]/}
stopped=${lines[1]//[^0-9]/}
[[ ${lines[0]} == "Simulation - Day = "*":" ]] && [ "$paused" -gt 5 ] && [ "$stopped" -gt "$paused" ] ||
    fail "status line: expected the steps of Pause and Stop, heard: ${lines[*]}"
pass "status line heard on Pause (${lines[0]}) and Stop (${lines[1]}) only"
