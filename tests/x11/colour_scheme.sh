#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The desktop's switch from light to dark and back while the program runs, as a desktop flips it:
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
/usr/bin/python3 "$(dirname "$0")/appearance_portal.py" light >"$XVFB_DIR/portal.log" 2>&1 &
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

QT_QPA_PLATFORMTHEME=xdgdesktopportal start_tavendro "$1"
grep -q '^Read' "$XVFB_DIR/portal.log" || {
    echo "the program did not read the portal's colour scheme: is Qt's portal theme" \
        "(Debian's qt6-xdgdesktopportal-platformtheme) installed?"
    cat "$XVFB_DIR/portal.log" "$XVFB_DIR/tavendro.log"
    exit 1
}
focus_tavendro

click_control Red text
xdotool key End type 255
atspi text Red --wait 0255 >/dev/null
click_control "Change Background Color" "push button"

# Where each colour is read: the inside of the Direction frame shows the window's background,
# the button its face, the message box its base; the panel shows the red typed above. Each reads
# as the colour most of its pixels have, which the text and frame lines drawn on it are not.
declare -A boxes
box() {
    local x y width height
    read -r x y width height < <(atspi extents "$1" --role "$2")
    boxes[$1]="$((width - 6))x$((height - 6))+$((x + 3))+$((y + 3))"
}
box Direction panel
box "Change Background Color" "push button"
box Message text
box "Test Screen" panel
names=("Direction" "Change Background Color" "Message")

# colours: the colour of each place, as "NAME=RRGGBB;" in the order above, the panel last.
colours() {
    local name
    import -window root -depth 8 "ppm:$XVFB_DIR/shot.ppm"
    for name in "${names[@]}" "Test Screen"; do
        printf '%s=%s;' "$name" "$(convert "$XVFB_DIR/shot.ppm" -crop "${boxes[$name]}" +repage \
            -format %c histogram:info:- | sort -rn | head -n1 | grep -o '#[0-9A-F]\{6\}' | tr -d '#')"
    done
}
colour_of() {
    local entry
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
    local name level panel
    panel=$(colour_of "$1" "Test Screen")
    [[ $panel == FF0000 ]] || return 1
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

light=$(wait_for light)
in_scheme "$light" light || {
    echo "at the start the window is not light with a red panel: $light"
    exit 1
}
echo "light: $light"

kill -USR1 "$portal"
dark=$(wait_for dark)
in_scheme "$dark" dark || {
    echo "after the switch to dark the window is not dark with a red panel: $dark"
    cat "$XVFB_DIR/portal.log" "$XVFB_DIR/tavendro.log"
    exit 1
}
echo "dark: $dark"

kill -USR2 "$portal"
back=$(wait_for light)
for _ in $(seq 50); do
    [[ $back == "$light" ]] && break
    sleep 0.1
    back=$(colours)
done
if [[ $back != "$light" ]]; then
    echo "back in light the window does not show the colours it started with: $back"
    cat "$XVFB_DIR/portal.log" "$XVFB_DIR/tavendro.log"
    exit 1
fi
echo "back to light: $back"
