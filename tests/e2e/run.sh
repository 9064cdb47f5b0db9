#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

# End-to-end test: the real program on its own virtual X screen, driven by real mouse and
# keyboard events, checked by what a person would see: windows and message boxes by their
# titles and sizes, the boxes' texts, and the orbit picture's pixels.
#
#   bash tests/e2e/run.sh PROGRAM PROBE [ARTIFACTS]
#
# PROGRAM is build/trelmaris (it runs in its own folder, beside help.txt and info.txt),
# PROBE the e2e_probe helper; screenshots of failures go to ARTIFACTS.
set -euo pipefail

PROGRAM=$(realpath "$1")
PROBE=$(realpath "$2")
ARTIFACTS=$(realpath -m "${3:-$(dirname "$PROBE")/e2e-artifacts}")
source "$(dirname "$0")/lib.sh"

# expect_box WHAT TITLE TEXT: waits for a message box, reads its text, answers it with
# Return and waits for it to go.
expect_box() {
    local what=$1 title=$2 text=$3 box
    until_true "$DEADLINE" find_box "$title" >/dev/null ||
        fail "expected $what: a message box titled \"$title\" within ${DEADLINE}s"
    box=$(find_box "$title")
    expect_equal "$what" "$text" "$(box_text "$box")"
    close_box "$box"
    until_true "$DEADLINE" eval '! shown "$box"' ||
        fail "expected $what to close: the box is still shown after ${DEADLINE}s"
}

# The orbit view is 1546 x 801: the 1546 x 800 picture and one row of the window below it.
show_orbits() {
    click_show_orbits
    wait_window VIEW "the orbit view" "$MAIN_TITLE" 1546 801
    geometry "$VIEW"
    VIEW_X=$WX VIEW_Y=$WY
}

close_orbits() {
    click_at "$VIEW_X" "$VIEW_Y" $((1432 + 47)) $((752 + 15))
    wait_gone "the orbit view after Close" "$MAIN_TITLE" 1546 801
}

# The step box reads "<unit> = <step>".
step_text() {
    select_text "$VIEW_X" "$VIEW_Y" 17 31 158 31
}

# ring_shows WHAT RADIUS TOLERANCE R G B: the screen shows a whole circle of the colour
# round the picture's centre (773, 400), and none of it nearer the centre.
ring_shows() {
    local shot="$ARTIFACTS/orbits.png"
    "$PROBE" grab "$shot" 2>/dev/null || return 1
    RING=$("$PROBE" ring "$shot" $((VIEW_X + 773)) $((VIEW_Y + 400)) "$2" "$3" "$4" "$5" "$6")
    [[ $RING == *" sectors=36/36 inside=0" ]]
}

expect_ring() {
    until_true "$DEADLINE" ring_shows "$@" ||
        fail "$1: a whole circle of colour $4,$5,$6 at radius $2±$3 round the centre," \
             "nothing of it inside; saw ${RING:-no screen} in $ARTIFACTS/orbits.png"
    pass "$1 ($RING)"
}

start_display
start_program "$PROGRAM"

# Start-up: the main window at its place with its 1250 x 491 client area below the menu bar.
wait_main_window
expect_equal "main window at 45,101" "45,101" "$MAIN_X,$((MAIN_Y - MENU_H))"
[ "$MENU_H" -ge 15 ] && [ "$MENU_H" -le 40 ] ||
    fail "main window: expected 1250 x 491 below a menu bar, saw ${WW}x$WH (menu bar $MENU_H)"
pass "main window 1250 x 491 below a $MENU_H-pixel menu bar"

# Validation of the selection.
click_none
click_start
expect_box "Start with no planet" "Invalid selection" "No planet(s) selected!"

click_all
choose_menu 1 0 2                                  # Settings > Simulation time step > 1 month
click_start
expect_box "all planets with 1 month" "Invalid selection" \
    "Can't calculate Mercury/Venus for 1 month time step!"

# Display warnings: the run starts once they are closed; Stop ends it.
click_none
click_planet Earth
click_start
expect_box "Earth with 1 month" "Improper orbit display" \
    "1 month simulation time may be to high for planets selected!"
click_start
choose_menu 1 0 1                                  # 1 week
click_start
expect_box "Earth with 1 week" "Improper orbit display" \
    "1 week simulation time may be to high for planets selected!"
click_start

# Earth alone, 1 day, one step a millisecond: its revolution message, titled like the
# program's windows and with the period written in the regional settings the program
# runs under, then a blue circle of 360 pixels. With planet movement display off no
# marker or picture covers the trace.
choose_menu 1 0 0                                  # 1 day
choose_menu 1 1 3                                  # Timer interval > 1 msec
choose_menu 1 3                                    # Display planet movement, now off
click_start
POINT=$("$PROBE" decimal-point)
expect_box "Earth's revolution" "$MAIN_TITLE" \
    "Sun revolution accomplished for Earth after 365${POINT}256 days"
show_orbits
expect_equal "orbit view at -8,0" "-8,0" "$VIEW_X,$VIEW_Y"
expect_ring "Earth's trace, 360 px" 360 5 0 0 255

