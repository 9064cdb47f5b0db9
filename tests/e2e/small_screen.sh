#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

# The real program on a 1366 x 768 screen, smaller than the orbit view: every window's Close
# button and the main window's Start button lie on the screen and answer a real click; the
# main and help windows, which fit, stand where they were laid out.
#
#   bash tests/e2e/small_screen.sh PROGRAM PROBE [ARTIFACTS]
set -euo pipefail

PROGRAM=$(realpath "$1")
PROBE=$(realpath "$2")
ARTIFACTS=$(realpath -m "${3:-$(dirname "$PROBE")/e2e-artifacts}")/small-screen
SCREEN_SIZE=1366x768
source "$(dirname "$0")/lib.sh"
SCREEN_W=${SCREEN_SIZE%x*}
SCREEN_H=${SCREEN_SIZE#*x}

# on_screen WHAT X Y WIDTH HEIGHT: the rectangle, in screen coordinates, lies on the screen.
on_screen() {
    [ "$2" -ge 0 ] && [ "$3" -ge 0 ] && [ $(($2 + $4)) -le "$SCREEN_W" ] && [ $(($3 + $5)) -le "$SCREEN_H" ] ||
        fail "$1: expected it on the ${SCREEN_SIZE} screen, saw it at $2,$3 ${4}x$5"
    pass "$1 on the screen, at $2,$3"
}

start_display
start_program "$PROGRAM"

wait_main_window
expect_equal "main window at 45,101" "45,101" "$MAIN_X,$((MAIN_Y - MENU_H))"
on_screen "main window" "$MAIN_X" "$((MAIN_Y - MENU_H))" "$WW" "$WH"
on_screen "Start" $((MAIN_X + 904)) $((MAIN_Y + 440)) 94 31

# Start runs the default planets; the orbit view, cut to the screen, shows the step box
# counting in its corner, its picture scrolls, and Close keeps its corner.
click_start
click_show_orbits
wait_window VIEW "the orbit view, cut to the screen" "$MAIN_TITLE" "$SCREEN_W" "$SCREEN_H"
geometry "$VIEW"
expect_equal "orbit view at 0,0" "0,0" "$WX,$WY"
first=$(select_text "$WX" "$WY" 17 31 158 31)
[[ $first == "Day = "* ]] || fail "step box: expected \"Day = <step>\", saw \"$first\""
until_true "$DEADLINE" eval '[ "$(select_text "$WX" "$WY" 17 31 158 31)" != "$first" ]' ||
    fail "step box: expected it to count on from \"$first\" after a click on Start"
pass "Start answers a click: the step box counts on from \"$first\""
close_x=$((WW - (1546 - 1432))) close_y=$((WH - (801 - 752)))
on_screen "the orbit view's Close" $((WX + close_x)) $((WY + close_y)) 94 31
click_at "$WX" "$WY" $((close_x + 47)) $((close_y + 15))
wait_gone "the orbit view after a click on Close" "$MAIN_TITLE" "$SCREEN_W" "$SCREEN_H"
pass "the orbit view's Close answers a click"
click_start                                        # Stop

choose_menu 2 0                                    # Help > Application help
wait_window HELP "the help window" "$MAIN_TITLE" 1033 532
geometry "$HELP"
expect_equal "help window at 266,152" "266,152" "$WX,$WY"
on_screen "the help window's Close" $((WX + 924)) $((WY + 488)) 94 31
click_at "$WX" "$WY" $((924 + 47)) $((488 + 15))
wait_gone "the help window after a click on Close" "$MAIN_TITLE" 1033 532
pass "the help window's Close answers a click"

choose_menu 0 0                                    # Simulation > Exit
until_true 5 eval '! kill -0 "$PROGRAM_PID" 2>/dev/null' ||
    fail "Exit: expected the program to end within 5 s"
PROGRAM_PID=""
echo "all checks on the ${SCREEN_SIZE} screen passed"
