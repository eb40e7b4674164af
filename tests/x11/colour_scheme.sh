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

# switch dark|light: the desktop's switch flipped, once the portal has announced it.
switch() {
    local before
    before=$(grep -c '^switched' "$XVFB_DIR/portal.log") || true
    if [[ $1 == dark ]]; then kill -USR1 "$portal"; else kill -USR2 "$portal"; fi
    for _ in $(seq 100); do
        (($(grep -c '^switched' "$XVFB_DIR/portal.log" || true) > before)) && return 0
        sleep 0.05
    done
    fail "the portal did not announce the switch to $1"
}
declare -A boxes
names=("Direction" "Change Background Color" "Message")

# Where each colour is read: the inside of the Direction frame shows the window's background,
# the button its face, the message box its base; the panel shows the red typed into it. Each reads
# as the colour most of its pixels have, which the text and frame lines drawn on it are not.
box() {
    local x y width height
    read -r x y width height < <(atspi extents "$1" --role "$2")
    boxes[$1]="$((width - 6))x$((height - 6))+$((x + 3))+$((y + 3))"
}

# colours: the colour of each place, as "NAME=RRGGBB;" in the order above, the panel last.
colours() {
    local name colour
    import -window root -depth 8 "ppm:$XVFB_DIR/shot.ppm"
    for name in "${names[@]}" "Test Screen"; do
        colour=$(convert "$XVFB_DIR/shot.ppm" -crop "${boxes[$name]}" +repage \
            -format %c histogram:info:- | sort -rn | head -n1 | grep -o '#[0-9A-F]\{6\}')
        printf '%s=%s;' "$name" "${colour#\#}"
    done
}
colour_of() {
    local entry entries
    IFS=';' read -ra entries <<<"$1"
    for entry in "${entries[@]}"; do
        [[ ${entry%%=*} == "$2" ]] && echo "${entry#*=}"
    done
}
lightness() {
    local hex=$1
    echo $(((16#${hex:0:2} + 16#${hex:2:2} + 16#${hex:4:2}) / 3))
}
# in_scheme COLOURS dark|light: every control is in that scheme and the panel is red.
in_scheme() {
    local name level
    [[ $(colour_of "$1" "Test Screen") == FF0000 ]] || return 1
    for name in "${names[@]}"; do
        level=$(lightness "$(colour_of "$1" "$name")")
        if [[ $2 == dark ]]; then ((level < 100)) || return 1; else ((level > 180)) || return 1; fi
    done
}
# wait_for dark|light: the colours once the window shows that scheme, or the last read.
wait_for() {
    local now
    for _ in $(seq 50); do
        now=$(colours)
        in_scheme "$now" "$1" && break
        sleep 0.1
    done
    echo "$now"
}
fail() {
    echo "$1"
    cat "$XVFB_DIR/portal.log" "$XVFB_DIR/tavendro.log"
    exit 1
}

# switches START OTHER: the program started in START, a red panel typed, the desktop switched to
# OTHER and back. Back in START the window shows the very colours it started with.
switches() {
    local start=$1 other=$2 first now back
    switch "$start"
    QT_QPA_PLATFORMTHEME=xdgdesktopportal start_tavendro "$program"
    grep -q '^Read' "$XVFB_DIR/portal.log" ||
        fail "the program did not read the portal's colour scheme: is Qt's portal theme \
(Debian's qt6-xdgdesktopportal-platformtheme) installed?"
    focus_tavendro
    click_control Red text
    xdotool key End type 255
    atspi text Red --wait 0255 >/dev/null
    click_control "Change Background Color" "push button"
    box Direction panel
    box "Change Background Color" "push button"
    box Message text
    box "Test Screen" panel

    first=$(wait_for "$start")
    in_scheme "$first" "$start" ||
        fail "started $start, the window is not $start with a red panel: $first"
    echo "started $start: $first"

    switch "$other"
    now=$(wait_for "$other")
    in_scheme "$now" "$other" ||
        fail "after the switch to $other the window is not $other with a red panel: $now"
    echo "switched to $other: $now"

    switch "$start"
    back=$(wait_for "$start")
    for _ in $(seq 50); do
        [[ $back == "$first" ]] && break
        sleep 0.1
        back=$(colours)
    done
    [[ $back == "$first" ]] ||
        fail "back in $start the window does not show the colours it started with: $back"
    echo "back to $start: $back"
    stop_tavendro
    # The next start's reads are its own.
    : >"$XVFB_DIR/portal.log"
}

program=$1
switches light dark
switches dark light
