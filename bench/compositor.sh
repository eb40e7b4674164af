#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Tavendro beside plain Qt Widgets and GTK 3 under the compositors people run, GNOME's (mutter,
# headless) and KDE Plasma's (kwin_wayland, virtual): the CPU of the program and of the compositor
# over the same span of Alternate + Auto Change, each program in a fresh compositor, interleaved
# run by run. Beside them, windows that redraw one pixel or the whole window a frame and nothing
# else, to show what the compositor spends on a frame whatever its area. Then, from each client's
# own protocol log, what each frame damages and commits. Prints one table a compositor, medians.
# Usage: bench/compositor.sh [--smoke] TAVENDRO DRIVER_DIR
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/arguments.sh" "$@"

if $smoke; then
    runs=1 warmup=0.5 cpu_seconds=0.5 protocol_seconds=0.5
else
    runs=5 warmup=2 cpu_seconds=10 protocol_seconds=3
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/tavendro-compositor.XXXXXX")
trap 'rm -rf "$work"' EXIT

compositors=()
if command -v mutter >/dev/null; then
    compositors+=(mutter)
else
    echo "skipped: mutter (not installed; scripts/deps.sh bench installs it)" >&2
fi
if command -v kwin_wayland >/dev/null; then
    compositors+=(kwin)
else
    echo "skipped: kwin_wayland (not installed; scripts/deps.sh test installs kwin-wayland)" >&2
fi
if ((${#compositors[@]} == 0)); then
    echo "skipped: the cost under a real compositor (neither mutter nor kwin_wayland is installed)"
    exit 0
fi

# Tavendro's window is driven in process (bench_cpu: Alternate chosen, Auto Change ticked or not),
# since neither compositor here lets a script click it; the window is the program's own.
programs=(tavendro plain qt)
declare -A names=(
    [tavendro]="Tavendro"
    [plain]="Tavendro, Auto Change off"
    [qt]="plain Qt Widgets (QLabel, palettes, QTimer)"
    [gtk]="GTK 3 (frame clock, CSS a frame)"
    [pixel]="a window redrawing 1 pixel a frame"
    [window]="a window redrawing all of itself a frame"
    [large]="a window redrawing 1 pixel a frame, on a 2048x1536 monitor"
)
if [[ -x $drivers/bench_peer_gtk ]]; then
    programs+=(gtk)
else
    echo "skipped: the GTK 3 peer (not built: no GTK 3 headers; scripts/deps.sh bench installs them)" >&2
fi
programs+=(pixel window)
# The same pixel on a monitor of four times the area: a compositor whose cost a frame grows with
# it repaints the whole output whatever the client damages. Only mutter's launcher takes a size.
programs_mutter=("${programs[@]}" large)

command_of() {
    case $1 in
    tavendro) echo "$drivers/bench_cpu 100000" ;;
    plain) echo "$drivers/bench_cpu 100000 plain" ;;
    qt) echo "$drivers/bench_peer_qt" ;;
    gtk) echo "$drivers/bench_peer_gtk" ;;
    pixel | window) echo "$drivers/bench_damage_floor $1" ;;
    large) echo "$drivers/bench_damage_floor pixel" ;;
    esac
}

