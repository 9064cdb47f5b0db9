#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

# Makes the README's pictures from the real program on its own virtual X screen:
#   docs/main-window.png         the main window during a run of Mercury to Mars and Jupiter
#   docs/orbit-view.png          the orbit view of that run, after Jupiter's revolution
#   docs/main-window-scale2.png  the main window of the same run with QT_SCALE_FACTOR=2
#   docs/main-window-de.png      the main window of the same run in German regional settings
#   docs/orbit-view-1366x768.png the orbit view of the same run on a 1366 x 768 screen, cut
#                                to it, its picture scrolling
#   docs/openbox-1024x768.png    the whole 1024 x 768 screen under openbox: the main window
#                                of the same run, cut to the screen, its grid scrolling alone
#   docs/openbox-1366x768.png    the whole 1366 x 768 screen under openbox with the orbit
#                                view of the same run open, cut to the screen, frame and all
#   docs/metacity-1024x768.png   the whole 1024 x 768 screen under metacity, which shrinks the
#                                main window to the screen before showing it: the main window
#                                of the same run in the cut layout
#   docs/metacity-orbit-view-1024x768.png  the same screen with the orbit view open, cut to it
# Needs a built build/ (scripts/setup.sh makes one; it also compiles the German locale into
# build/locales, so that none needs to be installed).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
PROGRAM=$ROOT/build/trelmaris
PROBE=$ROOT/build/tests/e2e/e2e_probe
ARTIFACTS=$ROOT/build/screenshots
mkdir -p docs
source tests/e2e/lib.sh

# Mercury to Mars (ticked at start) and Jupiter, one step a millisecond, no revolution
# messages; under a window manager with WM=openbox (or metacity), once the main window is
# placed for its frame.
start_jupiter_run() {
    start_display
    [ -z "${WM:-}" ] || start_window_manager
    start_program "$PROGRAM"
    wait_main_window
    if [ -n "${WM:-}" ]; then
        until_true "$DEADLINE" frame_on_screen "$MAIN" || fail "expected the main window's frame on the screen"
        wait_main_window
    fi
    click_planet Jupiter
    choose_menu 1 1 3                      # Settings > Timer interval > 1 msec
    choose_menu 1 6                        # Turn revolution messages off
    click_start
}

# The same, paused once Jupiter's orange trace has come round.
run_to_jupiter_revolution() {
    start_jupiter_run
    show_orbits_whole
    until_true 60 jupiter_trace_round ||
        fail "expected Jupiter's whole trace (orange, about 390 pixels from the centre)"
    geometry "$VIEW"
    click_at "$WX" "$WY" $(((1432 + 47) * SCALE)) $(((752 + 15) * SCALE))
    wait_gone "the orbit view" "$MAIN_TITLE" $((1546 * SCALE)) $((801 * SCALE))
    # The grid stood still while the view was open; it is refreshed again once the main
    # window is active, which, with no window manager to hand it the focus, we do.
    xdotool windowfocus "$MAIN"
    sleep 0.5
    click_pause
}

jupiter_trace_round() {
    local shot="$ARTIFACTS/orbits.png"
    "$PROBE" grab "$shot" 2>/dev/null || return 1
    [[ $("$PROBE" ring "$shot" $((773 * SCALE)) $((400 * SCALE)) $((390 * SCALE)) \
        $((15 * SCALE)) 255 128 0) == *" sectors=36/36 "* ]]
}

grab_window() {
    geometry "$1"
    "$PROBE" grab "$2" "$WX" "$WY" "$WW" "$WH" 2>/dev/null || fail "cannot grab $2"
    echo "wrote $2 (${WW}x$WH)"
}

(
    run_to_jupiter_revolution
    grab_window "$MAIN" docs/main-window.png
    show_orbits_whole
    grab_window "$VIEW" docs/orbit-view.png
)
(
    SCALE=2 SCREEN_SIZE=3200x1700
    run_to_jupiter_revolution
    grab_window "$MAIN" docs/main-window-scale2.png
)
(
    export LOCPATH=$ROOT/build/locales LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8
    run_to_jupiter_revolution
    grab_window "$MAIN" docs/main-window-de.png
)

# The step count, read from the step box in the view's corner.
step_count() {
    geometry "$VIEW"
    local text
    text=$(select_text "$WX" "$WY" 17 31 158 31)
    echo "${text#Day = }"
}

# On a screen smaller than the orbit view the window is cut to it, and its picture
# scrolls with the Sun in the middle at first: the run is let go past Jupiter's period
# (4332.6 days), then paused. VIEW_W x VIEW_H is the view's client area.
view_past_jupiter_period() {
    start_jupiter_run
    click_show_orbits
    wait_window VIEW "the orbit view, cut to the screen" "$MAIN_TITLE" "$VIEW_W" "$VIEW_H"
    until_true 60 eval '[ "$(step_count)" -gt 4400 ] 2>/dev/null' ||
        fail "expected the run past step 4400"
    geometry "$VIEW"
    click_at "$WX" "$WY" $((VIEW_W - 114 + 47)) $((VIEW_H - 49 + 15))
    wait_gone "the orbit view" "$MAIN_TITLE" "$VIEW_W" "$VIEW_H"
    click_pause
    click_show_orbits
    wait_window VIEW "the orbit view, cut to the screen" "$MAIN_TITLE" "$VIEW_W" "$VIEW_H"
    xdotool mousemove 700 400
    sleep 0.5
}
(
    SCREEN_SIZE=1366x768 VIEW_W=1366 VIEW_H=768
    view_past_jupiter_period
    grab_window "$VIEW" docs/orbit-view-1366x768.png
)

grab_screen() {
    "$PROBE" grab "$1" 2>/dev/null || fail "cannot grab the screen"
    echo "wrote $1 ($SCREEN_SIZE)"
}

# The same run, paused after three seconds.
paused_jupiter_run() {
    start_jupiter_run
    sleep 3
    click_pause
}

# Under openbox the windows are cut to the screen frame and all; the main window's run
# controls stay in view, and its grid scrolls alone.
(
    SCREEN_SIZE=1024x768 WM=openbox
    paused_jupiter_run
    grab_screen docs/openbox-1024x768.png
)
(
    SCREEN_SIZE=1366x768 WM=openbox VIEW_W=1364 VIEW_H=743
    view_past_jupiter_period
    grab_screen docs/openbox-1366x768.png
)

# Under metacity the main window comes shrunk to the screen, and is laid out for the size
# it got: the run controls in view, the grid scrolling alone.
(
    SCREEN_SIZE=1024x768 WM=metacity
    paused_jupiter_run
    grab_screen docs/metacity-1024x768.png
    click_show_orbits
    wait_window VIEW "the orbit view, cut to the screen" "$MAIN_TITLE" 1024 731
    xdotool mousemove 500 400
    sleep 0.5
    grab_screen docs/metacity-orbit-view-1024x768.png
)
