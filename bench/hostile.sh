#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How long the window goes without answering a window manager's ping (bench_ping, every 50 ms)
# while the other end of a paste or a drop misbehaves or crowds in:
#   owner S [TOTAL]    Ctrl+V in the message box while another program owns the clipboard and
#                      sends parts of 1 MiB without end, or a text of TOTAL bytes in parts, for S
#                      seconds from the first at most (bench_hostile owner);
#   drop HOW           another program drags a text onto the box and lets it go, then never
#                      answers the conversion (never), sends parts of 1 MiB without end
#                      (endless) or dies after a few parts (dies), for SECONDS at most;
#   requestors N MODE  the box holds a text of CHARACTERS and is copied, then N programs ask for
#                      it at once and read it all (read) or take one part and stall (stall);
#   wayland HOW        on a headless sway, Ctrl+V while a program holds the clipboard through data
#                      control and writes without end (endless) or never writes (silent), for
#                      SECONDS; there is no ping there: strace times the main thread (see below).
# An owner or a drop case may start with as=BYTES: the program then runs under prlimit --as=BYTES.
# Owner, drop and wayland cases run one at a time, each with the program started afresh, and a
# key (k) is typed half a second after the paste or the drop.
# Usage: bench/hostile.sh PROGRAM DRIVER_DIR CHARACTERS SECONDS CASE...
# Needs DISPLAY (measure.sh's private Xvfb) but for wayland. Prints bench_ping's line, then what
# the far end did, then for owner and drop cases: whether the program still runs (alive), its
# peak memory seen while it ran and before the paste (peak_mb, idle_mb: VmHWM), and what the box
# holds afterwards as Ctrl+A Ctrl+C copies it (box_bytes; box_end, its last 24 bytes, any but a
# letter or a digit as _).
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

limit=()
if [[ $1 == as=* ]]; then
    read -r size rest <<<"$1"
    limit=(prlimit "--as=${size#as=}")
    set -- "$rest"
fi

hwm() { awk '$1 == "VmHWM:" { printf "%.1f", $2 / 1024 }' "/proc/$1/status" 2>/dev/null || true; }

# watch_peak PID: the peak memory of PID, kept in $work/peak while it runs, for a minute and its
# SECONDS at most: it is gone from /proc once the program ends, as when it aborts.
watch_peak() {
    (
        for _ in $(seq $(((seconds + 60) * 10))); do
            now=$(hwm "$1")
            [[ -n $now ]] || break
            echo "$now" >"$work/peak.next" && mv "$work/peak.next" "$work/peak"
            sleep 0.1
        done
    ) &
    pids+=("$!")
}

