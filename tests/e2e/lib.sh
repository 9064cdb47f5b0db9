# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

# Helpers for driving the real program on a virtual X screen with real input events.
# Sourced by tests/e2e/run.sh, scripts/screenshots.sh and scripts/run.sh; they set PROBE
# (the e2e_probe executable) and ARTIFACTS (a folder for screenshots) before calling
# anything here.
#
# Windows are found by title and size. A window's geometry is its client area, which for
# the main window includes the menu bar; under a window manager the frame lies round it
# (frame_extents).

SCREEN_SIZE=${SCREEN_SIZE:-1600x900}
DEADLINE=${DEADLINE:-20}     # seconds to wait for any one thing before failing
SCALE=${SCALE:-1}            # QT_SCALE_FACTOR the program runs with: screen pixels per pixel

MAIN_TITLE="2D Trelmaris Simulation"

# What the program shows must not follow the caller's session: its number texts follow the
# locale, and Qt would take another platform (offscreen, the desktop's Wayland) or scale,
# font and style from the environment instead of the virtual screen's.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset LANGUAGE QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCREEN_SCALE_FACTORS \
    QT_FONT_DPI WAYLAND_DISPLAY XDG_SESSION_TYPE

XVFB_PID=""
PROGRAM_PID=""

# px N: N of the program's pixels in screen pixels, rounded; logical N: the other way.
# SCALE may have decimals (1.25), which the shell's arithmetic doesn't.
px() {
    awk -v n="$1" -v s="$SCALE" 'BEGIN { v = n * s; printf "%d", v < 0 ? v - 0.5 : v + 0.5 }'
}
logical() {
    awk -v n="$1" -v s="$SCALE" 'BEGIN { v = n / s; printf "%d", v < 0 ? v - 0.5 : v + 0.5 }'
}

fail() {
    local shot="$ARTIFACTS/failure-$(date +%H%M%S)-$$.png"
    echo "FAIL: $*" >&2
    if [ -n "$PROGRAM_PID" ] && ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
        echo "      the program has ended; its output is in $ARTIFACTS/program.log" >&2
    fi
    if [ -n "${DISPLAY:-}" ] && "$PROBE" grab "$shot" 2>/dev/null; then
        echo "      screen at the failure: $shot" >&2
    fi
    exit 1
}

pass() {
    echo "ok   $* [${SECONDS}s]"
}

# expect_equal WHAT EXPECTED ACTUAL
expect_equal() {
    [ "$2" = "$3" ] || fail "$1: expected \"$2\", saw \"$3\""
    pass "$1"
}

# until_true SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds or the time is up.
until_true() {
    local end=$((SECONDS + $1))
    shift
    while ! "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.05
    done
}

WM_PID=""

