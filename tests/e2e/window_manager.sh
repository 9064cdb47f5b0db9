#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

# The real program under a window manager: every window's frame lies on the screen, at its
# laid-out place where it fits there, the orbit view is the main window's dialog, and
# every run control of the main window answers a real click where it stands, and after the
# orbit view closes the main window is active again.
#
#   bash tests/e2e/window_manager.sh PROGRAM PROBE WM SCREEN SCALE [ARTIFACTS]
#
# WM is openbox, metacity or mutter, SCREEN the virtual screen's size (1366x768), SCALE
# the QT_SCALE_FACTOR the program runs with (1, 1.25 or 2).
set -euo pipefail

PROGRAM=$(realpath "$1")
PROBE=$(realpath "$2")
WM=$3
SCREEN_SIZE=$4
SCALE=$5
ARTIFACTS=$(realpath -m "${6:-$(dirname "$PROBE")/e2e-artifacts}")/$WM-$SCREEN_SIZE-scale-$SCALE
source "$(dirname "$0")/lib.sh"

# expect_frame WHAT WINDOW [X Y]: the window's frame comes to lie on the screen (the
# program places it again once it is framed), at X,Y when given.
expect_frame() {
    until_true "$DEADLINE" frame_on_screen "$2" ||
        fail "$1: expected its frame on the ${SCREEN_SIZE} screen, saw it at $FX,$FY ${FW}x$FH"
    if [ $# -eq 4 ]; then
        expect_equal "$1: frame at its place" "$3,$4" "$FX,$FY"
    fi
    pass "$1: frame on the screen at $FX,$FY ${FW}x$FH (client ${WW}x$WH, frame $FL $FR $FT $FB)"
}

# other_window VARIABLE DESCRIPTION: waits for a shown window with the program's title
# besides the main window and stores its id.
other_window() {
    local found=""
    other_shown() {
        local id
        for id in $(titled "$MAIN_TITLE"); do
            [ "$id" = "$MAIN" ] || { found=$id; return 0; }
        done
        return 1
    }
    until_true "$DEADLINE" other_shown || fail "expected $2 within ${DEADLINE}s"
    printf -v "$1" '%s' "$found"
}

# A planet's check box, its tick and the start of its caption, as the program drew it in its
# window. Not the screen: mutter, starved of the processor, may leave a window's last change
# off the screen until the window changes again, while the window itself has it.
grab_box() {
    planet_box "$1"
    "$PROBE" grab-window "$2" "$MAIN" "$(px "$BOX_X")" $((MENU_H + $(px "$BOX_Y"))) "$(px "$BOX_W")" \
        "$(px 27)" 2>/dev/null
}

# settle_active WHEN: the main window comes to be the active one, and the window manager is
# given a moment to be done with it: mutter, which makes _NET_ACTIVE_WINDOW say so first,
# may take a click that comes sooner for itself.
settle_active() {
    until_true "$DEADLINE" main_window_active || fail "expected the main window to be active $1"
    sleep 0.3
}

# grab_steady PLANET FILE: grabs the box twice, a moment apart, and is true when both agree.
grab_steady() {
    grab_box "$1" "$2" && sleep 0.1 && grab_box "$1" "$ARTIFACTS/again.png" &&
        [ "$("$PROBE" differ "$2" "$ARTIFACTS/again.png")" -eq 0 ]
}

box_differs() {
    grab_box "$1" "$ARTIFACTS/now.png" && [ "$("$PROBE" differ "$ARTIFACTS/now.png" "$2")" -gt 0 ]
}

box_same() {
    grab_box "$1" "$ARTIFACTS/now.png" && [ "$("$PROBE" differ "$ARTIFACTS/now.png" "$2")" -eq 0 ]
}

# expect_box_shows WHAT PLANET TICKED|CLEAR: the box comes to look ticked or clear.
expect_box_shows() {
    local test=box_same
    [ "$3" = clear ] || test=box_differs
    until_true "$DEADLINE" "$test" "$2" "$ARTIFACTS/clear-$2.png" ||
        fail "$1: expected $2's box to show $3 (see $ARTIFACTS/now.png)"
}

# The orbit view: opened by Show orbits, its step box read, closed by its Close button.
open_view() {
    click_show_orbits
    other_window VIEW "the orbit view after a click on Show orbits"
    expect_frame "the orbit view" "$VIEW"
    VIEW_X=$WX VIEW_Y=$WY VIEW_W=$(logical "$WW") VIEW_H=$(logical "$WH")
}

step_text() {
    select_text "$VIEW_X" "$VIEW_Y" "$(px 17)" "$(px 31)" "$(px 158)" "$(px 31)"
}

close_view() {
    # Close keeps its distance from the bottom right corner however the view is cut.
    click_at "$VIEW_X" "$VIEW_Y" "$(px $((VIEW_W - 114 + 47)))" "$(px $((VIEW_H - 49 + 15)))"
    until_true "$DEADLINE" eval '! shown "$VIEW"' ||
        fail "the orbit view: expected it to close on a click on its Close button"
    settle_active "after the orbit view closed"
}

start_display
start_window_manager
start_program "$PROGRAM"

wait_main_window
if [ "$SCREEN_SIZE" = 1366x768 ] && [ "$SCALE" = 1 ]; then
    expect_frame "the main window" "$MAIN" 45 101
else
    expect_frame "the main window" "$MAIN"
fi
wait_main_window                                   # laid out again for its frame
pass "main window's client area ${WW}x$WH: planet columns $COLUMN apart, buttons moved by $ACROSS"

# The planet boxes, All and None: each box changes its look on a click, All ticks them all
# and None clears them. The boxes are grabbed clear once the window manager has made the
# window active (mutter does on a first click, on the heading "Planets:") and None has
# cleared Mercury's tick, which it has at start. mutter may take a click that comes while
# it gives the window the focus for itself, as it may a user's: None is clicked again then.
none_clears_mercury() {
    click_none
    sleep 0.2
    box_differs Mercury "$ARTIFACTS/ticked-Mercury.png"
}
click_main 20 24 62 23
settle_active "after a click in it"
until_true "$DEADLINE" grab_steady Mercury "$ARTIFACTS/ticked-Mercury.png" || fail "cannot grab Mercury's box"
until_true "$DEADLINE" none_clears_mercury ||
    fail "None: expected Mercury's box to lose its tick (see $ARTIFACTS/now.png)"
for planet in "${PLANETS[@]}"; do
    until_true "$DEADLINE" grab_steady "$planet" "$ARTIFACTS/clear-$planet.png" ||
        fail "cannot grab $planet's box"
done
for planet in "${PLANETS[@]}"; do
    click_planet "$planet"
    expect_box_shows "a click on $planet's box" "$planet" ticked
done
pass "each planet's box answers a click"
click_none
for planet in "${PLANETS[@]}"; do expect_box_shows "None" "$planet" clear; done
pass "None answers a click"
click_all
for planet in "${PLANETS[@]}"; do expect_box_shows "All" "$planet" ticked; done
pass "All answers a click"

# Start with no planet: the program says so.
click_none
for planet in "${PLANETS[@]}"; do expect_box_shows "None" "$planet" clear; done
click_start
until_true "$DEADLINE" find_box "Invalid selection" >/dev/null ||
    fail "Start with no planet: expected a box titled \"Invalid selection\""
box=$(find_box "Invalid selection")
expect_frame "the box on a Start with no planet" "$box"
close_box "$box"
until_true "$DEADLINE" eval '! shown "$box"' || fail "expected the box to close on Return"
pass "Start answers a click"
settle_active "after the box closed"

# Earth alone: the run counts in the orbit view, which is the main window's dialog. Right
# after the box, mutter may take the first click for the focus it gives the main window,
# as it may at the start: Earth is clicked again then, and the log says so.
earth_ticks() {
    click_planet Earth
    until_true 2 box_differs Earth "$ARTIFACTS/clear-Earth.png" && return 0
    echo "note: a click on Earth's box after the box closed was not taken; clicked again"
    return 1
}
until_true "$DEADLINE" earth_ticks ||
    fail "a click on Earth's box: expected Earth's box to show ticked (see $ARTIFACTS/now.png)"
click_start
open_view
expect_equal "the orbit view belongs to the main window (WM_TRANSIENT_FOR)" \
    "$(printf '0x%x' "$MAIN")" "$(xprop -id "$VIEW" WM_TRANSIENT_FOR | sed -n 's/.*# //p')"
first=$(step_text)
[[ $first == "Day = "* ]] || fail "step box: expected \"Day = <step>\", saw \"$first\""
until_true "$DEADLINE" eval '[ "$(step_text)" != "$first" ]' ||
    fail "step box: expected the run to count on from \"$first\""
pass "Show orbits answers a click; the run counts on from \"$first\""
close_view
until_true "$DEADLINE" status_line_counts ||
    fail "after the orbit view closed: expected the main window's status line to count on"
pass "the main window is active again after the orbit view closed"

# Pause: the step stands still; Resume: it counts on.
click_pause
sleep 0.3
open_view
paused=$(step_text)
sleep 0.5
expect_equal "Pause answers a click: the step stands still" "$paused" "$(step_text)"
close_view
click_pause
open_view
until_true "$DEADLINE" eval '[ "$(step_text)" != "$paused" ]' ||
    fail "Resume: expected the step box to count on from \"$paused\""
pass "Resume answers a click"
close_view
click_start                                        # Stop

# The help window: its frame on the screen, at its place where it fits; Close answers.
choose_menu 2 0                                    # Help > Application help
other_window HELP "the help window"
if [ "$SCREEN_SIZE" = 1366x768 ] && [ "$SCALE" = 1 ]; then
    expect_frame "the help window" "$HELP" 266 152
else
    expect_frame "the help window" "$HELP"
fi
# Close keeps its distance from the bottom right corner however the window is cut.
click_at "$WX" "$WY" $((WW - $(px $((1033 - 924 - 47))))) $((WH - $(px $((532 - 488 - 15)))))
until_true "$DEADLINE" eval '! shown "$HELP"' || fail "the help window: expected it to close on Close"
pass "the help window's Close answers a click"
settle_active "after the help window closed"

choose_menu 0 0                                    # Simulation > Exit
until_true 5 eval '! kill -0 "$PROGRAM_PID" 2>/dev/null' ||
    fail "Exit: expected the program to end within 5 s"
PROGRAM_PID=""
echo "all checks under $WM on the ${SCREEN_SIZE} screen at scale $SCALE passed"
