#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

# The real program's save dialog open while a revolution message falls due: Jupiter at
# "1 msec", Ctrl+S in the orbit view, and a name typed into the dialog well after the
# message's step. The keys are the dialog's: it saves under the name typed and closes,
# and only then does the message show, to be answered by a key pressed for it.
#
#   bash tests/e2e/save_dialog.sh PROGRAM PROBE [ARTIFACTS]
set -euo pipefail

PROGRAM=$(realpath "$1")
PROBE=$(realpath "$2")
ARTIFACTS=$(realpath -m "${3:-$(dirname "$PROBE")/e2e-artifacts}")/save-dialog
source "$(dirname "$0")/lib.sh"

# A home of the test's own, where the picture goes to the Pictures folder.
export HOME="$ARTIFACTS/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
rm -rf "$HOME"
mkdir -p "$HOME/Pictures"

start_display
start_program "$PROGRAM"
wait_main_window
POINT=$("$PROBE" decimal-point)

click_none
click_planet Jupiter
choose_menu 1 1 3                                  # Timer interval > 1 msec
click_start
click_show_orbits
wait_window VIEW "the orbit view" "$MAIN_TITLE" 1546 801
xdotool windowfocus --sync "$VIEW" key ctrl+s
wait_window DIALOG "the save dialog" "Save picture"
pass "the save dialog opened while the run goes on"

# Jupiter's message falls due at step 4333, some 4.3 s after Start at "1 msec".
sleep 8
! find_box "$MAIN_TITLE" >/dev/null || fail "expected no box over the save dialog, one came"
pass "no box over the dialog once the message is due"
xdotool key ctrl+a
xdotool type --delay 20 lesson.png
xdotool key Return
until_true "$DEADLINE" eval '! shown "$DIALOG"' ||
    fail "expected the dialog to close on the name typed and Return"
pass "the dialog took the name typed and Return"

until_true "$DEADLINE" find_box "$MAIN_TITLE" >/dev/null ||
    fail "expected Jupiter's revolution box once the dialog closed"
BOX=$(find_box "$MAIN_TITLE")
expect_equal "Jupiter's revolution after the dialog" \
    "Sun revolution accomplished for Jupiter after 4332${POINT}589 days" "$(box_text "$BOX")"
close_box "$BOX"
until_true "$DEADLINE" eval '! shown "$BOX"' || fail "expected Jupiter's box to close on Return"
until_true "$DEADLINE" test -s "$HOME/Pictures/lesson.png" ||
    fail "expected the picture saved as $HOME/Pictures/lesson.png"
pass "the picture saved under the name typed"
[ ! -e "$HOME/Pictures/orbits.png" ] || fail "expected no file under the name offered"
