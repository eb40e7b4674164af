#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Tavendro beside its peers, the same window and animation in Tk, GTK 3 and plain Qt Widgets:
# each program in turn, interleaved run by run, in an X server of its own, with Alternate and
# Auto Change. Then Tavendro on a headless Wayland compositor against the same on X11. Prints
# two tables of medians, each figure with its ratio to Tavendro's.
# Usage: bench/peers.sh [--smoke] TAVENDRO DRIVER_DIR
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/arguments.sh" "$@"
harness="$here/../scripts/harness"
title="Tavendro, version 1.0"

if $smoke; then
    runs=1 warmup=0.5 cpu_seconds=1 frame_seconds=1
else
    runs=5 warmup=1 cpu_seconds=10 frame_seconds=3
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/tavendro-peers.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Tavendro starts with no direction chosen and Auto Change off: click Alternate, then Auto Change,
# as a user would (the peers start in that state).
tavendro_setup='xdotool mousemove --window $WINDOW 40 195 click 1 mousemove --window $WINDOW 140 198 click 1'

# TAVENDRO_BEFORE, when set, names an earlier build of the program to run beside it, as a peer.
programs=(tavendro)
declare -A names=(
    [tavendro]="Tavendro"
    [before]="Tavendro before (TAVENDRO_BEFORE)"
    [screenreader]="Tavendro, AT-SPI bus up and a screen reader on"
    [tk]="Tk 8.6 (wish, after loop)"
    [qt]="plain Qt Widgets (QLabel, palettes, QTimer)"
    [gtk]="GTK 3 (frame clock, CSS a frame)"
)
if command -v wish >/dev/null; then
    programs+=(tk)
else
    echo "skipped: the Tk peer (no wish; scripts/deps.sh bench installs tk)" >&2
fi
programs+=(qt)
[[ -n ${TAVENDRO_BEFORE:-} ]] && programs+=(before)
# What accessibility costs when a screen reader is on: the AT-SPI bus up, Qt's bridge publishing.
if [[ -x /usr/libexec/at-spi-bus-launcher ]]; then
    programs+=(screenreader)
else
    echo "skipped: Tavendro with a screen reader on (no at-spi2-core)" >&2
fi
if [[ -x $drivers/bench_peer_gtk ]]; then
    programs+=(gtk)
else
    echo "skipped: the GTK 3 peer (not built: no GTK 3 headers; scripts/deps.sh bench installs them)" >&2
fi

# shellcheck source=../scripts/harness/sessionbus.sh
source "$harness/sessionbus.sh"

command_of() {
    case $1 in
    tavendro | screenreader) echo "$tavendro" ;;
    before) realpath "$TAVENDRO_BEFORE" ;;
    tk) echo "wish $here/peers/tk.tcl" ;;
    qt) echo "$drivers/bench_peer_qt" ;;
    gtk) echo "$drivers/bench_peer_gtk" ;;
    esac
}

# watch NAME: one run of the program in a fresh X server; appends its figures to files NAME.KEY.
watch() {
    local setup="" line
    [[ $1 == tavendro || $1 == before || $1 == screenreader ]] && setup=$tavendro_setup
    # shellcheck disable=SC2046 # the command's words
    line=$(
        export QT_QPA_PLATFORM=xcb
        source "$harness/xvfb.sh"
        if [[ $1 == screenreader ]]; then
            source "$harness/atspi.sh"
            start_atspi >&2
        else
            start_session_bus "$XVFB_DIR" >&2
            HELPER_PIDS+=("$BUS_PID")
        fi
        "$drivers/bench_watch" "$XVFB_PID" "$title" "$warmup" "$cpu_seconds" "$frame_seconds" \
            "$setup" $(command_of "$1")
    )
    local pair
    for pair in $line; do
        echo "${pair#*=}" >>"$work/$1.${pair%%=*}"
    done
    awk -v a="$(tail -n1 "$work/$1.cpu_s")" -v b="$(tail -n1 "$work/$1.server_s")" \
        'BEGIN { print a + b }' >>"$work/$1.total_s"
}

