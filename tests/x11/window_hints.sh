#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the real window tells an X window manager, at each scale: a size fixed to its client area
# (minimum and maximum size hints equal to it, so it cannot be resized or maximized) and an icon
# for taskbars (_NET_WM_ICON, with visible pixels): the icon theme's when one has it, else its own.
# The client area is the layout table's (print_layout size), in device pixels at each scale.
#   window_hints.sh PROGRAM PRINT_LAYOUT
source "$(dirname "$0")/../../scripts/harness/xvfb.sh"

IFS=x read -r width height < <("$2" size)

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Data directories with no icons, and with a theme whose icon for the program is plain red.
mkdir -p "$XVFB_DIR/bare" "$XVFB_DIR/themed/icons/hicolor/scalable/apps"
printf '%s\n' '[Icon Theme]' 'Name=Hicolor' 'Directories=scalable/apps' '' '[scalable/apps]' \
    'Size=64' 'MinSize=8' 'MaxSize=512' 'Type=Scalable' >"$XVFB_DIR/themed/icons/hicolor/index.theme"
echo '<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="16" height="16" fill="#ff0000"/></svg>' \
    >"$XVFB_DIR/themed/icons/hicolor/scalable/apps/io.github.tavendro.Tavendro.svg"
red=$((0xffff0000))

# scale, data directories
cases=("1 bare" "2 bare" "1 themed")
for case in "${cases[@]}"; do
    read -r scale data <<<"$case"
    size=$((width * scale))x$((height * scale))
    # The user's own data folder is left out too: one the program was installed into
    # (~/.local) would bring its icon.
    QT_SCALE_FACTOR=$scale XDG_DATA_HOME=$XVFB_DIR/$data XDG_DATA_DIRS=$XVFB_DIR/$data \
        start_tavendro "$1"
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
        { remaining--; if (int($1 / 16777216) > 0) visible++; if ($1 != red) other++ }
        END { print (remaining == 0 && width == "" ? "" : "truncated ") "sizes" sizes "; visible " visible + 0 \
            "; " (other ? "not plain red" : "plain red") }' red="$red")
    [[ $summary == sizes\ [0-9]*x[0-9]*\ *";"* && $summary != *"visible 0;"* ]] ||
        fail "at scale $scale _NET_WM_ICON is not a visible icon: $summary"
    if [[ $data == themed ]]; then
        [[ $summary == *"; plain red" ]] || fail "the icon theme's icon is not used: $summary"
    else
        [[ $summary == *"; not plain red" ]] || fail "the built-in icon is not used: $summary"
    fi
    echo "scale $scale, $data: fixed at $min; icon $summary"

    stop_tavendro
done
((failures == 0)) || exit 1
