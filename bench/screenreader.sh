#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a screen reader costs each key: Qt's accessibility bridge hands every key to the readers
# that listen for keys and holds it until they answer, 100 ms at most (QSpiApplicationAdaptor).
# Letters are pressed through XTEST into the message box and each counts as handled when its
# change arrives over AT-SPI (tests/a11y/key_delay.py), with
#   - no reader listening for keys;
#   - Orca running (where it is installed), speaking to a file;
#   - a reader that has stopped answering: one that registered for keys and never answers
#     (key_delay.py stall), keys 300 ms apart and then 50 ms apart, each from a fresh start of it.
# Usage: bench/screenreader.sh [--smoke] TAVENDRO DRIVER_DIR
# Prints rows of the benchmark table; each key's delay goes to stderr.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/arguments.sh" "$@"
keys=20
$smoke && keys=3

export QT_QPA_PLATFORM=xcb
# shellcheck source=../scripts/harness/xvfb.sh
source "$here/../scripts/harness/xvfb.sh"
# shellcheck source=../scripts/harness/atspi.sh
source "$here/../scripts/harness/atspi.sh"
# shellcheck source=../scripts/harness/orca.sh
source "$here/../scripts/harness/orca.sh"
stop_at_exit READER_PID
delay=$here/../tests/a11y/key_delay.py

rows=()
row() { rows+=("$(printf '| %s | %s | %s | %s | %s | %s |' "$@")"); }

# measure WHAT COUNT GAP: the keys' delays as a row (median / longest, ms).
measure() {
    local out
    out=$(/usr/bin/python3 "$delay" "$TAVENDRO_PID" "$2" --gap "$3")
    echo "$1: $(head -n1 <<<"$out")" >&2
    local median longest
    median=$(sed -n 's/.*median_ms=\([0-9.]*\).*/\1/p' <<<"$out")
    longest=$(sed -n 's/.*max_ms=\([0-9.]*\).*/\1/p' <<<"$out")
    row "screen reader: $1, $2 keys $(awk -v g="$3" 'BEGIN { print g * 1000 }') ms apart, delay a key, median / longest (ms)" \
        "$median / $longest" "" "" "" ""
}

start_program() {
    start_tavendro "$tavendro"
    focus_tavendro
    local _
    for _ in $(seq 10); do
        [[ $(atspi focused) == "text: Message" ]] && return 0
        xdotool key Tab
        sleep 0.2
    done
    echo "Tab did not reach the message box"
    exit 1
}

start_atspi
start_program
measure "no reader listening" "$keys" 0.3

READER_PID=
for gap in 0.3 0.05; do
    /usr/bin/python3 "$delay" stall >"$XVFB_DIR/stall" 2>&1 &
    READER_PID=$!
    for _ in $(seq 100); do
        grep -q stalling "$XVFB_DIR/stall" && break
        sleep 0.05
    done
    measure "a reader that has stopped answering" "$keys" "$gap"
    harness_stop "$READER_PID" || true
    READER_PID=
done
stop_tavendro

if [[ -n $(orca_missing) ]]; then
    echo "skipped: the row with Orca ($(orca_missing) is not installed)" >&2
elif start_orca "$XVFB_DIR/orca" >&2; then
    start_program
    measure "Orca" "$keys" 0.3
fi
printf '%s\n' "${rows[@]}"
