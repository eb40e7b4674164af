#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One paste of a large text into a box of a freshly started window, as a user would do it: the
# text goes to the clipboard with xclip, a click puts the caret at the end of the box, Ctrl+V
# pastes (Shift+Insert in a colour box, where Ctrl keys do nothing). bench_ping pings the window
# every 50 ms throughout, as a window manager does; the time is marked once the key is sent, so
# the first ping after the mark waits behind the key.
# Usage: bench/paste.sh PROGRAM DRIVER_DIR BOX CHARACTERS AFTER_SECONDS   (BOX: message|red|blue)
# Needs DISPLAY (measure.sh's private Xvfb). Prints bench_ping's line, then the number of
# characters the box holds afterwards as box_chars=... and what it should hold as expected=...
set -euo pipefail
[[ $# -eq 5 ]] || { echo "usage: $0 PROGRAM DRIVER_DIR BOX CHARACTERS AFTER_SECONDS" >&2; exit 2; }
program=$1 drivers=$2 box=$3 characters=$4 after=$5

source "$(dirname "$0")/../scripts/harness/exittrap.sh"
source "$(dirname "$0")/../scripts/harness/window.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/tavendro-paste.XXXXXX")
pids=()
stop_at_exit pids
remove_at_exit "$work"

# Mixed text, as a file pasted by mistake would be: words, digits, punctuation, line breaks.
(yes 'Lorem ipsum 0123456789, dolor sit amet 42; consectetur 7 adipiscing elit.' || true) |
    head -c "$characters" >"$work/clip"

"$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
wait_for_window "$work/program.log" >&2
window=$TAVENDRO_WINDOW
xdotool windowfocus --sync "$window"

# Near the right end of each box, in window pixels at 96 dpi (the layout table's twips / 15), so
# the caret goes after the box's text.
case $box in
message) x=300 y=236 initial=22 paste=ctrl+v ;;
red) x=300 y=155 initial=1 paste=shift+Insert ;;
blue) x=300 y=197 initial=1 paste=shift+Insert ;;
*) echo "unknown box: $box" >&2; exit 2 ;;
esac
xdotool mousemove --window "$window" "$x" "$y" click 1

xclip -quiet -selection clipboard -i "$work/clip" >/dev/null 2>&1 &
pids+=("$!")
sleep 0.5
"$drivers/bench_ping" "$program_pid" "$window" "$after" >"$work/ping" &
ping_pid=$!
sleep 1
xdotool key "$paste"
kill -USR1 "$ping_pid"
wait "$ping_pid"
cat "$work/ping"

# What the box holds now, read back through a selection: the message box's whole text by
# Ctrl+A and Ctrl+C; a colour box's digits, one word, by a double click (no Ctrl keys there).
if [[ $box == message ]]; then
    expected=$((initial + characters))
    xdotool key ctrl+a ctrl+c
    selection=clipboard
else
    expected=$((initial + $(tr -cd 0-9 <"$work/clip" | wc -c)))
    xdotool mousemove --window "$window" "$x" "$y" click --repeat 2 1
    selection=primary
fi
sleep 0.5
held=$(timeout 120 xclip -o -selection "$selection" | wc -c) || held=0
echo "box_chars=$held expected=$expected"
