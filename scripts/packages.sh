# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

# Sourced by setup.sh and run.sh: installs the Debian packages they need.

# install_missing PACKAGE...: installs those of the packages that are not installed, without
# their recommended ones, as root or through sudo. A user who is neither root nor has sudo
# is told in one message which packages are missing and how root installs them, and the
# script ends with status 1.
install_missing() {
    local package missing=() as_root=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            printf '%s\n' "These Debian packages are missing: ${missing[*]}" \
                "Install them as root (su -, or ask whoever administers the machine), then run this again:" \
                "    apt-get install --no-install-recommends ${missing[*]}" >&2
            exit 1
        fi
        as_root=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${as_root[@]}" apt-get update -q
    # env: sudo keeps no variable of the caller's. The lock: another package operation may
    # be under way.
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
        --no-install-recommends -o DPkg::Lock::Timeout=300 "${missing[@]}"
}