# wayland_watch [bare]: Tavendro on a fresh headless weston. The first frame shown is its first commit
# of a buffer, from the client's own protocol log (whose stamps are milliseconds of the real-time
# clock); memory a settling time later, and whether any GL library is mapped.
# "bare" measures, for what it would save only, the window without Qt's own title bar: on a
# compositor that leaves decorations to the client (weston, GNOME), Qt 6.4 draws one only when its
# EGL buffer integration is loaded, which loads the GL stack.
wayland_watch() {
    local stem=wayland${1:+.$1}
    (
        source "$harness/weston.sh"
        local log=$WESTON_DIR/protocol.log start
        [[ -n ${1:-} ]] && export QT_WAYLAND_DISABLE_WINDOWDECORATION=1
        start_session_bus "$WESTON_DIR"
        # The harness's exit trap stops the bus too, then the program and the compositor.
        stop_at_exit BUS_PID
        start=$(date +%s%6N)
        WAYLAND_DEBUG=client "$tavendro" 2>"$log" &
        TAVENDRO_PID=$!
        for _ in $(seq 1000); do
            first_commit "$log" "$start" >/dev/null && break
            sleep 0.01
        done
        sleep "$warmup"
        first_commit "$log" "$start" >>"$work/$stem.shown_ms"
        awk '/^VmRSS/ { print $2 }' /proc/$TAVENDRO_PID/status >>"$work/$stem.rss_kb"
        awk '/^Private_Dirty/ { print $2 }' /proc/$TAVENDRO_PID/smaps_rollup >>"$work/$stem.dirty_kb"
        grep -cE 'libEGL_mesa|libLLVM|_dri\.so|libGLESv2|libgbm' /proc/$TAVENDRO_PID/maps \
            >>"$work/$stem.gl_maps" || true
    )
}