# The Wayland cases. The main thread's poll, ppoll and read calls are traced (strace -T) from
# just before Ctrl+V: one_fd_ms is the longest single wait on one descriptor (a blocking read's,
# as the toolkit's read of the offer's pipe), busy_ms the longest time from the return of one of
# the event loop's waits (on several descriptors, or on one without a time limit) to the start of
# the next, in which the thread does the work it was woken for.
if [[ $1 == wayland* ]]; then
    read -r _ how <<<"$1"
    source "$(dirname "$0")/../scripts/harness/sway.sh"
    export QT_QPA_PLATFORM=wayland
    sway_socket=
    for _ in $(seq 100); do
        sway_socket=$(compgen -G "$SWAY_DIR/sway-runtime/sway-ipc.*.sock" | head -n1) || true
        [[ -n $sway_socket ]] && break
        sleep 0.05
    done
    [[ -n $sway_socket ]] || { echo "sway has no IPC socket" >&2; exit 1; }
    "$program" >"$work/program.log" 2>&1 &
    TAVENDRO_PID=$!
    for _ in $(seq 100); do
        swaymsg -s "$sway_socket" -t get_tree 2>/dev/null | grep -q "\"pid\": $TAVENDRO_PID," &&
            break
        sleep 0.1
    done
    swaymsg -s "$sway_socket" -t get_tree | grep -q "\"pid\": $TAVENDRO_PID," ||
        { echo "the window did not appear" >&2; cat "$work/program.log" >&2; exit 1; }
    sleep 1
    watch_peak "$TAVENDRO_PID"
    idle=$(hwm "$TAVENDRO_PID")
    head -c $((1024 * 1024)) /dev/zero | tr '\0' 'x' >"$work/text"
    "$drivers/bench_wayland_source" clipboard "$how" "@$work/text" \
        'text/plain;charset=utf-8' text/plain >"$work/far" 2>&1 &
    source_pid=$!
    pids+=("$source_pid")
    for _ in $(seq 100); do
        grep -q ready "$work/far" && break
        sleep 0.05
    done
    strace -tt -T -e trace=poll,ppoll,read -o "$work/trace" -p "$TAVENDRO_PID" 2>"$work/strace.log" &
    strace_pid=$!
    pids+=("$strace_pid")
    # wtype's keyboard is new to the program, which takes a moment to hear of it: its keys wait
    # for it. The first of the Tab chain's stops has the focus, the box is the seventh.
    wtype -s 1000 -k Tab -k Tab -k Tab -k Tab -k Tab -k Tab -k End -s 300 -M ctrl v -m ctrl
    sleep "$seconds"
    kill "$strace_pid"
    wait "$strace_pid" 2>/dev/null || true
    alive=$(kill -0 "$TAVENDRO_PID" 2>/dev/null && echo yes || echo no)
    kill "$source_pid" 2>/dev/null || true
    wait "$source_pid" 2>/dev/null || true
    # strace -tt -T: "HH:MM:SS.micro call(args) = result <seconds>"; a call still under way when
    # strace leaves has no <seconds>, and lasted to the end of the trace. The event loop waits in
    # GLib's poll (as Debian's Qt has it), on one descriptor or several; the toolkit's blocking
    # read of the offer's pipe in ppoll on the pipe alone.
    awk '
        function at(clock,  f) { split(clock, f, ":"); return (f[1] * 60 + f[2]) * 60 + f[3] }
        function took(line) {
            return match(line, /<[0-9.]+>$/) ? substr(line, RSTART + 1, RLENGTH - 2) : -1
        }
        function longest(a, b) { return a > b ? a : b }
        {
            start = at($1)
            if (first == "") first = start
            spent = took($0)
            last = longest(last, spent < 0 ? start : start + spent)
        }
        # The descriptors asked for, before the result names the ready ones.
        $2 ~ /^ppoll\(/ { split($0, call, /\) = /); fds = gsub(/\{fd=/, "&", call[1]) }
        $2 ~ /^poll\(/ || ($2 ~ /^ppoll\(/ && fds > 1) {
            if (woken != "") busy = longest(busy, start - woken)
            woken = spent < 0 ? "" : start + spent
            loops++
            next
        }
        $2 ~ /^ppoll\(/ {
            if (spent < 0) open_one = start
            else one = longest(one, spent)
            ones++
            next
        }
        $2 ~ /^read\(/ { reads++ }
        END {
            if (woken != "") busy = longest(busy, last - woken)
            if (open_one != "") one = longest(one, last - open_one)
            printf "one_fd_ms=%.1f busy_ms=%.1f loop_waits=%d one_fd_waits=%d reads=%d traced_s=%.1f\n",
                one * 1000, busy * 1000, loops, ones, reads, last - first
        }' "$work/trace" >"$work/times"
    echo "$(cat "$work/times") alive=$alive peak_mb=$(cat "$work/peak" 2>/dev/null || echo -) idle_mb=$idle $(tr '\n' ' ' <"$work/far" | sed 's/ *$//' | tr ' ' '_')"
    exit 0
fi

"${limit[@]}" "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
wait_for_window "$work/program.log" >&2
window=$TAVENDRO_WINDOW
xdotool windowfocus --sync "$window"
# Near the right end of the message box (window pixels at 96 dpi), so the caret goes after its text.
box_x=300 box_y=236
xdotool mousemove --window "$window" "$box_x" "$box_y" click 1

# ping CASE COMMAND...: bench_ping's line while COMMAND runs, from the mark on.
ping() {
    "$drivers/bench_ping" "$program_pid" "$window" "$seconds" >"$work/ping" &
    local ping_pid=$!
    sleep 1
    kill -USR1 "$ping_pid"
    "$@" >"$work/far" 2>&1 || true
    wait "$ping_pid" || true
    echo "$(cat "$work/ping") $(tr '\n' ' ' <"$work/far")"
}

# then_key COMMAND...: COMMAND, with k typed half a second after it starts.
then_key() {
    "$@" &
    local command_pid=$!
    sleep 0.5
    xdotool type k
    wait "$command_pid"
}

# What the box holds, as Ctrl+A Ctrl+C copies it, once the far end is gone: nothing when the box
# is empty and nobody owns the clipboard.
box() {
    local bytes=0 end=-
    if kill -0 "$program_pid" 2>/dev/null; then
        xdotool key ctrl+a ctrl+c
        sleep 0.5
        timeout 60 xclip -o -selection clipboard >"$work/box" 2>/dev/null || : >"$work/box"
        bytes=$(wc -c <"$work/box")
        ((bytes == 0)) || end=$(tail -c 24 "$work/box" | tr -c "A-Za-z0-9" "_")
    fi
    echo "box_bytes=$bytes box_end=$end"
}

# outcome: whether the program still runs, its peak memory, the box's text.
outcome() {
    local alive=no
    kill -0 "$program_pid" 2>/dev/null && alive=yes
    echo "alive=$alive peak_mb=$(cat "$work/peak" 2>/dev/null || echo -) idle_mb=$idle $(box)"
}

if [[ $1 == owner* || $1 == drop* ]]; then
    sleep 1
    idle=$(hwm "$program_pid")
    watch_peak "$program_pid"
fi

if [[ $1 == owner* ]]; then
    read -r _ sending total <<<"$1"
    "$drivers/bench_hostile" owner $((1024 * 1024)) "$sending" ${total:+"$total"} >"$work/owner" &
    owner_pid=$!
    pids+=("$owner_pid")
    sleep 0.5
    line=$(ping then_key xdotool key ctrl+v)
    wait "$owner_pid" || true
    echo "$line $(outcome)"
    cat "$work/owner"
    exit 0
fi

if [[ $1 == drop* ]]; then
    read -r _ how <<<"$1"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    echo "$(ping then_key "$drivers/bench_hostile" drag "$window" $((X + box_x)) $((Y + box_y)) \
        "$how" $((1024 * 1024)) "$seconds") $(outcome)"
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
