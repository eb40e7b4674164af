#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window at fractional scales on a wlroots desktop (sway) and on KDE Plasma (KWin), headless,
# as a user with a scaled screen sees it:
#   scale.sh sway|kwin PROGRAM PRINT_LAYOUT QT_VERSION
# Each row starts the compositor at a scale, or changes the scale while the window shows (sway,
# through its IPC), and checks that the
# window keeps its client area in logical pixels and draws at the screen's scale, not at 1x
# stretched (blurry): a buffer of the fractional size under wp_fractional_scale_v1 (Qt 6.5 and
# later, on a compositor that offers it), of the next whole scale otherwise, which sway shrinks.
# Exits 77 (skipped) without the desktop.
set -euo pipefail
desktop=$1 program=$2 print_layout=$3 qt_version=$4
here=$(cd "$(dirname "$0")" && pwd)
read -r width height < <("$print_layout" size | tr x ' ')

rows=(
    # start | then | what
    "1.25 | -   | a screen at 1.25"
    "1.5  | -   | a screen at 1.5"
)
case $desktop in
sway)
    command -v sway >/dev/null && command -v swaymsg >/dev/null ||
        { echo "SKIP: no sway here: no wlroots desktop to run"; exit 77; }
    rows+=("1    | 1.5 | the screen's scale changed to 1.5 while the window shows")
    ;;
kwin)
    command -v kwin_wayland >/dev/null || { echo "SKIP: no kwin_wayland here: no KDE Plasma to run"; exit 77; }
    ;;
*)
    echo "usage: $0 sway|kwin PROGRAM PRINT_LAYOUT QT_VERSION" >&2
    exit 2
    ;;