# first_commit LOG START_US: ms from START_US to the first commit of a surface after a buffer
# was attached to it; fails when there is none yet. The log stamps each message with the real-time
# clock: libwayland 1.21 and 1.23 (Debian 12, 13) its microseconds, cut to 32 bits, printed as
# milliseconds ("[ 274764.243]"); 1.26 (Debian testing) the time of day in UTC to the microsecond
# ("[04:29:01.786373]"). Objects are interface@id in 1.21, interface#id from 1.23 on.
first_commit() {
    awk -v start="$2" '
        { surface = $0; sub(/^.*-> wl_surface[@#]/, "", surface); sub(/\..*$/, "", surface) }
        /-> wl_surface[@#][0-9]+\.attach\(wl_buffer[@#]/ { attached[surface] = 1 }
        /-> wl_surface[@#][0-9]+\.commit\(\)/ && attached[surface] {
            stamp = $0; sub(/^\[ */, "", stamp); sub(/\].*$/, "", stamp)
            if (split(stamp, clock, ":") == 3) {
                stamp = ((clock[1] * 60 + clock[2]) * 60 + clock[3]) * 1000
                wrap = 86400000
            } else {
                wrap = 4294967.296
            }
            shown = stamp - (start % (wrap * 1000)) / 1000
            if (shown < 0) shown += wrap
            printf "%.2f\n", shown; found = 1; exit
        }
        END { exit !found }' "$1"
}

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# cell NAME KEY SCALE DIGITS: the median, scaled, with its ratio to Tavendro's.
cell() {
    local value base
    value=$(median "$work/$1.$2") base=$(median "$work/tavendro.$2")
    awk -v v="$value" -v b="$base" -v f="$3" -v d="$4" \
        'BEGIN { printf "%.*f (%.2f)", d, v * f, (b == 0) ? 0 : v / b }'
}

# Each run starts one program further along the list, so that none always goes first.
for run in $(seq 0 $((runs - 1))); do
    for index in "${!programs[@]}"; do
        watch "${programs[(index + run) % ${#programs[@]}]}"
    done
    if command -v weston >/dev/null; then
        wayland_watch
        wayland_watch bare
    fi
done

echo
echo "Peers: $runs runs of each in turn, each in a fresh Xvfb, medians; ( ) ratio to Tavendro."
system_line
echo "CPU is the program's process tree's and the X server's over ${cpu_seconds} s of Alternate +"
echo "Auto Change after ${warmup} s; frames are those that reached the server over ${frame_seconds} s."
echo
echo "| program | start to mapped (ms) | to first drawn (ms) | RSS (MB) | own memory, private dirty (MB) | threads | CPU program (s) | CPU X server (s) | CPU program + X server (s) | frames a second | frame-interval spread, 5th to 95th percentile (ms) |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
for name in "${programs[@]}"; do
    echo "| ${names[$name]} | $(cell "$name" map_ms 1 1) | $(cell "$name" shown_ms 1 1) |" \
        "$(cell "$name" rss_kb 0.001 1) | $(cell "$name" dirty_kb 0.001 1) |" \
        "$(cell "$name" threads 1 0) | $(cell "$name" cpu_s 1 3) | $(cell "$name" server_s 1 3) |" \
        "$(cell "$name" total_s 1 3) | $(cell "$name" fps 1 1) | $(cell "$name" spread_ms 1 2) |"
done

# The goals against the best peer in this run.
best() { # KEY: the smallest median among the peers
    local name
    for name in "${programs[@]:1}"; do
        [[ $name == before || $name == screenreader ]] || median "$work/$name.$1"
    done | sort -g | head -n1
}
if ((${#programs[@]} > 1)); then
    echo
    echo "| goal | Tavendro | best peer | ratio | result |"
    echo "|---|---|---|---|---|"
    goal() { # LABEL KEY MOST
        local ours theirs
        ours=$(median "$work/tavendro.$2") theirs=$(best "$2")
        awk -v l="$1" -v a="$ours" -v b="$theirs" -v m="$3" \
            'BEGIN { printf "| %s | %s | %s | %.2fx | %s |\n", l, a, b, a / b, (a / b <= m) ? "met" : "MISSED" }'
    }
    goal "CPU program + X server, at most half the best peer's (s)" total_s 0.5
    goal "start to mapped, no slower than the fastest peer (ms)" map_ms 1
    if [[ -s $work/tk.dirty_kb ]]; then
        ours=$(median "$work/tavendro.dirty_kb") theirs=$(median "$work/tk.dirty_kb")
        awk -v a="$ours" -v b="$theirs" \
            'BEGIN { printf "| own memory no larger than Tk'"'"'s (kB) | %s | %s | %.2fx | %s |\n", a, b, a / b, (a <= b) ? "met" : "MISSED" }'
    fi
fi

if [[ -s $work/wayland.rss_kb ]]; then
    echo
    echo "Tavendro on a headless weston against on Xvfb (the same runs), medians:"
    echo
    echo "| row | Wayland | X11 | ratio | goal | result |"
    echo "|---|---|---|---|---|---|"
    wrow() { # STEM LABEL KEY SCALE
        local w x
        w=$(median "$work/$1.$3") x=$(median "$work/tavendro.$3")
        awk -v l="$2" -v w="$w" -v x="$x" -v f="$4" \
            'BEGIN { printf "| %s | %.1f | %.1f | %.2fx | <= 1.05x | %s |\n", l, w * f, x * f, w / x, (w / x <= 1.05) ? "met" : "MISSED" }'
    }
    for stem in wayland wayland.bare; do
        what=""
        [[ $stem == wayland.bare ]] && what=", without Qt's title bar (cost only)"
        wrow "$stem" "start to first frame shown$what (ms)" shown_ms 1
        wrow "$stem" "RSS$what (MB)" rss_kb 0.001
        wrow "$stem" "own memory, private dirty$what (MB)" dirty_kb 0.001
        gl=$(median "$work/$stem.gl_maps")
        echo "| GL driver mappings (Mesa's EGL, DRI, LLVM)$what | $gl | | | 0 |" \
            "$( ((${gl%.*} == 0)) && echo met || echo MISSED) |"
    done
fi
