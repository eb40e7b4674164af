#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the real window tells an X window manager, at each scale: a size fixed to its client area
# (minimum and maximum size hints equal to it, so it cannot be resized or maximized) and an icon
# for taskbars (_NET_WM_ICON, with visible pixels).
source "$TAVENDRO_TESTS/x11/xvfb.sh"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# scale, expected client area in device pixels
cases=("1 312x260" "2 624x520")
for case in "${cases[@]}"; do
    read -r scale size <<<"$case"
    QT_SCALE_FACTOR=$scale start_tavendro "$1"
    hints=$(xprop -id "$TAVENDRO_WINDOW" WM_NORMAL_HINTS)
    min=$(sed -n 's/.*program specified minimum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p' <<<"$hints")
    max=$(sed -n 's/.*program specified maximum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p' <<<"$hints")
    [[ $min == "$size" && $max == "$size" ]] ||
        fail "at scale $scale the size hints are minimum '$min', maximum '$max', not $size: $hints"

    # The icon may follow the window's first frame: wait for it a little.
    icon=
    for _ in $(seq 50); do
        icon=$(xprop -len 16777216 -id "$TAVENDRO_WINDOW" -notype -f _NET_WM_ICON 32c _NET_WM_ICON)
        [[ $icon == *=* ]] && break
        sleep 0.1
    done
    # width, height, then width x height ARGB pixels, for each size in turn.
    summary=$(sed 's/^[^=]*= *//; s/, */\n/g' <<<"$icon" | awk '
        NF == 0 { next }
        remaining == 0 { if (width == "") { width = $1; next } height = $1; remaining = width * height
                         sizes = sizes " " width "x" height; width = ""; next }
        { remaining--; if (int($1 / 16777216) > 0) visible++ }
        END { print (remaining == 0 && width == "" ? "" : "truncated ") "sizes" sizes "; visible " visible + 0 }')
    [[ $summary == sizes\ [0-9]*x[0-9]*\ *";"* && $summary != *"visible 0" ]] ||
        fail "at scale $scale _NET_WM_ICON is not a visible icon: $summary"
    echo "scale $scale: fixed at $min; icon $summary"

    kill "$TAVENDRO_PID"
    wait "$TAVENDRO_PID" 2>/dev/null || true
    TAVENDRO_PID=
done
((failures == 0)) || exit 1
