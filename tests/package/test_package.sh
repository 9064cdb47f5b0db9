#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

# Builds the Debian package through debian/ (dpkg-buildpackage), twice, from two copies of
# the source tree in different folders, with other file times and modes, and sees that the
# two builds give the same bytes, the source package's included.
# Checks what the package and its debugging symbols package hold and lints them (lintian,
# appstreamcli and desktop-file-validate, where installed), installs the package, starts the
# installed program the way its desktop entry does, opens Help > Application help with
# the keyboard and sees the help window come up, then quits and removes the package again.
#
#   test_package.sh SOURCE_DIR BUILD_DIR VERSION APP_ID HAS_TABLE_TOOL(0|1)
#
# BUILD_DIR is left out of the copies. The builds honour DEB_BUILD_OPTIONS, and add nocheck:
# the suites the package build would run are the ones the caller runs from BUILD_DIR.
# Exit status: 0 passed, 1 failed, 77 skipped (no root, or a trelmaris already installed:
# the package is built and linted all the same).
set -euo pipefail
# Tools' messages and sorting must not follow the caller's language.
export LC_ALL=C.UTF-8

source_dir=$1
build_dir=$2
version=$3
app_id=$4
has_table_tool=$5
skip=77
caption="2D Trelmaris Simulation"
# apt waits this long for another package operation to let go of dpkg's lock.
lock_timeout=300

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
installed=0
xvfb_pid=""
program_pid=""
cleanup() {
    [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    if [ "$installed" -eq 1 ]; then
        remove_package >"$work/remove.log" 2>&1 ||
            { cat "$work/remove.log" >&2; echo "FAIL: removing the package" >&2; }
    fi
    rm -rf "$work"
}
trap cleanup EXIT

as_root=()
apt() {
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get -q -y -o DPkg::Lock::Timeout=$lock_timeout "$@"
}
remove_package() { apt purge trelmaris; }

# Runs a command up to TRIES times, a tenth of a second apart, until it succeeds.
wait_for() {
    local tries=$1
    shift
    for ((i = 0; i < tries; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# The files of the source tree without its build trees: with git, what it tracks or would
# track, as the working tree holds it.
copy_source() {
    mkdir -p "$1"
    if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
            tar -c --null --ignore-failed-read -T - -f -) | tar -x -C "$1"
    else
        local inside
        inside=$(realpath --relative-to="$source_dir" "$build_dir")
        tar -C "$source_dir" -c --exclude="./$inside" --exclude='./obj-*' -f - . | tar -x -C "$1"
    fi
}
build_options="nocheck ${DEB_BUILD_OPTIONS:-}"
[[ $build_options == *parallel=* ]] || build_options+=" parallel=$(nproc)"
# dpkg-buildpackage leaves the packages in the folder above the tree it builds.
build_package() {
    (cd "$1" && DEB_BUILD_OPTIONS=$build_options dpkg-buildpackage -us -uc) >"$1.log" 2>&1 ||
        { tail -n 60 "$1.log" >&2; fail "dpkg-buildpackage in $1 (log above)"; }
}
command -v dpkg-buildpackage >/dev/null || fail "dpkg-buildpackage is missing: bash scripts/setup.sh installs it"

echo "== building the package through debian/, in two folders"
first=$work/first/trelmaris
second=$work/second/elsewhere/trelmaris
# The first copy is as an old checkout under umask 002 leaves it: file times before the
# changelog's date, files writable by the group. The second copy is made from the first, so
# that both builds see the same tree, with the files' times of now (tar -m) and the modes
# of this umask, so that no file's time or mode may reach the packages.
copy_source "$first"
find "$first" -exec touch --no-dereference --date=2001-01-01 {} +
chmod -R g+w "$first"
mkdir -p "$second"
tar -C "$first" -c -f - . | tar -x -m -C "$second"
build_package "$first"
build_package "$second"
debs=("$work"/first/trelmaris_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one trelmaris_*.deb, found: ${debs[*]}"
deb=${debs[0]}
dbgsym=$work/first/trelmaris-dbgsym_${deb#"$work"/first/trelmaris_}
[ -f "$dbgsym" ] || fail "no debugging symbols package $(basename "$dbgsym")"
changes=("$work"/first/trelmaris_*.changes)
basename -a "$deb" "$dbgsym" "${changes[0]}"

echo "== the same bytes from both builds"
tarballs=("$work"/first/trelmaris_*.tar.xz)
other=$(dirname "$second")/$(basename "${tarballs[0]}")
sha256sum "${tarballs[0]}" "$other"
cmp -s "${tarballs[0]}" "$other" ||
    { diff <(tar -tvJf "${tarballs[0]}") <(tar -tvJf "$other") >&2 || true; fail "the two source tarballs differ"; }
members() { dpkg-deb --ctrl-tarfile "$1" | tar -xO ./md5sums; dpkg-deb -c "$1"; }
for package in "$deb" "$dbgsym"; do
    other=$(dirname "$second")/$(basename "$package")
    sha256sum "$package" "$other"
    cmp -s "$package" "$other" ||
        { diff <(members "$package") <(members "$other") >&2 || true; fail "the two builds of $(basename "$package") differ"; }
done
dpkg-deb -x "$deb" "$work/root"
dpkg-deb -x "$dbgsym" "$work/dbgsym"
if grep -rl -- "$first" "$work/root" "$work/dbgsym" >&2; then
    fail "the files above name the folder they were built in"
fi

echo "== control fields"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = trelmaris ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project's is $version"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
field Depends | grep -q "libqt6widgets6" || fail "Depends lacks libqt6widgets6: $(field Depends)"
# Debian shows the description as it stands, so no line may be wider than 80 columns.
dpkg-deb -f "$deb" Description | awk 'length > 80 { print; bad = 1 } END { exit bad }' ||
    fail "description lines wider than 80 columns"

echo "== contents"
dpkg-deb -c "$deb" | tee "$work/contents"
# Files only, without the leading "." of the archive's paths.
awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' "$work/contents" | sort >"$work/files"
{
    cat <<LIST
/usr/bin/trelmaris
/usr/bin/trelmaris-plot
/usr/share/applications/trelmaris.desktop
/usr/share/doc/trelmaris/changelog.gz
/usr/share/doc/trelmaris/copyright
/usr/share/icons/hicolor/128x128/apps/trelmaris.png
/usr/share/icons/hicolor/256x256/apps/trelmaris.png
/usr/share/icons/hicolor/48x48/apps/trelmaris.png
/usr/share/icons/hicolor/64x64/apps/trelmaris.png
/usr/share/icons/hicolor/scalable/apps/trelmaris.svg
/usr/share/lintian/overrides/trelmaris
/usr/share/man/man1/trelmaris-plot.1.gz
/usr/share/man/man1/trelmaris.1.gz
/usr/share/metainfo/$app_id.metainfo.xml
/usr/share/trelmaris/help.txt
/usr/share/trelmaris/info.txt
LIST
    if [ "$has_table_tool" = 1 ]; then
        echo /usr/bin/trelmaris-table
        echo /usr/share/man/man1/trelmaris-table.1.gz
    fi
} | sort >"$work/expected"
diff -u "$work/expected" "$work/files" || fail "the package holds other files than expected"
for program in trelmaris trelmaris-plot; do
    grep -q -- "^-rwxr-xr-x .* \./usr/bin/$program\$" "$work/contents" || fail "$program is not executable"
done

echo "== debugging symbols"
programs=(trelmaris)
[ "$has_table_tool" = 0 ] || programs+=(trelmaris-table)
for program in "${programs[@]}"; do
    id=$(readelf -n "$work/root/usr/bin/$program" | sed -n 's/^ *Build ID: //p')
    [ -n "$id" ] || fail "$program has no build id"
    [ -f "$work/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ] ||
        fail "$(basename "$dbgsym") holds no debugging information for $program (build id $id)"
    ! readelf -S "$work/root/usr/bin/$program" | grep -q '\.debug_info' || fail "$program is not stripped"
done

echo "== the files as Debian wants them"
pages=(trelmaris trelmaris-plot)
[ "$has_table_tool" = 0 ] || pages+=(trelmaris-table)
for file in usr/share/doc/trelmaris/changelog.gz "${pages[@]/#/usr/share/man/man1/}"; do
    [ "${file%.gz}" != "$file" ] || file=$file.1.gz
    gzip -t "$work/root/$file" || fail "$file is not gzip"
    # gzip -n: no name and no time stamp in the header, so rebuilding gives the same bytes.
    [ "$(od -An -tx1 -j4 -N4 "$work/root/$file" | tr -d ' ')" = 00000000 ] ||
        fail "$file carries a time stamp (compress it with gzip -9n)"
done
zcat "$work/root/usr/share/doc/trelmaris/changelog.gz" | head -n 1 | grep -q "^trelmaris ($version) " ||
    fail "the changelog does not start with version $version"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$work/root/usr/share/doc/trelmaris/copyright" || fail "the copyright file is not machine-readable"
for size in 48 64 128 256; do
    cmp "$source_dir/assets/icons/hicolor/${size}x$size/apps/trelmaris.png" \
        "$work/root/usr/share/icons/hicolor/${size}x$size/apps/trelmaris.png" || fail "the ${size}px icon differs"
done
for page in "${pages[@]}"; do
    warnings=$(MANWIDTH=80 man --warnings -l "$work/root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "warnings from the manual page $page: $warnings"
done

echo "== the plot command draws the table tool's nine planets"
if [ "$has_table_tool" = 1 ] && command -v python3 >/dev/null; then
    "$work/root/usr/bin/trelmaris-table" --planets all --steps 700 --every 2 >"$work/nine.csv" ||
        fail "trelmaris-table from the package"
    "$work/root/usr/bin/trelmaris-plot" "$work/nine.png" <"$work/nine.csv" || fail "trelmaris-plot from the package"
    [ "$(head -c 8 "$work/nine.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
        fail "trelmaris-plot wrote no PNG file"
else
    echo "(no table tool or no python3: not drawn)"
fi

echo "== desktop entry"
entry_file="$work/root/usr/share/applications/trelmaris.desktop"
cat "$entry_file"
desktop-file-validate "$entry_file" || fail "desktop-file-validate"
key() { sed -n "s/^$1=//p" "$entry_file"; }
[ "$(key Name)" = "$caption" ] || fail "Name is '$(key Name)'"
[ "$(key Exec)" = trelmaris ] || fail "Exec is '$(key Exec)'"
[ "$(key Icon)" = trelmaris ] || fail "Icon is '$(key Icon)'"
[ "$(key Terminal)" = false ] || fail "Terminal is '$(key Terminal)'"
[ "$(key Type)" = Application ] || fail "Type is '$(key Type)'"
[ "$(key StartupNotify)" = true ] || fail "StartupNotify is '$(key StartupNotify)'"
[ -n "$(key GenericName)" ] && [ -n "$(key Keywords)" ] || fail "no GenericName or Keywords"
# One main category, Education; the others are additional ones.
[ "$(key Categories)" = "Education;Astronomy;Physics;" ] || fail "Categories is '$(key Categories)'"
folder=$(key Path)
[ "$folder" = /usr/share/trelmaris ] || fail "Path is '$folder'"

echo "== AppStream metadata"
metainfo="$work/root/usr/share/metainfo/$app_id.metainfo.xml"
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metadata's id is not $app_id"
grep -q '<launchable type="desktop-id">trelmaris.desktop</launchable>' "$metainfo" ||
    fail "the metadata does not launch trelmaris.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata's release is not $version"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
else
    echo "(appstreamcli is not installed: not validated)"
fi

echo "== lintian"
if command -v lintian >/dev/null; then
    # Everything it says is shown; an error or a warning fails the test.
    lintian --display-info --pedantic "${changes[0]}" 2>&1 | grep -v '^running with root privileges' | tee "$work/lintian.log" || true
    if grep -E '^[EW]: ' "$work/lintian.log"; then
        fail "lintian reports errors or warnings"
    fi
else
    echo "(lintian is not installed: not linted)"
fi

if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
        as_root=(sudo -n)
    else
        echo "SKIP: installing the package needs root or passwordless sudo"
        exit $skip
    fi
fi
# Installing and removing must leave the machine as it was: nothing of ours may be there.
if dpkg-query -W -f='${Status}' trelmaris 2>/dev/null | grep -q "installed"; then
    echo "SKIP: a trelmaris package is installed already; the test would remove it"
    exit $skip
fi
if [ -e /usr/bin/trelmaris ]; then
    echo "SKIP: /usr/bin/trelmaris exists outside any package; installing would overwrite it"
    exit $skip
fi

echo "== installing"
installed=1
apt install "$deb" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "apt-get install"; }
for text in help.txt info.txt; do
    cmp "$source_dir/assets/$text" "/usr/share/trelmaris/$text" || fail "installed $text differs"
done
entry=/usr/share/applications/trelmaris.desktop
cmp "$entry_file" "$entry" || fail "the installed desktop entry differs from the package's"
[ "$(/usr/bin/trelmaris --version)" = "trelmaris $version" ] || fail "trelmaris --version says '$(/usr/bin/trelmaris --version)'"

echo "== starting the installed program from $folder"
exec 3>"$work/display"
# No reset when the last client leaves: a reset drops the program if it is still connecting.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
wait_for 100 test -s "$work/display" || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
export DISPLAY=":$(cat "$work/display")"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE
# As a launcher does: the entry's command looked up on the system's path, in its folder.
(cd "$folder" && PATH=/usr/bin:/bin exec "$(key Exec)") </dev/null >"$work/program.log" 2>&1 &
program_pid=$!
started() { [ "$(readlink "/proc/$program_pid/exe")" = /usr/bin/trelmaris ]; }
wait_for 100 started || fail "the program started is not /usr/bin/trelmaris"

# The program's visible windows, one "ID WIDTHxHEIGHT NAME" line each.
windows() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
        echo "$id $(xdotool getwindowgeometry "$id" | sed -n 's/ *Geometry: //p') $(xdotool getwindowname "$id")"
    done
}
count_windows() { [ "$(windows | wc -l)" -eq "$1" ]; }
count_captioned() { [ "$(windows | grep -c " $caption\$")" -eq "$1" ]; }
alive() { kill -0 "$program_pid" 2>/dev/null || { cat "$work/program.log" >&2; fail "the program ended"; }; }

wait_for 300 count_windows 1 || { windows; cat "$work/program.log" >&2; fail "no main window"; }
read -r main main_size main_name < <(windows)
[ "$main_name" = "$caption" ] || fail "the main window is called '$main_name'"
echo "main window $main_size"

# Keyboard only: Alt alone enters the menu bar on its first menu, Left wraps round to Help,
# Down opens it on its first item, "Application help", and Return chooses it.
timeout 20 xdotool windowfocus --sync "$main" || fail "the main window took no focus"
xdotool key alt Left Down
wait_for 100 count_windows 2 || { windows; fail "the Help menu did not open"; }
xdotool key Return
wait_for 100 count_captioned 2 || { windows; fail "the help window did not appear"; }
alive
windows | tee "$work/windows"
[ "$(wc -l <"$work/windows")" -eq 2 ] || fail "other windows than the main and the help window are open"
grep -v "^$main " "$work/windows" | grep -q " 1033x532 $caption\$" ||
    fail "the second window is not the 1033x532 help window"

echo "== quitting through Simulation > Exit"
timeout 20 xdotool windowfocus --sync "$main" || fail "the main window took no focus"
xdotool key alt Down
wait_for 100 count_windows 3 || { windows; fail "the Simulation menu did not open"; }
xdotool key Return
wait_for 300 sh -c "! kill -0 $program_pid 2>/dev/null" || fail "the program did not end on Exit"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || { cat "$work/program.log" >&2; fail "the program ended with status $status"; }

echo "== removing the package"
remove_package >"$work/remove.log" 2>&1 || { cat "$work/remove.log" >&2; fail "apt-get purge"; }
installed=0
[ ! -e /usr/bin/trelmaris ] && [ ! -e "$entry" ] && [ ! -d /usr/share/trelmaris ] ||
    fail "files left behind after removal"
echo "PASS"
