#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

# The real program started as from a bare session: an X server and nothing else, no session
# bus (xvfb-run, ssh -X), and then with its standard streams closed. It shows its window,
# launches no bus of its own, writes nothing in the home folder, leaves no process behind,
# and a closed standard stream is /dev/null to it, so that Qt's warnings go nowhere.
#
#   bash tests/e2e/bare_session.sh PROGRAM PROBE [ARTIFACTS]
set -euo pipefail

PROGRAM=$(realpath "$1")
PROBE=$(realpath "$2")
ARTIFACTS=$(realpath -m "${3:-$(dirname "$PROBE")/e2e-artifacts}")/bare-session
source "$(dirname "$0")/lib.sh"

start_display
HOME_FOLDER="$ARTIFACTS/home"
rm -rf "$HOME_FOLDER"
mkdir -p "$HOME_FOLDER"

# left_behind: the processes that run with the program's home folder, which only the
# program and what it started have.
left_behind() {
    local environ
    for environ in /proc/[0-9]*/environ; do
        if tr '\0' '\n' 2>/dev/null <"$environ" | grep -qxF "HOME=$HOME_FOLDER"; then
            environ=${environ#/proc/}
            echo "${environ%/environ}"
        fi
    done
}
trap 'for pid in $(left_behind); do kill "$pid" 2>/dev/null || true; done; cleanup' EXIT

# run_until_exit DESCRIPTION: waits for the main window, chooses Simulation > Exit and sees
# the program end with status 0.
run_until_exit() {
    wait_main_window
    pass "$1: the main window is shown"
    [ -z "${2:-}" ] || "$2"
    choose_menu 0 0
    local status=0
    wait "$PROGRAM_PID" || status=$?
    PROGRAM_PID=""
    expect_equal "$1: exit status after Exit" 0 "$status"
}

# No session bus: DBUS_SESSION_BUS_ADDRESS unset, and no bus in the runtime folder.
(cd "$(dirname "$PROGRAM")" && HOME="$HOME_FOLDER" exec env -u DBUS_SESSION_BUS_ADDRESS "$PROGRAM") \
    >"$ARTIFACTS/program.log" 2>&1 &
PROGRAM_PID=$!
run_until_exit "no session bus"
written=$(cd "$HOME_FOLDER" && find . -mindepth 1 | head -n 5 | tr '\n' ' ')
expect_equal "no session bus: files written in the home folder" "" "$written"
expect_equal "no session bus: processes left behind" "" "$(left_behind | tr '\n' ' ')"

# Closed standard streams. A runtime folder others may read draws a warning from Qt after
# the X connection is made, which must not go into that connection.
OPEN_RUNTIME="$ARTIFACTS/open-runtime"
mkdir -p "$OPEN_RUNTIME"
chmod 755 "$OPEN_RUNTIME"
for closed in "2" "0 1 2"; do
    (
        cd "$(dirname "$PROGRAM")"
        for fd in $closed; do
            case $fd in
                0) exec 0<&- ;;
                1) exec 1>&- ;;
                2) exec 2>&- ;;
            esac
        done
        HOME="$HOME_FOLDER" XDG_RUNTIME_DIR="$OPEN_RUNTIME" exec "$PROGRAM"
    ) </dev/null >>"$ARTIFACTS/program.log" 2>&1 &
    PROGRAM_PID=$!
    what="descriptor(s) $closed closed at start"
    check_streams() {
        local fd
        for fd in $closed; do
            expect_equal "$what: descriptor $fd" /dev/null "$(readlink "/proc/$PROGRAM_PID/fd/$fd" || echo closed)"
        done
    }
    run_until_exit "$what" check_streams
done
echo "all checks of the bare session passed"
