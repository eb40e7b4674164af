#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How long the window goes without answering a window manager's ping (bench_ping, every 50 ms)
# while the other end of a paste misbehaves or crowds in:
#   owner S            Ctrl+V in the message box while another program owns the clipboard and
#                      sends parts of 1 MiB without end, for S seconds from the first (bench_hostile owner);
#   requestors N MODE  the box holds a text of CHARACTERS and is copied, then N programs ask for
#                      it at once and read it all (read) or take one part and stall (stall).
# Usage: bench/hostile.sh PROGRAM DRIVER_DIR CHARACTERS SECONDS CASE...
# Needs DISPLAY (measure.sh's private Xvfb). Prints bench_ping's line, then what the far end did.
set -euo pipefail
[[ $# -ge 5 ]] || { echo "usage: $0 PROGRAM DRIVER_DIR CHARACTERS SECONDS CASE..." >&2; exit 2; }
program=$1 drivers=$2 characters=$3 seconds=$4
shift 4

source "$(dirname "$0")/../scripts/harness/exittrap.sh"
source "$(dirname "$0")/../scripts/harness/window.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/tavendro-hostile.XXXXXX")
pids=()
stop_at_exit pids
remove_at_exit "$work"

"$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
wait_for_window "$work/program.log" >&2
window=$TAVENDRO_WINDOW
xdotool windowfocus --sync "$window"
# Near the right end of the message box (window pixels at 96 dpi), so the caret goes after its text.
xdotool mousemove --window "$window" 300 236 click 1

# ping CASE COMMAND...: bench_ping's line while COMMAND runs, from the mark on.
ping() {
    "$drivers/bench_ping" "$program_pid" "$window" "$seconds" >"$work/ping" &
    local ping_pid=$!
    sleep 1
    kill -USR1 "$ping_pid"
    "$@" >"$work/far" 2>&1 || true
    wait "$ping_pid"
    echo "$(cat "$work/ping") $(tr '\n' ' ' <"$work/far")"
}

if [[ $1 == owner* ]]; then
    read -r _ sending <<<"$1"
    "$drivers/bench_hostile" owner $((1024 * 1024)) "$sending" >"$work/owner" &
    pids+=("$!")
    sleep 0.5
    ping xdotool key ctrl+v
    wait "${pids[-1]}" || true
    echo "$(cat "$work/owner")"
    exit 0
fi

# The box's text, CHARACTERS of it, pasted once and copied: this program then owns the clipboard.
(yes 'Lorem ipsum 0123456789, dolor sit amet 42; consectetur 7 adipiscing elit.' || true) |
    head -c "$characters" >"$work/clip"
xclip -quiet -selection clipboard -i "$work/clip" >/dev/null 2>&1 &
pids+=("$!")
sleep 0.5
xdotool key ctrl+a ctrl+v
expected=$((characters))
for _ in $(seq 120); do
    sleep 0.5
    xdotool key ctrl+a ctrl+c
    held=$(timeout 60 xclip -o -selection clipboard 2>/dev/null | wc -c) || held=0
    [[ $held -eq $expected ]] && break
done
[[ $held -eq $expected ]] || { echo "the box holds $held characters, not $expected" >&2; exit 1; }
for case in "$@"; do
    read -r count mode <<<"$case"
    echo "case=$count-$mode $(ping "$drivers/bench_hostile" requestors "$count" "$mode" "$((seconds - 1))")"
done
