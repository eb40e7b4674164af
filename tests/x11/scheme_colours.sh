# SPDX-License-Identifier: MIT
# Sourced, after xvfb.sh and atspi.sh, by the tests of the desktop's switch between light and dark:
# reads the window's colours from screenshots and runs the switch from a start in either scheme.
# The test defines:
#   switch_to dark|light   flips the desktop's switch and returns once its portal says so;
#   start_program          starts the program (start_tavendro) as the desktop would;
#   LOGS                   the files to show when the test fails.
# switches START OTHER then starts in START, types a red panel, switches to OTHER and back, and
# checks the window, a button face and a text box turn to each scheme and come back to the very
# colours they started with, and the panel keeps its red all along.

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
    cat "${LOGS[@]}" "$XVFB_DIR/tavendro.log"
    exit 1
}

switches() {
    local start=$1 other=$2 first now back
    switch_to "$start"
    start_program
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

    switch_to "$other"
    now=$(wait_for "$other")
    in_scheme "$now" "$other" ||
        fail "after the switch to $other the window is not $other with a red panel: $now"
    echo "switched to $other: $now"

    switch_to "$start"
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
}
