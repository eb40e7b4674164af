#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Keyboard-only use with real key presses: Tab walks the controls in the layout's tab order and
# wraps, Shift+Tab walks back, and the keys that work a control work on the one that has the
# focus. The focus, the boxes' texts and the states are read over AT-SPI.
#   keyboard_only.sh PROGRAM PRINT_LAYOUT
# The Tab stops come from the layout table (print_layout tab-stops), so a control added there is
# walked here too.
source "$(dirname "$0")/../../scripts/harness/xvfb.sh"
source "$(dirname "$0")/../../scripts/harness/atspi.sh"

mapfile -t stops < <("$2" tab-stops)
((${#stops[@]} > 1)) || { echo "the layout has the Tab stops '${stops[*]}'"; exit 1; }

start_atspi
start_tavendro "$1"
focus_tavendro

# press KEYS EXPECTED_FOCUS: presses the keys (none for the start) and waits for the focus.
focused=
press() {
    local keys
    read -r -a keys <<<"$1"
    ((${#keys[@]} == 0)) || xdotool key --delay 10 "${keys[@]}"
    atspi focused --wait "$2" >/dev/null || { echo "after: ${1:-the start}"; exit 1; }
    focused=$2
    echo "after ${1:-the start}: $2"
}

# expect text NAME TEXT | expect state NAME STATE yes|no
expect() {
    case $1 in
    text) atspi text "$2" --wait "$3" >/dev/null ;;
    state) atspi state "$2" "$3" --wait "$4" >/dev/null ;;
    esac || exit 1
    echo "  ${*:2}"
}

# The stop after the one named, wrapping.
stop_after() {
    local i
    for i in "${!stops[@]}"; do
        [[ ${stops[i]} != "$1" ]] || { echo "${stops[(i + 1) % ${#stops[@]}]}"; return 0; }
    done
}

# The walk: forward through every stop and round to the first, then back the same way.
press "" "${stops[0]}"
for ((i = 1; i <= ${#stops[@]}; i++)); do
    press Tab "${stops[i % ${#stops[@]}]}"
done
for ((i = ${#stops[@]} - 1; i >= 0; i--)); do
    press shift+Tab "${stops[i]}"
done

# The keys that work a control, on the focused one; Tab goes on to it, stop by stop.
tab_to() {
    local _
    for _ in "${stops[@]}"; do
        [[ $focused != "$1" ]] || return 0
        press Tab "$(stop_after "$focused")"
    done
    echo "no Tab stop is $1: the stops are ${stops[*]}"
    exit 1
}
tab_to "text: Red"
press "4 2" "text: Red"
expect text Red 42
tab_to "check box: Auto Change"
press space "check box: Auto Change"
expect state "Auto Change" checked yes
# The option buttons of a frame are one stop; arrows move inside, and select as they go once
# one is selected. The stop is then left, and entered again, at the selected one.
tab_to "radio button: Left"
expect state Left checked no
press space "radio button: Left"
expect state Left checked yes
press Down "radio button: Right"
expect state Left checked no
expect state Right checked yes
press Tab "$(stop_after "radio button: Left")"
press shift+Tab "radio button: Right"
