#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

# The real program answered by a key sent to a box's own window, as on-screen keyboards and
# automation tools send keys: Earth and Mars at "  10 msec" with the orbit view open. The
# key that answers Earth's box is left held down (xdotool presses it through XTEST, as the
# box has the keyboard, and sends its release to the box's window, gone by then), so the
# server repeats it into whatever has the keyboard next; Mars's box comes all the same
# and stays until a key is pressed for it.
#
#   bash tests/e2e/sent_key.sh PROGRAM PROBE [ARTIFACTS]
set -euo pipefail

PROGRAM=$(realpath "$1")
PROBE=$(realpath "$2")
ARTIFACTS=$(realpath -m "${3:-$(dirname "$PROBE")/e2e-artifacts}")/sent-key
source "$(dirname "$0")/lib.sh"

# wait_box WHAT TEXT: waits for the revolution box and checks its text; stores its id in BOX.
wait_box() {
    until_true "$DEADLINE" find_box "$MAIN_TITLE" >/dev/null ||
        fail "expected $1: a message box titled \"$MAIN_TITLE\" within ${DEADLINE}s"
    BOX=$(find_box "$MAIN_TITLE")
    expect_equal "$1" "$2" "$(box_text "$BOX")"
}

start_display
start_program "$PROGRAM"
wait_main_window
POINT=$("$PROBE" decimal-point)

click_none
click_planet Earth
click_planet Mars
choose_menu 1 1 1                                  # Timer interval > 100 msec
choose_menu 1 1 2                                  # Timer interval > 10 msec
click_start
click_show_orbits
wait_window VIEW "the orbit view" "$MAIN_TITLE" 1546 801

wait_box "Earth's revolution" "Sun revolution accomplished for Earth after 365${POINT}256 days"
# xdotool fails on the release it can't deliver; the press has answered the box.
xdotool key --window "$BOX" Return 2>/dev/null || true
until_true "$DEADLINE" eval '! shown "$BOX"' ||
    fail "expected Earth's box to close on Return sent to its window"
pass "Earth's box answered by Return sent to its window"

wait_box "Mars's revolution after a sent key" \
    "Sun revolution accomplished for Mars after 686${POINT}98 days"
# The held key repeats some 25 times a second after 0.66 s; the box outlasts a second of it.
sleep 1.5
shown "$BOX" || fail "Mars's box: expected it to wait for a key pressed for it, it closed"
pass "Mars's box waits through the held key's repeats"
xdotool keyup Return
close_box "$BOX"
until_true "$DEADLINE" eval '! shown "$BOX"' || fail "expected Mars's box to close on a new Return"
pass "Mars's box answered by a new Return"
