#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

# The real program on a display where nothing owns the selection or the clipboard, as at a
# fresh login or after the program that copied last has quit: a middle click, Ctrl+V and
# Shift+Insert into each of its text fields (the help text, the orbit view's step box)
# leave it running and the fields as they were. The help text, pasted into itself, stays
# as it is, and is selected and copied whole.
#
#   bash tests/e2e/paste.sh PROGRAM PROBE [ARTIFACTS]
set -euo pipefail

PROGRAM=$(realpath "$1")
PROBE=$(realpath "$2")
ARTIFACTS=$(realpath -m "${3:-$(dirname "$PROBE")/e2e-artifacts}")/paste
source "$(dirname "$0")/lib.sh"
HELP_TEXT="$(dirname "$PROGRAM")/help.txt"

nothing_owned() {
    expect_equal "$1: nothing in the selection" "" "$("$PROBE" selection 2>/dev/null)"
    expect_equal "$1: nothing on the clipboard" "" "$("$PROBE" clipboard 2>/dev/null)"
}

# help_text: the whole text of the help window, selected with Ctrl+A in its text box, which
# has the keyboard. The program answers the probe once it has taken the keys before.
help_text() {
    xdotool key ctrl+a
    "$PROBE" selection 2>/dev/null
}

# pasted_help HOW: after a paste the help window shows help.txt as it was.
pasted_help() {
    expect_equal "help text after $1" "$(cat "$HELP_TEXT")" "$(help_text)"
}

start_display
start_program "$PROGRAM"
wait_main_window
nothing_owned "at the start"

choose_menu 2 0                                    # Help > Application help
wait_window HELP "the help window" "$MAIN_TITLE" 1033 532
geometry "$HELP"
xdotool mousemove $((WX + 500)) $((WY + 200)) click 2
click_at "$WX" "$WY" 500 200
pasted_help "a middle click, nothing in the selection"
xdotool key ctrl+v
pasted_help "Ctrl+V, nothing on the clipboard"
xdotool key shift+Insert
pasted_help "Shift+Insert, nothing on the clipboard"

# The program's own selection (all of the text, from help_text) and its own copy of it.
xdotool mousemove $((WX + 500)) $((WY + 200)) click 2
pasted_help "a middle click, the text itself in the selection"
xdotool key ctrl+a ctrl+c
expect_equal "Ctrl+A, Ctrl+C copies the help text" "$(cat "$HELP_TEXT")" "$("$PROBE" clipboard 2>/dev/null)"
xdotool key ctrl+v
pasted_help "Ctrl+V, the text itself on the clipboard"
click_at "$WX" "$WY" $((924 + 47)) $((488 + 15))
wait_gone "the help window after Close" "$MAIN_TITLE" 1033 532

"$PROBE" clear
nothing_owned "after the program that copied has quit"

# The step box counts on after the pastes; it takes no keyboard, so the keys go to the view.
click_start
click_show_orbits
wait_window VIEW "the orbit view" "$MAIN_TITLE" 1546 801
geometry "$VIEW"
xdotool mousemove $((WX + 88)) $((WY + 31)) click 2
click_at "$WX" "$WY" 88 31
xdotool key ctrl+v shift+Insert
first=$(select_text "$WX" "$WY" 17 31 158 31)
[[ $first == "Day = "* ]] || fail "step box after the pastes: expected \"Day = <step>\", saw \"$first\""
until_true "$DEADLINE" eval '[ "$(select_text "$WX" "$WY" 17 31 158 31)" != "$first" ]' ||
    fail "step box: expected it to count on from \"$first\" after the pastes"
pass "step box after a middle click, Ctrl+V and Shift+Insert, nothing owned: it counts on"
click_at "$WX" "$WY" $((1432 + 47)) $((752 + 15))
wait_gone "the orbit view after Close" "$MAIN_TITLE" 1546 801
click_start                                        # Stop

exit_program
echo "all paste checks passed"
