#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

# The set-up as a user who is not root and has no sudo, with packages missing: one message
# names them and says how root installs them, nothing is tried, and the status is not 0.
#
#   test_setup.sh SOURCE_DIR
set -euo pipefail
export LC_ALL=C.UTF-8

source_dir=$1
missing="g++ fonts-dejavu-core"

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/scripts" "$work/bin"
cp "$source_dir"/scripts/*.sh "$work/scripts/"
# Only the tools the set-up needs before it builds are on the path: no sudo. dpkg-query
# knows the packages above as missing, and apt-get and cmake note that they ran.
for tool in bash dirname grep id; do
    ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
cat >"$work/bin/dpkg-query" <<STUB
#!$(command -v bash)
for word in $missing; do [ "\$word" != "\${!#}" ] || exit 1; done
printf 'install ok installed'
STUB
for tool in apt-get cmake; do
    printf '#!%s\necho "%s $*" >>%s/ran\n' "$(command -v bash)" "$tool" "$work" >"$work/bin/$tool"
done
chmod -R a+rX "$work"
chmod a+x "$work"/bin/*

as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi

for mode in --program ""; do
    : >"$work/ran"
    chmod a+w "$work/ran"
    status=0
    (cd "$work" && "${as_user[@]}" env -i PATH="$work/bin" HOME="$work" "$work/bin/bash" \
        scripts/setup.sh $mode) >"$work/out" 2>&1 || status=$?
    echo "== setup.sh $mode: status $status"
    cat "$work/out"
    [ "$status" -ne 0 ] || fail "the set-up ended with status 0"
    [ ! -s "$work/ran" ] || fail "the set-up went on: $(cat "$work/ran")"
    grep -q "command not found" "$work/out" && fail "a command was not found"
    grep -q "missing: $missing\$" "$work/out" || fail "the message does not name the packages: $missing"
    grep -q "as root" "$work/out" || fail "the message does not say to install them as root"
    grep -q "apt-get install --no-install-recommends $missing\$" "$work/out" ||
        fail "the message does not give the command that installs them"
done
echo PASS
