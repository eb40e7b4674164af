#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program in a real X server: its window is found by its title and has the client
# area of the layout, 312 x 260 pixels at 96 dpi.
source "$(dirname "$0")/../../scripts/harness/xvfb.sh"

start_tavendro "$1"
geometry=$(xwininfo -id "$TAVENDRO_WINDOW")
width=$(awk '/^  Width:/ {print $2}' <<<"$geometry")
height=$(awk '/^  Height:/ {print $2}' <<<"$geometry")
if [[ $width != 312 || $height != 260 ]]; then
    echo "client area is ${width}x${height}, expected 312x260"
    exit 1
fi
echo "client area 312x260"