cleanup() {
    [ -z "$PROGRAM_PID" ] || kill "$PROGRAM_PID" 2>/dev/null || true
    [ -z "$WM_PID" ] || kill "$WM_PID" 2>/dev/null || true
    [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
    wait 2>/dev/null || true
}

# Starts Xvfb on a free display and exports DISPLAY; Xvfb writes the number to the file once
# it accepts connections. The root window is white (-wr), so that the black orbit picture's
# edges show against it. With SCREEN_FILE_DIR set, the screen is also an XWD file there,
# Xvfb_screen0, kept up to date.
#
# The number is drawn at random, not the first free one: when many tests start and end at
# once (ctest -j), a server still shutting down on the lowest number can take the
# connections meant for the next server there, or remove its socket. The server does not
# reset when its last client leaves (-noreset): a reset drops a client still connecting,
# as the program is while the harness's first xdotool comes and goes.
start_display() {
    mkdir -p "$ARTIFACTS"
    local number_file="$ARTIFACTS/display.$$" attempt number
    trap cleanup EXIT
    for attempt in $(seq 20); do
        number=$((100 + RANDOM % 900))
        [ ! -e "/tmp/.X$number-lock" ] || continue
        : >"$number_file"
        Xvfb ":$number" -displayfd 3 -screen 0 "${SCREEN_SIZE}x24" -nolisten tcp -noreset -wr \
            ${SCREEN_FILE_DIR:+-fbdir "$SCREEN_FILE_DIR"} 3>"$number_file" >"$ARTIFACTS/xvfb.log" 2>&1 &
        XVFB_PID=$!
        # Until it answers, or ends because another server holds the number.
        until_true "$DEADLINE" eval 'grep -q "^[0-9]" "$number_file" || ! kill -0 "$XVFB_PID" 2>/dev/null' ||
            fail "Xvfb did not start within ${DEADLINE}s (see $ARTIFACTS/xvfb.log)"
        grep -q "^[0-9]" "$number_file" && break
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=""
    done
    [ -n "$XVFB_PID" ] || fail "Xvfb found no free display (see $ARTIFACTS/xvfb.log)"
    export DISPLAY=":$number"
    rm -f "$number_file"
    export XDG_RUNTIME_DIR="$ARTIFACTS/runtime"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
}

# Starts the window manager WM (openbox, the default, metacity or mutter) with its default
# settings on the display and waits until it manages the screen (it names itself on the root window
# then). metacity and mutter are GNOME's kind: they shrink a window to the screen before
# showing it.
start_window_manager() {
    local command
    WM=${WM:-openbox}
    case $WM in
        openbox) command=(openbox --sm-disable) ;;
        metacity) command=(metacity --replace --sm-disable) ;;
        mutter) command=(mutter --x11 --replace --sm-disable) ;;
        *) fail "no window manager called $WM" ;;
    esac
    HOME="$ARTIFACTS" "${command[@]}" </dev/null >"$ARTIFACTS/$WM.log" 2>&1 &
    WM_PID=$!
    until_true "$DEADLINE" eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
        fail "$WM did not take the screen within ${DEADLINE}s (see $ARTIFACTS/$WM.log)"
}

# start_program EXECUTABLE [FOLDER]: runs it in FOLDER, by default its own, where help.txt
# and info.txt lie.
start_program() {
    (cd "${2:-$(dirname "$1")}" && QT_SCALE_FACTOR=$SCALE exec "$1") >"$ARTIFACTS/program.log" 2>&1 &
    PROGRAM_PID=$!
}

# titled TITLE: prints the ids of the shown windows with exactly this title.
titled() {
    xdotool search --onlyvisible --name "^$(printf '%s' "$1" | sed 's/[][\.*^$()+?{}|]/\\&/g')\$" \
        2>/dev/null
}

