#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Real key presses into the red box: only digits get in, Backspace does nothing, and deleting
# every digit leaves 0. The box's text is read back over AT-SPI after each step; the digit
# typed last in a step shows when the keys before it have been handled.
source "$(dirname "$0")/../../scripts/harness/xvfb.sh"
source "$(dirname "$0")/../../scripts/harness/atspi.sh"

start_atspi
start_tavendro "$1"
focus_tavendro

# The caret goes after the box's 0.
click_control Red text
xdotool key End
atspi focused --wait "text: Red" >/dev/null

steps=(
    # keys sent                      | text then
    "type:a1b2                       | 012"
    "key:BackSpace type:3            | 0123"
    "type:-.,+e key:space type:4     | 01234"
    "key:Return key:Escape type:5    | 012345"
    "key:Home key:Delete key:Delete  | 2345"
    "key:Delete key:Delete key:Delete | 5"
    "key:Delete                      | 0"
    "key:End type:7                  | 07"
)
for step in "${steps[@]}"; do
    read -r -a actions <<<"${step%%|*}"
    keys=${actions[*]}
    expected=$(xargs <<<"${step#*|}")
    for action in "${actions[@]}"; do
        case $action in
        type:*) xdotool type --delay 10 -- "${action#type:}" ;;
        key:*) xdotool key --delay 10 "${action#key:}" ;;
        esac
    done
    atspi text Red --wait "$expected" >/dev/null || {
        echo "after: $keys"
        exit 1
    }
    echo "after $keys the red box holds $expected"
done