# The picture is 1546 x 800: its last row and column are black, the window's row below
# it is not, and the white screen begins right of it.
"$PROBE" grab "$ARTIFACTS/orbits.png" 2>/dev/null
below=$("$PROBE" count "$ARTIFACTS/orbits.png" 0 $((VIEW_Y + 800)) 1538 1 0 0 0)
last_row=$("$PROBE" count "$ARTIFACTS/orbits.png" 0 $((VIEW_Y + 799)) 1538 1 0 0 0)
last_column=$("$PROBE" count "$ARTIFACTS/orbits.png" $((VIEW_X + 1545)) 60 1 700 0 0 0)
beside=$("$PROBE" count "$ARTIFACTS/orbits.png" $((VIEW_X + 1546)) 0 1 800 255 255 255)
expect_equal "picture 1546 x 800 (black pixels: last row, row below, last column; white beside)" \
    "1538 0 700 800" "$last_row $below $last_column $beside"
close_orbits
# With no window manager to hand it the focus, the main window is active again once the
# view has closed, and its status line counts on with the run.
until_true "$DEADLINE" status_line_counts ||
    fail "after the orbit view closed: expected the main window's status line to count on"
pass "the main window is active again after the orbit view closed"

# Pause freezes the step count, Resume lets it go on.
click_pause
show_orbits
paused=$(step_text)
[[ $paused == "Day = "* ]] || fail "step box: expected \"Day = <step>\", saw \"$paused\""
expect_equal "step box while paused" "$paused" "$(step_text)"
close_orbits
click_pause
show_orbits
until_true "$DEADLINE" eval '[ "$(step_text)" != "$paused" ]' ||
    fail "step box after Resume: expected it to count on from \"$paused\""
pass "step box counts on after Resume"
close_orbits

# Stop, then a new run of Earth and Mars from the catalogue: both revolutions, and at 220
# pixels per astronomical unit a blue circle of 220 pixels and a red one of about 334
# (Mars starts at 1.524 AU, its farthest).
click_start
click_planet Mars
click_start
expect_box "Earth's revolution in the second run" "$MAIN_TITLE" \
    "Sun revolution accomplished for Earth after 365${POINT}256 days"
expect_box "Mars's revolution" "$MAIN_TITLE" \
    "Sun revolution accomplished for Mars after 686${POINT}98 days"
show_orbits
expect_ring "Earth's trace, 220 px" 220 4 0 0 255
expect_ring "Mars's trace, 334 px" 334 5 255 0 0
close_orbits

# Stop halts the run: the step box stands still, and the last frame stays on show.
click_start
show_orbits
stopped=$(step_text)
expect_equal "step box after Stop" "$stopped" "$(step_text)"
expect_ring "Mars's trace after Stop" 334 5 255 0 0
close_orbits

# Help: each text file in the help window (1033 x 532, at 266,152); either item closes
# the window while it is open; the Close button hides it.
choose_menu 2 0                                    # Help > Application help
wait_window HELP "the help window" "$MAIN_TITLE" 1033 532
geometry "$HELP"
expect_equal "help window at 266,152" "266,152" "$WX,$WY"
expect_equal "Application help shows help.txt" "$(head -n 1 "$(dirname "$PROGRAM")/help.txt")" \
    "$(help_first_line "$HELP")"
choose_menu 2 1                                    # Technical info, while help is open
wait_gone "the help window on Technical info" "$MAIN_TITLE" 1033 532
choose_menu 2 1
wait_window HELP "the help window" "$MAIN_TITLE" 1033 532
expect_equal "Technical info shows info.txt" "$(head -n 1 "$(dirname "$PROGRAM")/info.txt")" \
    "$(help_first_line "$HELP")"
geometry "$HELP"
click_at "$WX" "$WY" $((924 + 47)) $((488 + 15))
wait_gone "the help window after Close" "$MAIN_TITLE" 1033 532
pass "help window hides on Technical info and on Close"

# The keyboard: Escape closes the help window; F10 gives the menu bar the keyboard with no
# menu open, Down opens "Simulation", Escape twice leaves it.
choose_menu 2 0
wait_window HELP "the help window" "$MAIN_TITLE" 1033 532
xdotool windowfocus --sync "$HELP" key Escape
wait_gone "the help window after Escape" "$MAIN_TITLE" 1033 532
pass "Escape closes the help window"
xdotool windowfocus --sync "$MAIN" key F10
sleep 0.3
[ -z "$(popups)" ] || fail "F10: expected no menu open yet, saw the windows: $(popups)"
press_opening Down 1
xdotool key Escape
until_true "$DEADLINE" eval '[ -z "$(popups)" ]' || fail "Escape: expected the menu to close"
xdotool key Escape
pass "F10 highlights the menu bar, Down opens Simulation, Escape closes it"

choose_menu 2 2                                    # About
wait_window ABOUT "the About box" 'About "Trelmaris"'
about=$(box_text "$ABOUT")
expect_equal "About text, first paragraph" \
    "Animated simulation of the motion of the 9 planets of our solar system around the sun." \
    "$(sed -n 1p <<<"$about")"
expect_equal "About text, empty line" "" "$(sed -n 2p <<<"$about")"
[[ $(sed -n 3p <<<"$about") == "Version 1.1"* ]] ||
    fail "About text: expected a third line starting \"Version 1.1\", saw \"$about\""
pass "About text, version line"
close_box "$ABOUT"
wait_gone "the About box" 'About "Trelmaris"'

# Exit ends the program with status 0.
exit_program
echo "all end-to-end checks passed"