# find_window TITLE [WIDTH HEIGHT]: prints the id of a shown window with exactly this
# title (and size, when given); fails when there is none.
find_window() {
    local id
    for id in $(titled "$1"); do
        if [ $# -eq 1 ]; then
            echo "$id"
            return 0
        fi
        geometry "$id"
        if [ "$WW" = "$2" ] && [ "$WH" = "$3" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# find_box TITLE: prints the id of a shown message box with exactly this title. The
# revolution box has the title of the program's windows, so they are passed over: the
# main window by its id, the orbit view and the help window by their sizes.
find_box() {
    local id
    for id in $(titled "$1"); do
        [ "$id" != "${MAIN:-}" ] || continue
        geometry "$id"
        case "${WW}x$WH" in
            "$(px 1546)x$(px 801)" | "$(px 1033)x$(px 532)") ;;
            *)
                echo "$id"
                return 0
                ;;
        esac
    done
    return 1
}

# shown WINDOW: true while the window is on the screen. (grep -q would end the pipe
# early, and xdotool's broken pipe would fail it.)
shown() {
    xdotool search --onlyvisible --name . 2>/dev/null | grep -x "$1" >/dev/null
}

# wait_window VARIABLE DESCRIPTION TITLE [WIDTH HEIGHT]: waits for the window and stores
# its id in VARIABLE.
wait_window() {
    local variable=$1 description=$2
    shift 2
    until_true "$DEADLINE" find_window "$@" >/dev/null ||
        fail "expected $description: a window titled \"$1\"${2:+ of ${2}x$3} within ${DEADLINE}s"
    printf -v "$variable" '%s' "$(find_window "$@")"
}

# wait_gone DESCRIPTION TITLE [WIDTH HEIGHT]: waits until no such window is shown.
wait_gone() {
    local description=$1
    shift
    until_true "$DEADLINE" eval '! find_window "$@" >/dev/null' ||
        fail "expected $description to close: \"$1\" is still shown after ${DEADLINE}s"
}

# geometry WINDOW: sets WX WY WW WH to the place and size of the window's client area on
# the screen. (xdotool's getwindowgeometry adds a window manager's frame twice.)
geometry() {
    local info
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    WX=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
    WY=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
    WW=$(awk '/^ *Width:/ { print $2 }' <<<"$info")
    WH=$(awk '/^ *Height:/ { print $2 }' <<<"$info")
}

# frame_extents WINDOW: sets FL FR FT FB to the frame the window manager draws round the
# window's client area at its left, right, top and bottom; 0 without a window manager.
frame_extents() {
    local extents
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
    IFS=, read -r FL FR FT FB <<<"${extents:-0,0,0,0}"
}

# frame_on_screen WINDOW: true when the window's frame lies on the screen; sets FX FY FW FH
# to the frame's place and size, and WX WY WW WH to the client area's.
frame_on_screen() {
    geometry "$1" || return 1
    frame_extents "$1"
    FX=$((WX - FL)) FY=$((WY - FT)) FW=$((FL + WW + FR)) FH=$((FT + WH + FB))
    [ "$FX" -ge 0 ] && [ "$FY" -ge 0 ] && [ $((FX + FW)) -le "${SCREEN_SIZE%x*}" ] &&
        [ $((FY + FH)) -le "${SCREEN_SIZE#*x}" ]
}

# Finds the main window (its height is the client area's plus the platform's menu bar)
# and sets MAIN, MAIN_X, MAIN_Y (the client area's corner below the menu bar) and MENU_H,
# and the places of its controls (main_layout).
wait_main_window() {
    until_true "$DEADLINE" main_window_shown >/dev/null ||
        fail "expected the main window: \"$MAIN_TITLE\", at most $(px 1250) wide, within ${DEADLINE}s"
    MAIN=$(main_window_shown)
    geometry "$MAIN"
    MENU_H=$((WH - $(px 491)))
    MAIN_X=$WX
    MAIN_Y=$((WY + MENU_H))
    main_layout "$(logical "$WW")"
}

main_window_shown() {
    local id
    for id in $(xdotool search --onlyvisible --name "^$MAIN_TITLE\$" 2>/dev/null); do
        geometry "$id"
        if [ "$WW" -le "$(px 1250)" ] && [ "$WH" -gt "$(px 491)" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# main_layout WIDTH: where the main window's controls stand in a client area this wide. Cut
# narrower than 1250, the planet columns close up from 200 pixels apart, All and None
# stand in the column after them, and Start, Pause and Show orbits keep their distances
# from the right edge. (Cut lower than 491, or too narrow for planet columns as far apart
# as the widest box, it lays out otherwise; no test screen is that small.)
main_layout() {
    COLUMN=200 ACROSS=0
    if [ "$1" -lt 1250 ]; then
        COLUMN=$(((${1} - 250) / 5))
        [ "$COLUMN" -lt 200 ] || COLUMN=200
        ACROSS=$(($1 - 1250))
    fi
}

# click_at WINDOW_X WINDOW_Y X Y: a real click at (X, Y) of a client area. The server
# takes the move before the click. No "mousemove --sync": it waits for the pointer to
# move, which takes seconds when it is already there.
click_at() {
    xdotool mousemove $(($1 + $3)) $(($2 + $4)) click 1
}

# click_main LEFT TOP WIDTH HEIGHT: clicks the middle of a main-window control.
click_main() {
    click_at "$MAIN_X" "$MAIN_Y" "$(px $(($1 + $3 / 2)))" "$(px $(($2 + $4 / 2)))"
}

# main_window_active: the window manager has made the main window the active one. (Qt
# draws an inactive window a shade darker.)
main_window_active() {
    [ "$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*# //p')" = "$(printf '0x%x' "$MAIN")" ]
}

# status_line_counts: the main window's status line ("Day = <step>") changes within a
# moment, as it does while a run goes on and the main window is active.
status_line_counts() {
    local x=$((MAIN_X + $(px 20))) y=$((MAIN_Y + $(px 168))) w h
    w=$(px 300) h=$(px 23)
    "$PROBE" grab "$ARTIFACTS/status-before.png" "$x" "$y" "$w" "$h" 2>/dev/null || return 1
    sleep 0.3
    "$PROBE" grab "$ARTIFACTS/status-after.png" "$x" "$y" "$w" "$h" 2>/dev/null || return 1
    [ "$("$PROBE" differ "$ARTIFACTS/status-before.png" "$ARTIFACTS/status-after.png")" -gt 0 ]
}

# Without a window manager the orbit view stands where it asks to, 8 pixels off the
# screen: it is moved to the corner to be seen whole.
show_orbits_whole() {
    click_show_orbits
    wait_window VIEW "the orbit view" "$MAIN_TITLE" $((1546 * SCALE)) $((801 * SCALE))
    xdotool windowmove --sync "$VIEW" 0 0
}

# Main-window controls by their place and size in the client area.
click_start() { click_main $((904 + ACROSS)) 440 94 31; }      # also Stop
click_pause() { click_main $((1016 + ACROSS)) 440 94 31; }     # also Resume
click_show_orbits() { click_main $((1140 + ACROSS)) 440 94 31; }
click_all() { click_main $((20 + 5 * COLUMN)) 64 75 27; }
click_none() { click_main $((20 + 5 * COLUMN)) 112 75 27; }

PLANETS=(Mercury Venus Earth Mars Jupiter Saturn Uranus Neptune Pluto)

# planet_box NAME: sets BOX_X BOX_Y BOX_W to the place and width of a planet's check box.
planet_box() {
    local i
    for i in "${!PLANETS[@]}"; do
        [ "${PLANETS[$i]}" = "$1" ] || continue
        if [ "$i" -lt 4 ]; then
            BOX_X=$((20 + i * COLUMN)) BOX_Y=64
        else
            BOX_X=$((20 + (i - 4) * COLUMN)) BOX_Y=112
        fi
        BOX_W=$(cut -d' ' -f$((i + 1)) <<<"91 76 69 61 80 79 78 96 69")
        return 0
    done
    fail "no planet called $1"
}

# click_planet NAME: toggles one planet's check box.
click_planet() {
    planet_box "$1"
    click_main "$BOX_X" "$BOX_Y" "$BOX_W" 27
}

# Shown menus: the program's windows (by their class) that have no title.
popups() {
    local all titled
    all=$({ xdotool search --onlyvisible --classname "^trelmaris\$" 2>/dev/null || true; } | sort)
    titled=$({ xdotool search --onlyvisible --name . 2>/dev/null || true; } | sort)
    comm -23 <(echo "$all") <(echo "$titled") | sed '/^$/d' | tr '\n' ' '
}

# popups_change_to COUNT BEFORE: true once COUNT popups are shown and they differ from BEFORE.
popups_change_to() {
    local now
    now=$(popups)
    [ "$(wc -w <<<"$now")" -eq "$1" ] && [ "$now" != "$2" ]
}

# press_opening KEY COUNT: presses a key that opens a menu and waits until COUNT menus
# show, so that the keys that follow reach the new one.
press_opening() {
    local before
    before=$(popups)
    xdotool key "$1"
    until_true "$DEADLINE" popups_change_to "$2" "$before" ||
        fail "menus: expected $2 menu(s) open after $1, saw the windows: $(popups)"
}

# choose_menu MENU ITEM [SUBITEM]: chooses a menu item by keyboard, items counted from 0
# without separators. Menus: 0 Simulation, 1 Settings, 2 Help. A click on the first
# title opens its menu with nothing highlighted; a menu opened by an arrow key has its
# first item highlighted. Right from Simulation reaches Settings; Help is reached with
# Left, going round, as Right in Settings would open its first submenu instead.
choose_menu() {
    local item=$2 i before
    before=$(popups)
    click_at "$MAIN_X" "$((MAIN_Y - MENU_H))" 20 $((MENU_H / 2))
    until_true "$DEADLINE" popups_change_to 1 "$before" ||
        fail "menus: expected the Simulation menu to open on a click on its title"
    case $1 in
        0) xdotool key Down ;;
        1) press_opening Right 1 ;;
        2) press_opening Left 1 ;;
    esac
    for ((i = 0; i < item; i++)); do xdotool key Down; done
    if [ $# -eq 3 ]; then
        press_opening Right 2
        for ((i = 0; i < $3; i++)); do xdotool key Down; done
    fi
    xdotool key Return
    until_true "$DEADLINE" eval '[ -z "$(popups)" ]' ||
        fail "menus: expected every menu to close after choosing an item"
}

# exit_program: chooses Simulation > Exit and expects the program to end with status 0.
exit_program() {
    local status=0
    choose_menu 0 0
    until_true 5 eval '! kill -0 "$PROGRAM_PID" 2>/dev/null' ||
        fail "Exit: expected the program to end within 5 s"
    wait "$PROGRAM_PID" || status=$?
    PROGRAM_PID=""
    expect_equal "Exit ends the program, status" 0 "$status"
}

# help_first_line WINDOW: the first line of the text the help window shows, selected with
# Ctrl+A in its text box.
help_first_line() {
    geometry "$1"
    click_at "$WX" "$WY" 500 200
    xdotool key ctrl+a
    "$PROBE" selection 2>/dev/null | head -n 1
}

# select_text WINDOW_X WINDOW_Y X0 Y0 X1 Y1: drags the mouse over text from (X0, Y0) to
# (X1, Y1) of a client area and prints what got selected (the X primary selection). A
# click comes first, as a press inside an earlier selection would drag that text away.
# A running step box takes a new text at every tick, which drops a selection being
# dragged: a drag that selected nothing is made again, up to three times.
select_text() {
    local attempt text=""
    for attempt in 1 2 3; do
        xdotool mousemove $(($1 + $3)) $(($2 + $4)) click 1 sleep 0.6 mousedown 1 \
            mousemove $(($1 + $3 + 20)) $(($2 + $4)) \
            mousemove $(($1 + $5)) $(($2 + $6)) mouseup 1
        text=$("$PROBE" selection 2>/dev/null) || true
        [ -z "$text" ] || break
    done
    printf '%s\n' "$text"
}

# box_text BOX: the text of a message box, selected by dragging over it. Where the text
# begins depends on the icon, so two drags start from a point in the middle of its first
# line: one to the box's top left corner (the text's start), one to its bottom right
# corner (the text's end); the two pieces make the whole text.
box_text() {
    local middle head tail
    geometry "$1"
    middle=$((WW / 2))
    head=$(select_text "$WX" "$WY" "$middle" 20 0 0)
    tail=$(select_text "$WX" "$WY" "$middle" 20 $((WW - 1)) $((WH - 1)))
    printf '%s%s\n' "$head" "$tail"
}

# close_box BOX: answers a message box with its default button (Return).
close_box() {
    xdotool windowfocus "$1" key Return
}
