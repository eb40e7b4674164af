#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The desktop's switch between light and dark and back while the program runs, as a desktop flips
# it, from a start in either scheme:
# the program runs under Qt's portal theme (QT_QPA_PLATFORMTHEME=xdgdesktopportal) with the
# desktop portal's appearance setting on a private session bus (appearance_portal.py), which
# announces each switch with SettingChanged. Screenshots show the window, a button face and a
# text box turn dark and come back to the very colours they started with, and the panel keep the
# red typed into it all along.
#   colour_scheme.sh PROGRAM QT_VERSION
# Exits 77 (skipped) on Qt before 6.5, which reports no colour scheme to follow.
if [[ $(printf '%s\n' "$2" 6.5 | sort -V | head -n1) != 6.5 ]]; then
    echo "SKIP: Qt $2 reports no colour scheme (QStyleHints::colorScheme is new in Qt 6.5)," \
        "so there is no switch of the desktop's to follow"
    exit 77
fi

source "$(dirname "$0")/../../scripts/harness/xvfb.sh"
source "$(dirname "$0")/../../scripts/harness/atspi.sh"

start_atspi
/usr/bin/python3 "$(dirname "$0")/appearance_portal.py" light >>"$XVFB_DIR/portal.log" 2>&1 &
portal=$!
HELPER_PIDS+=("$portal")
for _ in $(seq 100); do
    grep -qx ready "$XVFB_DIR/portal.log" && break
    sleep 0.05
done
grep -qx ready "$XVFB_DIR/portal.log" || {
    echo "the appearance portal did not start"
    cat "$XVFB_DIR/portal.log"
    exit 1
}

# switch_to dark|light: the desktop's switch flipped, once the portal has announced it.
switch_to() {
    local before
    before=$(grep -c '^switched' "$XVFB_DIR/portal.log") || true
    if [[ $1 == dark ]]; then kill -USR1 "$portal"; else kill -USR2 "$portal"; fi
    for _ in $(seq 100); do
        (($(grep -c '^switched' "$XVFB_DIR/portal.log" || true) > before)) && return 0
        sleep 0.05
    done
    fail "the portal did not announce the switch to $1"
}
LOGS=("$XVFB_DIR/portal.log")
start_program() {
    QT_QPA_PLATFORMTHEME=xdgdesktopportal start_tavendro "$program"
    grep -q '^Read' "$XVFB_DIR/portal.log" ||
        fail "the program did not read the portal's colour scheme: is Qt's portal theme \
(Debian's qt6-xdgdesktopportal-platformtheme) installed?"
    # The next start's reads are its own.
    : >"$XVFB_DIR/portal.log"
}
source "$(dirname "$0")/scheme_colours.sh"

program=$1
switches light dark
switches dark light
