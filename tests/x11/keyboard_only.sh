#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Keyboard-only use with real key presses: Tab walks the controls in the tab order and wraps,
# Shift+Tab walks back, and the keys that work a control work on the one that has the focus.
# The focus, the boxes' texts and the ticks are read over AT-SPI.
source "$(dirname "$0")/../../scripts/harness/xvfb.sh"
source "$(dirname "$0")/../../scripts/harness/atspi.sh"

start_atspi
start_tavendro "$1"
focus_tavendro

# The option buttons of a frame are one stop, entered at the selected one; arrows move inside.
steps=(
    # keys            | focused then                          | and then (name state yes|no)
    "                 | push button: Change Background Color  |"
    "Tab              | text: Red                             |"
    "4 2              | text: Red                             | text Red 42"
    "Tab              | text: Green                           |"
    "Tab              | text: Blue                            |"
    "Tab              | check box: Auto Change                |"
    "space            | check box: Auto Change                | state Auto_Change checked yes"
    "Tab              | radio button: Left                    | state Left checked no"
    "space            | radio button: Left                    | state Left checked yes"
    "Down             | radio button: Right                   | state Left checked no"
    "Tab              | text: Message                         | state Right checked yes"
    "Tab              | push button: Change Background Color  |"
    "shift+Tab        | text: Message                         |"
    "shift+Tab        | radio button: Right                   |"
    "shift+Tab        | check box: Auto Change                |"
)
for step in "${steps[@]}"; do
    IFS='|' read -r keys focus check <<<"$step"
    read -r -a key_list <<<"$keys"
    keys=${key_list[*]}
    focus=$(xargs <<<"$focus")
    read -r -a check <<<"$check"
    [[ -z $keys ]] || xdotool key --delay 10 "${key_list[@]}"
    atspi focused --wait "$focus" >/dev/null || { echo "after: ${keys:-the start}"; exit 1; }
    case ${check[0]:-} in
    text) atspi text "${check[1]}" --wait "${check[2]}" >/dev/null ;;
    state) atspi state "${check[1]//_/ }" "${check[2]}" --wait "${check[3]}" >/dev/null ;;
    esac || { echo "after: $keys"; exit 1; }
    echo "after ${keys:-the start}: $focus${check[0]:+, ${check[*]:1}}"
done
