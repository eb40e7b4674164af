#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program in a real X server: its window is found by its title and has the client
# area of the layout at 96 dpi, as the layout table gives it (print_layout size; tst_window
# checks that against the pixels by hand).
#   window_size.sh PROGRAM PRINT_LAYOUT
source "$(dirname "$0")/../../scripts/harness/xvfb.sh"

expected=$("$2" size)
start_tavendro "$1"
geometry=$(xwininfo -id "$TAVENDRO_WINDOW")
width=$(awk '/^  Width:/ {print $2}' <<<"$geometry")
height=$(awk '/^  Height:/ {print $2}' <<<"$geometry")
if [[ ${width}x$height != "$expected" ]]; then
    echo "client area is ${width}x${height}, expected $expected"
    exit 1
fi
echo "client area $expected"
