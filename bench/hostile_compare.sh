#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The cases of bench/hostile.sh for a paste's or a drop's far end, run for two builds of the
# program (before and after a change), each in an X server or a sway of its own, RUNS times each.
# Prints one line a run: LABEL | CASE | hostile.sh's line. Every run is stopped after its time.
# Usage: bench/hostile_compare.sh DRIVER_DIR RUNS LABEL=PROGRAM...
set -euo pipefail
[[ $# -ge 3 ]] || { echo "usage: $0 DRIVER_DIR RUNS LABEL=PROGRAM..." >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
drivers=$1 runs=$2
shift 2

# SECONDS CASE: how long the far end misbehaves and the window is watched, and the case.
cases=(
    "10|drop never"
    "10|drop endless"
    "10|drop dies"
    "16|as=1610612736 owner 15"
    "31|as=1610612736 owner 30 943718400"
    "16|owner 15"
    "10|wayland endless"
    "10|wayland silent"
)
export QT_QPA_PLATFORM=xcb
for entry in "${cases[@]}"; do
    seconds=${entry%%|*} case=${entry#*|}
    for _ in $(seq "$runs"); do
        for build in "$@"; do
            label=${build%%=*} program=${build#*=}
            if [[ $case == wayland* ]]; then
                run=("$here/hostile.sh")
            else
                run=("$here/../scripts/harness/in_xvfb.sh" "$here/hostile.sh")
            fi
            line=$(timeout --kill-after=10 $((seconds + 120)) "${run[@]}" "$program" "$drivers" \
                1000 "$seconds" "$case" 2>&1 | tr '\n' ' ') || true
            echo "$label | $case | $line"
        done
    done
done