ticks_per_s=$(getconf CLK_TCK)
# tree_ticks PID: the user and system time, in clock ticks, of PID and every process below it.
tree_ticks() {
    local stat pid
    for stat in /proc/[0-9]*/stat; do
        pid=${stat#/proc/} pid=${pid%/stat}
        { read -r stat <"/proc/$pid/stat"; } 2>/dev/null || continue
        echo "$pid ${stat##*) }"
    done | awk -v root="$1" '
        { parent[$1] = $3; ticks[$1] = $13 + $14 }
        END {
            for (pid in ticks) {
                for (p = pid; p != "" && p != 0 && p != root; p = parent[p]) {}
                if (p == root) total += ticks[pid]
            }
            print total + 0
        }'
}

# compositor_pid: the compositor that the launcher started.
compositor_pid() { [[ $1 == mutter ]] && echo "$MUTTER_PID" || echo "$KWIN_PID"; }

# watch COMPOSITOR NAME: one run of the program in a fresh compositor. Appends the CPU seconds of
# the program and of the compositor over the same span to COMPOSITOR.NAME.program and .server;
# on the first run, the program is run again with its protocol logged, to $work/COMPOSITOR.NAME.log.
watch() {
    (
        if [[ $1 == mutter ]]; then
            [[ $2 == large ]] && export MUTTER_MONITOR=2048x1536
            MUTTER_X11=no source "$here/../scripts/harness/mutter.sh"
        else
            source "$here/../scripts/harness/kwin.sh"
            source "$here/../scripts/harness/sessionbus.sh"
            start_session_bus "$KWIN_DIR"
            # The harness's exit trap stops the bus too, before the compositor.
            stop_at_exit BUS_PID
        fi
        export QT_QPA_PLATFORM=wayland GDK_BACKEND=wayland
        local server program_before server_before program_after server_after
        server=$(compositor_pid "$1")
        # shellcheck disable=SC2046 # the command's words
        $(command_of "$2") >/dev/null 2>"$work/program.err" &
        TAVENDRO_PID=$!
        sleep "$warmup"
        kill -0 "$TAVENDRO_PID" 2>/dev/null || {
            echo "${names[$2]} ended under $1:" >&2
            cat "$work/program.err" >&2
            exit 1
        }
        program_before=$(tree_ticks "$TAVENDRO_PID") server_before=$(tree_ticks "$server")
        sleep "$cpu_seconds"
        program_after=$(tree_ticks "$TAVENDRO_PID") server_after=$(tree_ticks "$server")
        awk -v a="$program_before" -v b="$program_after" -v t="$ticks_per_s" \
            'BEGIN { print (b - a) / t }' >>"$work/$1.$2.program"
        awk -v a="$server_before" -v b="$server_after" -v t="$ticks_per_s" \
            'BEGIN { print (b - a) / t }' >>"$work/$1.$2.server"
        if [[ ! -e $work/$1.$2.log ]]; then
            harness_stop "$TAVENDRO_PID" || true
            # shellcheck disable=SC2046 # the command's words
            WAYLAND_DEBUG=client $(command_of "$2") >/dev/null 2>"$work/$1.$2.log" &
            TAVENDRO_PID=$!
            sleep "$(awk -v a="$warmup" -v b="$protocol_seconds" 'BEGIN { print a + b }')"
        fi
    )
}

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Each run starts one program further along the list, so that none always goes first.
for run in $(seq 0 $((runs - 1))); do
    for compositor in "${compositors[@]}"; do
        list=("${programs[@]}")
        [[ $compositor == mutter ]] && list=("${programs_mutter[@]}")
        for index in "${!list[@]}"; do
            watch "$compositor" "${list[(index + run) % ${#list[@]}]}"
        done
    done
done

echo
echo "Under real compositors: $runs runs of each program in turn, each in a fresh compositor,"
echo "medians; ( ) ratio to Tavendro's. CPU over ${cpu_seconds} s after ${warmup} s; damage from the"
echo "client's protocol log over ${protocol_seconds} s after ${warmup} s, all surfaces' commits that"
echo "damage something."
system_line
for compositor in "${compositors[@]}"; do
    case $compositor in
    mutter) echo && echo "mutter $(mutter --version | sed -n 's/^mutter //p;q'), headless, 1024x768:" ;;
    # The packaged binary will not exec here (its file capabilities): its package tells the version.
    kwin) echo && echo "kwin_wayland $(dpkg-query -W -f='${Version}' kwin-wayland 2>/dev/null || echo '(version unknown)'), virtual, 1024x768:" ;;
    esac
    echo
    echo "| program | CPU program (s) | CPU compositor (s) | CPU program + compositor (s) | lowest to highest (s) | commits a second | damaged px a commit, median | largest |"
    echo "|---|---|---|---|---|---|---|---|"
    list=("${programs[@]}")
    [[ $compositor == mutter ]] && list=("${programs_mutter[@]}")
    for name in "${list[@]}"; do
        stem=$work/$compositor.$name
        paste -d' ' "$stem.program" "$stem.server" | awk '{ print $1 + $2 }' >"$stem.total"
        read -r commits median_px largest_px < <("$here/damage.awk" -v skip_ms="$(awk -v w="$warmup" 'BEGIN { print w * 1000 }')" "$stem.log")
        cells=""
        for key in program server total; do
            cells+=$(awk -v v="$(median "$stem.$key")" -v b="$(median "$work/$compositor.tavendro.$key")" \
                'BEGIN { printf " %.3f (%.2f) |", v, (b == 0) ? 0 : v / b }')
        done
        cells+=" $(sort -g "$stem.total" | sed -n '1p;$p' | paste -sd' ' | awk '{ printf "%.2f to %.2f", $1, $2 }') |"
        echo "| ${names[$name]} |$cells $(awk -v c="$commits" -v s="$protocol_seconds" \
            'BEGIN { printf "%.1f", c / s }') | $median_px | $largest_px |"
    done
    ours=$(median "$work/$compositor.tavendro.total") theirs=$(median "$work/$compositor.qt.total")
    floor=$(median "$work/$compositor.pixel.server")
    echo
    awk -v a="$ours" -v b="$theirs" 'BEGIN {
        printf "Goal: CPU program + compositor at least 1.5x lighter than plain Qt'"'"'s: %.3f against %.3f s, %.2fx lighter: %s\n",
            a, b, b / a, (b / a >= 1.5) ? "met" : "MISSED" }'
    # What no program at this frame rate can go below: the compositor's cost for its frames when
    # each damages one pixel, with no CPU of the program's own.
    awk -v f="$floor" -v b="$theirs" 'BEGIN {
        printf "The most any program could be lighter at 60 frames a second, with no CPU of its own and a frame that damages 1 pixel: %.2fx\n",
            (f == 0) ? 0 : b / f }'
done