esac
trim() { sed 's/^ *//; s/ *$//' <<<"$1"; }
failures=0 skipped=0
for row in "${rows[@]}"; do
    IFS='|' read -r start then what <<<"$row"
    start=$(trim "$start") then=$(trim "$then") what=$(trim "$what")
    # Each row in a sway of its own, ended with it.
    set +e
    (
        if [[ $desktop == sway ]]; then
            SWAY_OUTPUT="scale $start"
            source "$here/../../scripts/harness/sway.sh"
            dir=$SWAY_DIR
        else
            KWIN_SCALE=$start KWIN_SESSION=yes
            source "$here/../../scripts/harness/kwin.sh"
            dir=$KWIN_DIR
        fi
        log=$dir/tavendro.log
        QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$program" >"$log" 2>&1 &
        TAVENDRO_PID=$!
        for _ in $(seq 100); do
            grep -q 'wl_surface[@#][0-9]*\.attach(wl_buffer' "$log" 2>/dev/null && break
            sleep 0.1
        done
        scale=$start
        if [[ $then != - ]]; then
            sleep 0.5
            swaymsg output HEADLESS-1 scale "$then" >/dev/null
            scale=$then
        fi
        sleep 1
        # The buffer last attached, and the scale it was drawn at.
        buffer=$(grep -o 'create_buffer(new id wl_buffer[@#][0-9]*, 0, [0-9]*, [0-9]*' "$log" |
            tail -n1 | grep -o '[0-9]*, [0-9]*$' | tr -d ' ' | tr , x)
        fractional=no
        grep -q 'wp_fractional_scale_v1[@#][0-9]*\.preferred_scale' "$log" && fractional=yes
        # The scale the compositor asks the window for: in 120ths under the fractional scale
        # protocol, whole otherwise. A compositor that does not ask for the row's scale was not
        # given a scaled screen: the row cannot be tried on it.
        if [[ $fractional == yes ]]; then
            asked=$(grep -o 'preferred_scale([0-9]*)' "$log" | tail -n1 | tr -dc 0-9)
            asked=$(awk -v a="$asked" 'BEGIN { printf "%g", a / 120 }')
        else
            asked=$(grep -o 'wl_output[@#][0-9]*\.scale([0-9]*)' "$log" | tail -n1 | grep -o '([0-9]*' | tr -d '(')
        fi
        whole=$(awk -v s="$scale" 'BEGIN { n = int(s); if (n < s) n++; print n }')
        if [[ $asked != "$scale" && $asked != "$whole" ]]; then
            echo "SKIP: $what: $desktop asks for the scale ${asked:-none}, not $scale: its headless screen" \
                "was not scaled (KWin 6's --scale makes a larger screen at scale 1)"
            exit 77
        fi
        if [[ $fractional == yes ]]; then
            expected=$(awk -v w="$width" -v h="$height" -v s="$scale" \
                'BEGIN { printf "%dx%d", int(w * s + 0.5), int(h * s + 0.5) }')
        else
            expected=$(awk -v w="$width" -v h="$height" -v s="$scale" \
                'BEGIN { n = int(s); if (n < s) n++; printf "%dx%d", w * n, h * n }')
        fi
        # The client area in the screen's logical pixels, and the window's place on the screen.
        if [[ $desktop == sway ]]; then
            read -r logical output < <(swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
def walk(node, output=None):
    if node.get("type") == "output": output = node["rect"]
    if node.get("pid") is not None: yield node, output
    for child in node.get("nodes", []) + node.get("floating_nodes", []): yield from walk(child, output)
node, output = next(walk(json.load(sys.stdin)))
g, r = node["geometry"], node["rect"]
print("%dx%d" % (g["width"], g["height"]), "%d,%d,%d,%d/%dx%d" % (r["x"], r["y"], r["width"], r["height"], output["width"], output["height"]))')
        else
            logical=$(grep -o 'set_window_geometry([0-9]*, [0-9]*, [0-9]*, [0-9]*' "$log" | tail -n1 |
                grep -o '[0-9]*, [0-9]*$' | tr -d ' ' | tr , x)
            output=$(/usr/bin/python3 "$here/kwin.py" windows "$dir/kwin.log" | head -n1 |
                /usr/bin/python3 -c '
import json, sys
w = json.loads(sys.stdin.read() or "{}")
print("%d,%d,%d,%d/%dx%d" % (*w["frame"], *w["screen"]))')
        fi
        echo "$what: drawn at $buffer (fractional scale protocol: $fractional), client area $logical, window and screen $output"
        ok=yes
        [[ $logical == "${width}x$height" ]] || { echo "FAIL: the client area is $logical at $scale"; ok=; }
        IFS=',/x' read -r x y w h sw sh <<<"$output"
        if ! ((x >= 0 && y >= 0 && x + w <= sw && y + h <= sh)); then
            # A Wayland client cannot place its window: where it stays when the screen shrinks
            # under it is the compositor's choice.
            if [[ $then != - ]]; then
                echo "NOTE: sway leaves the window where it was placed before the change, $((x + w - sw > y + h - sh ? x + w - sw : y + h - sh)) px off the smaller screen"
            else
                echo "FAIL: the window is not inside the screen"
                ok=
            fi
        fi
        if [[ $buffer != "$expected" ]]; then
            if [[ $then != - ]] && [[ $(printf '%s\n' "$qt_version" 6.5 | sort -V | head -n1) != 6.5 ]]; then
                echo "SKIP: Qt $qt_version draws on at ${buffer} after the change, not $expected: it takes a" \
                    "screen's new scale only when a window enters a screen (a stock Qt window does the same);" \
                    "Qt 6.5 and later redraw at once (a limit of Qt 6.4)"
            else
                echo "FAIL: drawn at $buffer at $scale, not $expected"
                ok=
            fi
        fi
        [[ -n $ok ]]
    )
    status=$?
    set -e
    if ((status == 77)); then
        skipped=$((skipped + 1))
    elif ((status != 0)); then
        failures=$((failures + 1))
    fi
done
((failures == 0)) || exit 1
((skipped < ${#rows[@]})) || exit 77
echo "the client area holds at every scale, drawn at the screen's scale where this Qt can"
