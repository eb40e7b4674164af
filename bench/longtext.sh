#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Long messages, as a user makes them: a text of many megabytes (10^6 bytes of mixed UTF-8:
# ASCII, accents, CJK, emoji, a tab, a line break) pasted through the real X clipboard into the
# message box, then
#   - twenty keys typed 30 ms apart at its end, the window pinged every 50 ms as a window
#     manager does: the longest wait for an answer, and the CPU the program spent;
#   - paste, Ctrl+A, Backspace, undo, redo, a second paste, Ctrl+A Ctrl+X, and the text read back
#     through the clipboard: the peak RSS over all of it, against twice the UTF-16 size of the
#     longest text held plus 200 MB;
#   - the same paste with a screen reader's listener registered on the accessibility bus: whether
#     the program still answers a question over the bus afterwards.
# Usage: bench/longtext.sh [--smoke] TAVENDRO DRIVER_DIR
# Prints rows of the benchmark table; the memory at each step goes to stderr.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/arguments.sh" "$@"
if $smoke; then
    burst_sizes=(100000) sequence_sizes=(100000) bus_size=100000
else
    burst_sizes=(10000000 100000000 300000000) sequence_sizes=(100000000 300000000)
    bus_size=300000000
fi

export QT_QPA_PLATFORM=xcb
# shellcheck source=../scripts/harness/xvfb.sh
source "$here/../scripts/harness/xvfb.sh"
# shellcheck source=../scripts/harness/atspi.sh
source "$here/../scripts/harness/atspi.sh"
work="$XVFB_DIR"
# No session bus until the bus case starts its own: the toolkit would otherwise launch one.
export DBUS_SESSION_BUS_ADDRESS=disabled:
rows=()
row() { rows+=("$(printf '| %s | %s | %s | %s | %s | %s |' "$@")"); }

# BYTES of mixed UTF-8, cut at a character: the file, and its UTF-16 size in MB on stderr.
make_text() {
    /usr/bin/python3 - "$1" "$work/clip" <<'PY'
import sys
size, path = int(sys.argv[1]), sys.argv[2]
unit = "Lorem ipsum 0123456789, déjà vu à la crème; 漢字かな交じり 😀🎉\tdolor sit amet.\n".encode()
data = (unit * (size // len(unit) + 1))[:size].decode("utf-8", "ignore")
open(path, "w", encoding="utf-8", newline="").write(data)
print(len(data.encode("utf-16-le")) / 1e6)
PY
}

status_kb() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }

# A fresh window with the caret at the end of the message box, the text on the clipboard.
start_window() {
    [[ -z $TAVENDRO_PID ]] || stop_tavendro
    start_tavendro "$tavendro"
    focus_tavendro
    xdotool mousemove --window "$TAVENDRO_WINDOW" 300 236 click 1
    serve_clipboard "$work/clip"
}

# Sends keys and returns once the program has handled them: a ping sent after them is answered
# only then (the window's events are handled in order), and a paste goes on until the memory
# settles.
key() {
    "$drivers/bench_ping" "$TAVENDRO_PID" "$TAVENDRO_WINDOW" 0 >/dev/null &
    local ping=$!
    sleep 0.2
    xdotool key "$@"
    kill -USR1 "$ping"
    wait "$ping"
    wait_for_settled_memory
}

burst() {
    local bytes=$1 line longest cpu
    make_text "$bytes" >/dev/null
    start_window
    key ctrl+v
    "$drivers/bench_ping" "$TAVENDRO_PID" "$TAVENDRO_WINDOW" 12 >"$work/ping" &
    local ping=$!
    sleep 1
    kill -USR1 "$ping"
    xdotool type --delay 30 abcdefghijklmnopqrst
    wait "$ping"
    line=$(<"$work/ping")
    longest=$(tr ' ' '\n' <<<"$line" | awk -F= '$1 == "longest_ms" || $1 == "after_max_ms" { m = ($2 > m) ? $2 : m } END { print m }')
    cpu=$(tr ' ' '\n' <<<"$line" | sed -n 's/^after_cpu_s=//p')
    row "long text: 20 keys 30 ms apart at the end of $((bytes / 1000000)) MB, longest wait (ms) / CPU (s)" \
        "$longest / $cpu" "" "" "<= 50" "$(awk -v a="$longest" 'BEGIN { print (a <= 50) ? "met" : "MISSED" }')"
}

sequence() {
    local bytes=$1 utf16 step hwm held
    utf16=$(make_text "$bytes")
    start_window
    for step in ctrl+v ctrl+a BackSpace ctrl+z ctrl+shift+z ctrl+v "ctrl+a ctrl+x"; do
        # shellcheck disable=SC2086
        key $step
        echo "$((bytes / 1000000)) MB, after $step: RSS $(($(status_kb "$TAVENDRO_PID" VmRSS) / 1000)) MB, peak $(($(status_kb "$TAVENDRO_PID" VmHWM) / 1000)) MB" >&2
    done
    local started=$EPOCHREALTIME
    held=$(timeout 300 xclip -o -selection clipboard | wc -c) || held=0
    local took
    took=$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
    hwm=$(($(status_kb "$TAVENDRO_PID" VmHWM) / 1000))
    echo "$((bytes / 1000000)) MB, after the read-back ($held bytes in $took s): peak $hwm MB" >&2
    local bound
    bound=$(awk -v u="$utf16" 'BEGIN { printf "%.0f", 2 * u + 200 }')
    row "long text: peak RSS over paste, Ctrl+A, Backspace, undo, redo, paste, cut, read-back, $((bytes / 1000000)) MB (MB)" \
        "$hwm" "$bound" "$(awk -v a="$hwm" -v b="$bound" 'BEGIN { printf "%.2fx", a / b }')" \
        "<= 2 x UTF-16 + 200" "$( ((hwm <= bound)) && echo met || echo MISSED)"
}

bus() {
    local bytes=$1 listened answer
    make_text "$bytes" >/dev/null
    start_atspi
    start_window
    /usr/bin/python3 "$here/longtext_atspi.py" listen 60 >"$work/listen" 2>&1 &
    local listener=$!
    sleep 2
    key ctrl+v
    answer=$(timeout 60 /usr/bin/python3 "$here/longtext_atspi.py" check "$TAVENDRO_PID" 2>&1 | tail -n1) || true
    kill "$listener" 2>/dev/null || true
    wait "$listener" 2>/dev/null || true
    local lost
    lost=$(grep -c 'Not connected to D-Bus server' "$XVFB_DIR/tavendro.log" 2>/dev/null || true)
    echo "bus, $((bytes / 1000000)) MB: $answer; 'Not connected' lines: ${lost:-0}" >&2
    row "long text: $((bytes / 1000000)) MB pasted with a reader listening, still on the bus" \
        "$answer" "" "" "answers" "$([[ $answer == characters=* ]] && echo met || echo MISSED)"
}


for size in "${burst_sizes[@]}"; do burst "$size"; done
for size in "${sequence_sizes[@]}"; do sequence "$size"; done
bus "$bus_size"
printf '%s\n' "${rows[@]}"
