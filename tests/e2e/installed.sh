#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

# The installed program finds its help texts: the build tree installed with `cmake --install`
# into a temporary prefix, the program started from there in an empty folder, as a launcher
# or a terminal elsewhere would. Both Help items show the texts installed with it, and a
# help.txt in the working folder comes first.
#
#   bash tests/e2e/installed.sh BUILD_DIR PROBE [ARTIFACTS]
set -euo pipefail

BUILD=$(realpath "$1")
PROBE=$(realpath "$2")
ARTIFACTS=$(realpath -m "${3:-$(dirname "$PROBE")/e2e-artifacts}")/installed
source "$(dirname "$0")/lib.sh"

PREFIX=$(mktemp -d)
FOLDER=$(mktemp -d)
mkdir -p "$ARTIFACTS"
cmake --install "$BUILD" --prefix "$PREFIX" >"$ARTIFACTS/install.log" 2>&1 ||
    { rm -rf "$PREFIX" "$FOLDER"; echo "FAIL: cmake --install (see $ARTIFACTS/install.log)" >&2; exit 1; }
TEXTS=$PREFIX/share/trelmaris

start_display
trap 'cleanup; rm -rf "$PREFIX" "$FOLDER"' EXIT
start_program "$PREFIX/bin/trelmaris" "$FOLDER"
wait_main_window

# show_help ITEM WHAT FILE: opens a Help item, checks the window shows the file, closes it.
show_help() {
    choose_menu 2 "$1"
    wait_window HELP "the help window" "$MAIN_TITLE" 1033 532
    expect_equal "$2" "$(head -n 1 "$3")" "$(help_first_line "$HELP")"
    geometry "$HELP"
    click_at "$WX" "$WY" $((924 + 47)) $((488 + 15))
    wait_gone "the help window after Close" "$MAIN_TITLE" 1033 532
}

show_help 0 "Application help, started elsewhere, shows the installed help.txt" "$TEXTS/help.txt"
show_help 1 "Technical info, started elsewhere, shows the installed info.txt" "$TEXTS/info.txt"
echo "The working folder's own help" >"$FOLDER/help.txt"
show_help 0 "Application help shows the working folder's help.txt first" "$FOLDER/help.txt"

choose_menu 0 0                                    # Simulation > Exit
until_true 5 eval '! kill -0 "$PROGRAM_PID" 2>/dev/null' ||
    fail "Exit: expected the program to end within 5 s"
PROGRAM_PID=""
echo "all checks of the installed program passed"
