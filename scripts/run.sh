#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

# Sets up and builds the program alone when needed, then starts it in build/, beside its
# help texts. On a machine with no display it hosts the program on a virtual screen instead:
# a short run with the orbit view open, of which it writes a screenshot, and ends.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --program
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    cd build
    exec ./trelmaris
fi

# xvfb: the virtual screen; xdotool and x11-utils: the clicks, and finding the windows for
# them; netpbm: the screen as a PNG file.
source scripts/packages.sh
install_missing xvfb xdotool x11-utils netpbm

ARTIFACTS=$PWD/build/headless
SCREEN_FILE_DIR=$ARTIFACTS
SHOT=$ARTIFACTS/screenshot.png
# No probe is built with the program alone: a failure leaves no picture.
PROBE=false
# The helpers run the program in the C locale; this run keeps the user's.
user_lang=${LANG:-} user_lc_all=${LC_ALL:-}
source tests/e2e/lib.sh
export LANG=$user_lang LC_ALL=$user_lc_all

echo "No display: the program runs on a virtual screen of $SCREEN_SIZE"
start_display
start_program "$PWD/build/trelmaris"
wait_main_window
choose_menu 1 1 3    # Settings > Timer interval > 1 msec
choose_menu 1 6      # Turn revolution messages off, so that no box holds the run
click_start
show_orbits_whole
echo "Mercury to Mars at one day a step, the orbit view open"
sleep 5
xwdtopnm "$SCREEN_FILE_DIR/Xvfb_screen0" 2>/dev/null | pnmtopng >"$SHOT"
echo "Screenshot of the run: $SHOT"
