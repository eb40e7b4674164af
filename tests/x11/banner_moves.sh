#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Real clicks set a red background and then "Alternate"; screenshots of the banner's strip of the
# panel show the banner standing still before the click and moving after it. The banner paints
# the same red as the panel, so where it stands shows as the columns its text covers.
source "$(dirname "$0")/../../scripts/harness/xvfb.sh"
source "$(dirname "$0")/../../scripts/harness/atspi.sh"

start_atspi
start_tavendro "$1"
focus_tavendro

# The strip the banner moves in: its rows, inside the panel's border.
read -r panel_x _ panel_width _ < <(atspi extents "Test Screen" --role panel)
read -r _ banner_y _ banner_height < <(atspi extents "Type your message here" --role label)
strip="$((panel_width - 6))x${banner_height}+$((panel_x + 3))+${banner_y}"
# Prints the strip's background as RRGGBB and the first and last column of text in it.
shot() {
    import -window root -crop "$strip" -depth 8 "ppm:$XVFB_DIR/strip.ppm"
    /usr/bin/python3 "$(dirname "$0")/text_columns.py" "$XVFB_DIR/strip.ppm"
}

# Red, allowing for a style that shades the inside of a frame a little.
is_red() {
    ((16#${1:0:2} >= 240 && 16#${1:2:2} <= 16 && 16#${1:4:2} <= 16))
}

click_control Red text
xdotool key End type 255
atspi text Red --wait 0255 >/dev/null
click_control "Change Background Color" "push button"
for _ in $(seq 50); do
    is_red "$(shot)" && break
    sleep 0.1
done
still=$(shot)
is_red "$still" || { echo "the panel is not red after the click: $still"; exit 1; }
echo "the panel is red; with no direction the strip shows: ${still#* }"

sleep 0.3
if [[ $(shot) != "$still" ]]; then
    echo "the banner moved with no direction selected"
    exit 1
fi

click_control Alternate "radio button"
atspi state Alternate checked --wait yes >/dev/null

# Some frames apart, the banner's text stands at places a third of the panel apart or more.
nearest=
furthest=
columns=()
for _ in $(seq 50); do
    read -r colour first last < <(shot)
    is_red "$colour" || { echo "the panel turned $colour"; exit 1; }
    [[ $first == none ]] && continue
    columns+=("$first-$last")
    ((${nearest:-first} >= first)) && nearest=$first
    ((${furthest:-first} <= first)) && furthest=$first
    ((furthest - nearest >= panel_width / 3)) && break
    sleep 0.1
done
echo "after Alternate the text covered columns ${columns[*]}"
if [[ -z $furthest ]] || ((furthest - nearest < panel_width / 3)); then
    echo "the banner did not move across the panel"
    exit 1
fi
