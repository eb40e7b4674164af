#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What each frame of the animation damages and commits on Wayland, read from the client's own
# protocol log on a headless weston: no more than what changed. A tick that only recolours the
# banner damages at most the banner; one that moves it, the banner's old and new places; one that
# gives the panel a new colour, the panel. Every commit is counted, after the window's first frames.
# Usage: frame_damage.sh DRIVER DAMAGE_AWK   (DRIVER: tests/wayland/damage_driver.cpp)
source "$(dirname "$0")/../../scripts/harness/weston.sh"
driver=$1 damage=$2
export QT_QPA_PLATFORM=wayland

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Each case: the driver's mode, what a tick changes, and the bound of a commit's damaged area.
cases=(
    "colour|only the banner's colour|banner_w * banner_h"
    "alternate|the banner's colour and place|(banner_w + step) * banner_h"
    "auto|the panel's colour and the banner's place|panel_w * panel_h"
)
for case in "${cases[@]}"; do
    IFS='|' read -r mode what bound <<<"$case"
    log=$WESTON_DIR/$mode.log
    WAYLAND_DEBUG=client "$driver" "$mode" >"$WESTON_DIR/$mode.out" 2>"$log" &
    TAVENDRO_PID=$!
    sleep 2
    harness_stop "$TAVENDRO_PID" || true
    TAVENDRO_PID=
    sizes=$(head -n1 "$WESTON_DIR/$mode.out")
    if [[ ! $sizes =~ ^banner=([0-9]+)x([0-9]+)\ panel=([0-9]+)x([0-9]+)\ step=([0-9]+)$ ]]; then
        fail "$mode: the driver did not tell its sizes: '$sizes'"
        tail -n 20 "$log"
        continue
    fi
    most=$(awk -v banner_w="${BASH_REMATCH[1]}" -v banner_h="${BASH_REMATCH[2]}" \
        -v panel_w="${BASH_REMATCH[3]}" -v panel_h="${BASH_REMATCH[4]}" \
        -v step="${BASH_REMATCH[5]}" "BEGIN { print $bound }")
    # The first frames draw the whole window and its decorations: skipped.
    areas=$(awk -v skip_ms=700 -v each=1 -f "$damage" "$log")
    commits=$(grep -c . <<<"$areas" || true)
    largest=$(sort -n <<<"$areas" | tail -n1)
    # About 75 ticks in the 1.3 s read: far fewer would mean the frames were not committed.
    ((commits >= 30)) || fail "$mode: $commits commits with damage in 1.3 s, fewer than 30"
    ((${largest:-0} <= most)) ||
        fail "$mode: a commit damaged $largest px where a tick changes $what ($most px at most):" \
            "$(awk -v m="$most" '$1 > m' <<<"$areas" | sort -n | uniq -c | tr '\n' ' ')"
    echo "$mode: $commits commits, the largest damaging $largest px of at most $most ($what)"
done
exit $((failures > 0))
