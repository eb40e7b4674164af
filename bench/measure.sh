#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures Tavendro against its baseline programs in a private X server and prints one table,
# then against its peers in other toolkits (bench/peers.sh), then beside them under real
# compositors (bench/compositor.sh).
# Usage: bench/measure.sh [--smoke] TAVENDRO DRIVER_DIR
#   --smoke  tiny counts, to check in seconds that every measurement still runs
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/arguments.sh" "$@"

if $smoke; then
    runs=1 startup_runs=1 cpu_seconds=1 frame_repetitions=20 tick_counts=(5 10)
    soak_counts=(1000 2000) edit_lengths=(1000 10000) edit_keystrokes=3 paint_ticks=20
    paste_cases=("message 1000" "red 10000") paste_after=1 paste_runs=1
    hostile_characters=1000 hostile_owner_seconds=0.5 hostile_seconds=2 hostile_counts=(10)
    hostile_requestor_seconds=2
else
    runs=5 startup_runs=11 cpu_seconds=10 frame_repetitions=2000 tick_counts=(1000 2000)
    soak_counts=(1000 1000000) edit_lengths=(1000 10000000) edit_keystrokes=20 paint_ticks=1200
    paste_cases=("message 1000" "message 10000000" "message 100000000" "red 1000" "red 10000000"
        "blue 100000000")
    paste_after=10 paste_runs=3
    hostile_characters=100000000 hostile_owner_seconds=11 hostile_seconds=12
    hostile_counts=(10 20 100) hostile_requestor_seconds=8
fi
frame_lengths=(10 10000 1000000 10000000)

export QT_QPA_PLATFORM=xcb
# shellcheck source=../scripts/harness/xvfb.sh
source "$here/../scripts/harness/xvfb.sh"
work="$XVFB_DIR"

# field LINE KEY: the value of KEY=VALUE in LINE, which must be a number.
field() {
    local value
    value=$(tr ' ' '\n' <<<"$1" | sed -n "s/^$2=//p")
    if ! [[ $value =~ ^[0-9]+(\.[0-9]+)?$ ]]; then
        echo "no number for $2 in: $1" >&2
        exit 1
    fi
    echo "$value"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }
verdict() { awk -v a="$1" -v b="$2" -v most="$3" 'BEGIN { print (a / b <= most) ? "met" : "MISSED" }'; }
scale() { awk -v a="$1" -v f="$2" -v d="$3" 'BEGIN { printf "%.*f", d, a * f }'; }

rows=()
row() { rows+=("$(printf '| %s | %s | %s | %s | %s | %s |' "$@")"); }

# Start-up and memory: each program started in turn, several times. The bare window loads no
# fonts; the one with a label does, as every window with text must.
launch() {
    case $1 in
    tavendro) "$drivers/bench_startup" 1000 "$tavendro" ;;
    floor) "$drivers/bench_startup" 1000 "$drivers/bench_baseline_window" ;;
    label) "$drivers/bench_startup" 1000 "$drivers/bench_baseline_window" --label ;;
    esac
}

startup() {
    local name line
    for _ in $(seq "$startup_runs"); do
        for name in tavendro floor label; do
            line=$(launch "$name")
            field "$line" map_ms >>"$work/$name.map"
            field "$line" cpu_ms >>"$work/$name.startcpu"
            field "$line" hwm_kb >>"$work/$name.hwm"
        done
    done
    local t f l
    t=$(median <"$work/tavendro.map") f=$(median <"$work/floor.map") l=$(median <"$work/label.map")
    row "startup: process start to window mapped (ms)" "$t" "$f" "$(ratio "$t" "$f")" "<= 1.10x" \
        "$(verdict "$t" "$f" 1.10)"
    row "startup: against a window with one label (ms)" "$t" "$l" "$(ratio "$t" "$l")" "" ""
    t=$(median <"$work/tavendro.startcpu") l=$(median <"$work/label.startcpu")
    row "startup: CPU to the window mapped, against a window with one label (ms)" "$t" "$l" \
        "$(ratio "$t" "$l")" "<= 1.05x" "$(verdict "$t" "$l" 1.05)"
    images
    t=$(median <"$work/tavendro.hwm") f=$(median <"$work/floor.hwm") l=$(median <"$work/label.hwm")
    row "memory: peak RSS after 1 s (MB)" "$(scale "$t" 0.001 1)" "$(scale "$f" 0.001 1)" \
        "$(ratio "$t" "$f")" "<= 1.10x" "$(verdict "$t" "$f" 1.10)"
    row "memory: against a window with one label (MB)" "$(scale "$t" 0.001 1)" \
        "$(scale "$l" 0.001 1)" "$(ratio "$t" "$l")" "" ""
}

# Image files read to draw the window: every image the toolkit reads consults the image-format
# plugins first, which its plugin log shows. The window paints once it is mapped: half a second
# takes in the first frames.
images() {
    QT_DEBUG_PLUGINS=1 "$drivers/bench_startup" 500 "$tavendro" >/dev/null 2>"$work/plugins.log"
    local consulted
    consulted=$(grep -c 'imageformats' "$work/plugins.log" || true)
    row "startup: image-format plugin log lines in the first 0.5 s" "$consulted" "" "" "0" \
        "$( ((consulted == 0)) && echo met || echo MISSED)"
}

# CPU: Alternate with Auto Change against a label moved and recoloured once a frame, and
# against the tight floor, which does a tick's visible work with the least the toolkit allows.
cpu() {
    local name line
    for _ in $(seq "$runs"); do
        for name in tavendro floor tight plain; do
            case $name in
            plain) line=$("$drivers/bench_cpu" "$cpu_seconds" plain) ;;
            tight) line=$("$drivers/bench_baseline_tight" cpu "$cpu_seconds") ;;
            tavendro) line=$("$drivers/bench_cpu" "$cpu_seconds") ;;
            floor) line=$("$drivers/bench_baseline_label" "$cpu_seconds") ;;
            esac
            field "$line" cpu_s >>"$work/$name.cpu"
            field "$line" ticks_per_s >>"$work/$name.rate"
        done
    done
    local t f tr fr
    t=$(median <"$work/tavendro.cpu") f=$(median <"$work/floor.cpu")
    tr=$(median <"$work/tavendro.rate") fr=$(median <"$work/floor.rate")
    row "CPU: seconds over ${cpu_seconds} s, Alternate + Auto Change" "$t" "$f" "$(ratio "$t" "$f")" \
        "<= 1.25x" "$(verdict "$t" "$f" 1.25)"
    local p
    p=$(median <"$work/tight.cpu")
    row "CPU: seconds over ${cpu_seconds} s, Alternate + Auto Change, against the tight floor" "$t" \
        "$p" "$(ratio "$t" "$p")" "<= 1.05x" "$(verdict "$t" "$p" 1.05)"
    p=$(median <"$work/plain.cpu")
    row "CPU: seconds over ${cpu_seconds} s, Alternate alone" "$p" "$f" "$(ratio "$p" "$f")" "" ""
    row "CPU: ticks delivered a second" "$tr" "$fr" "$(ratio "$tr" "$fr")" "same rate" \
        "$(awk -v a="$tr" -v b="$fr" 'BEGIN { d = a / b - 1; print (d < 0.02 && d > -0.02) ? "met" : "MISSED" }')"
}

# Frame cost: the banner drawn at each caption length, against the 10-character caption.
frame() {
    local lines line length paint first base_paint="" base_first=""
    lines=$("$drivers/bench_banner_paint" "$frame_repetitions" "${frame_lengths[@]}")
    while read -r line; do
        # One assignment a line: in a line of several, a failing field's status would be lost.
        length=$(field "$line" length)
        paint=$(field "$line" paint_us)
        first=$(field "$line" first_us)
        if [[ -z $base_paint ]]; then
            base_paint=$paint base_first=$first
            row "frame: banner paint, $length chars (us)" "$paint" "" "" "" ""
            row "frame: first paint after caption change, $length chars (us)" "$first" "" "" "" ""
            continue
        fi
        local goal="" result=""
        if [[ $length == "${frame_lengths[-1]}" ]]; then
            goal="<= 1.50x" result=$(verdict "$paint" "$base_paint" 1.50)
        fi
        row "frame: banner paint, $length chars (us)" "$paint" "$base_paint" \
            "$(ratio "$paint" "$base_paint")" "$goal" "$result"
        row "frame: first paint after caption change, $length chars (us)" "$first" "$base_first" \
            "$(ratio "$first" "$base_first")" "" ""
    done <<<"$lines"
}

# Instructions a tick: callgrind counts only inside the handler; the difference of two runs
# leaves out whatever the first ticks do once. Sets per_tick; called directly, never inside
# $(...), so that a failure ends the whole measurement.
per_tick=""
# instructions NAME FUNCTION COMMAND...: callgrind counts inside FUNCTION only, or with FUNCTION
# "all" everything the process does on every thread (a toolkit may hand part of a paint to other
# threads, which a count inside one function would leave out); the word COUNT in COMMAND is the
# number of ticks.
instructions() {
    local name=$1 function=$2 count collect=()
    shift 2
    [[ $function == all ]] || collect=(--toggle-collect="$function")
    for count in "${tick_counts[@]}"; do
        valgrind --tool=callgrind "${collect[@]}" \
            --callgrind-out-file="$work/callgrind.$name.$count" \
            "${@/#COUNT/$count}" >/dev/null 2>"$work/callgrind.log" \
            || { cat "$work/callgrind.log" >&2; echo "callgrind failed on $name" >&2; exit 1; }
        field "$(grep '^summary:' "$work/callgrind.$name.$count" | tr -d ' ' | tr ':' '=')" \
            summary >"$work/instructions.$count"
    done
    local first=${tick_counts[0]} second=${tick_counts[1]} a b
    a=$(<"$work/instructions.$first")
    b=$(<"$work/instructions.$second")
    per_tick=$(awk -v a="$a" -v b="$b" -v n="$((second - first))" 'BEGIN { printf "%.0f", (b - a) / n }')
}

# Valgrind cannot run a program built with AddressSanitizer: those rows are left out, by name.
sanitized() { ldd "$drivers/bench_tick_instructions" | grep -q 'libasan'; }

tick() {
    if sanitized; then
        echo "skipped: tick rows (valgrind cannot run a build with AddressSanitizer)" >&2
        return
    fi
    instructions alternate 'tavendro::Timer1_Timer*' "$drivers/bench_tick_instructions" COUNT alternate
    row "tick: instructions a Timer1_Timer call, Alternate" "$per_tick" "" "" "report" ""
    instructions auto 'tavendro::Timer1_Timer*' "$drivers/bench_tick_instructions" COUNT auto
    row "tick: instructions a Timer1_Timer call, Alternate + Auto Change" "$per_tick" "" "" \
        "report" ""
    # The whole process a tick: the tick, its painting, the event loop and any thread it wakes.
    instructions painted all "$drivers/bench_tick_instructions" COUNT auto
    local painted=$per_tick
    instructions tight all "$drivers/bench_baseline_tight" ticks COUNT
    row "tick: instructions a tick, the whole process on every thread, Alternate + Auto Change, against the tight floor" \
        "$painted" "$per_tick" "$(ratio "$painted" "$per_tick")" "<= 1.20x" \
        "$(verdict "$painted" "$per_tick" 1.20)"
}

# Paints: how often a tick draws the banner and its panel.
paints() {
    local line banner panel
    line=$("$drivers/bench_paints_per_tick" "$paint_ticks")
    banner=$(field "$line" banner_paints)
    panel=$(field "$line" panel_paints)
    row "tick: banner paints a tick, Alternate + Auto Change" \
        "$(awk -v p="$banner" -v n="$paint_ticks" 'BEGIN { printf "%.3f", p / n }')" "" "" \
        "exactly 1" "$( ((banner == paint_ticks)) && echo met || echo MISSED)"
    row "tick: panel paints a tick, Alternate + Auto Change" \
        "$(awk -v p="$panel" -v n="$paint_ticks" 'BEGIN { printf "%.3f", p / n }')" "" "" "report" ""
}

# Soak: resident memory after few and after many ticks, each painted.
soak() {
    local lines early late
    lines=$("$drivers/bench_soak_memory" "${soak_counts[@]}")
    early=$(field "$(sed -n 1p <<<"$lines")" rss_kb)
    late=$(field "$(sed -n 2p <<<"$lines")" rss_kb)
    row "soak: RSS after ${soak_counts[1]} ticks against after ${soak_counts[0]} (MB)" \
        "$(scale "$late" 0.001 2)" "$(scale "$early" 0.001 2)" "$(ratio "$late" "$early")" \
        "< 1.01x" "$(awk -v a="$late" -v b="$early" 'BEGIN { print (a / b < 1.01) ? "met" : "MISSED" }')"
}

# A key typed into a long message, at its end and at its start: handled, and painted in both the
# box and the banner.
edit() {
    local length where line handled painted
    for length in "${edit_lengths[@]}"; do
        for where in end start; do
            line=$("$drivers/bench_typing" "$length" "$edit_keystrokes" "$where")
            handled=$(field "$line" handled_us)
            painted=$(field "$line" painted_us)
            local goal="report" result=""
            if [[ $length == "${edit_lengths[-1]}" ]]; then
                goal="<= 20" result=$(awk -v a="$painted" 'BEGIN { print (a <= 20000) ? "met" : "MISSED" }')
            fi
            row "message edit: a key typed at the $where of $length chars, handled (ms)" \
                "$(scale "$handled" 0.001 2)" "" "" "" ""
            row "message edit: a key typed at the $where of $length chars, painted (ms)" \
                "$(scale "$painted" 0.001 2)" "" "" "$goal" "$result"
        done
    done
}

# A large text pasted into a box of a fresh window, which a client pings every 50 ms as a window
# manager does (bench/paste.sh). The worst of a few runs is kept; the CPU over the seconds after
# the paste is set against the same after the shortest paste into the message box.
paste_case() {
    local box=$1 characters=$2 line held expected
    for _ in $(seq "$paste_runs"); do
        line=$("$here/paste.sh" "$tavendro" "$drivers" "$box" "$characters" "$paste_after")
        held=$(field "$(tail -n1 <<<"$line")" box_chars)
        expected=$(field "$(tail -n1 <<<"$line")" expected)
        [[ $held == "$expected" ]] || {
            echo "the $box box holds $held characters after the paste, not $expected" >&2
            exit 1
        }
        line=$(head -n1 <<<"$line")
        field "$line" longest_ms >>"$work/paste.$box.$characters.longest"
        field "$line" after_max_ms >>"$work/paste.$box.$characters.after"
        field "$line" after_cpu_s >>"$work/paste.$box.$characters.cpu"
        field "$line" hwm_mb >>"$work/paste.$box.$characters.hwm"
    done
}

paste() {
    local case box characters
    for case in "${paste_cases[@]}"; do
        read -r box characters <<<"$case"
        paste_case "$box" "$characters"
    done
    local idle
    idle=$(sort -g "$work/paste.message.1000.cpu" | tail -n1)
    for case in "${paste_cases[@]}"; do
        read -r box characters <<<"$case"
        local stem="$work/paste.$box.$characters" longest after cpu hwm
        longest=$(sort -g "$stem.longest" | tail -n1)
        after=$(sort -g "$stem.after" | tail -n1)
        cpu=$(sort -g "$stem.cpu" | tail -n1)
        hwm=$(sort -g "$stem.hwm" | tail -n1)
        local most=1000 memory="" memory_goal=""
        ((characters >= 100000000)) && most=10000 memory=1200 memory_goal=", RSS <= 1200"
        row "paste: $characters chars into the $box box, longest without an answer (ms)" \
            "$longest" "" "" "<= $most" "$(awk -v a="$longest" -v m="$most" 'BEGIN { print (a <= m) ? "met" : "MISSED" }')"
        row "paste: then longest answer (ms) / CPU over ${paste_after} s / peak RSS (MB)" \
            "$after / $cpu / $hwm" "$idle" "$(ratio "$cpu" "$idle")" \
            "<= 50, CPU <= 1.25x$memory_goal" \
            "$(awk -v a="$after" -v c="$cpu" -v i="$idle" -v h="$hwm" -v m="${memory:-0}" \
                'BEGIN { print (a <= 50 && c <= 1.25 * i && (m == 0 || h <= m)) ? "met" : "MISSED" }')"
    done
}

# The far end of a paste (bench/hostile.sh), the worst of the runs: another program sending
# without end while the box pastes from it, and many programs reading a long text of the box's, or
# stalling after its first part, all at once.
hostile() {
    local line count mode
    for _ in $(seq "$paste_runs"); do
        "$here/hostile.sh" "$tavendro" "$drivers" "$hostile_characters" "$hostile_seconds" \
            "owner $hostile_owner_seconds" >"$work/hostile.owner"
        line=$(head -n1 "$work/hostile.owner")
        field "$line" longest_ms >>"$work/hostile.owner.longest"
        field "$line" hwm_mb >>"$work/hostile.owner.hwm"
        local cases=()
        for count in "${hostile_counts[@]}"; do
            cases+=("$count read" "$count stall")
        done
        "$here/hostile.sh" "$tavendro" "$drivers" "$hostile_characters" "$hostile_requestor_seconds" \
            "${cases[@]}" >"$work/hostile.requestors"
        while read -r line; do
            [[ $line == case=* ]] || continue
            field "$line" longest_ms >>"$work/hostile.${line%% *}.longest"
        done <"$work/hostile.requestors"
    done
    local longest hwm
    longest=$(sort -g "$work/hostile.owner.longest" | tail -n1)
    hwm=$(sort -g "$work/hostile.owner.hwm" | tail -n1)
    row "paste from a program that sends without end: longest without an answer (ms) / peak RSS (MB)" \
        "$longest / $hwm" "" "" "<= 400" \
        "$(awk -v a="$longest" 'BEGIN { print (a <= 400) ? "met" : "MISSED" }')"
    for count in "${hostile_counts[@]}"; do
        for mode in read stall; do
            longest=$(sort -g "$work/hostile.case=$count-$mode.longest" | tail -n1)
            row "$count programs at once $( [[ $mode == read ]] && echo reading || echo stalling on) $hostile_characters chars of the box: longest without an answer (ms)" \
                "$longest" "" "" "<= 400" \
                "$(awk -v a="$longest" 'BEGIN { print (a <= 400) ? "met" : "MISSED" }')"
        done
    done
}

startup
cpu
frame
tick
paints
soak
edit
paste
hostile

echo "Tavendro benchmark, $(date -u '+%Y-%m-%d %H:%M UTC')$($smoke && echo ', smoke pass')"
echo "Machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)"
system_line
echo "Runs: $runs of each program in turn ($startup_runs for start-up), medians; Xvfb $DISPLAY"
echo
echo "| row | Tavendro | against | ratio | goal | result |"
echo "|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
# The allocator of a sanitized build holds freed memory back, so its memory never settles.
if sanitized; then
    echo "skipped: long-text rows (a build with AddressSanitizer keeps freed memory back)"
else
    "$here/longtext.sh" $($smoke && echo --smoke) "$tavendro" "$drivers"
fi
# A key's delay with a screen reader listening, answering or not.
"$here/screenreader.sh" $($smoke && echo --smoke) "$tavendro" "$drivers"

# Beside the peers, each in an X server of its own, and on Wayland.
"$here/peers.sh" $($smoke && echo --smoke) "$tavendro" "$drivers"
# Beside them again under GNOME's and KDE Plasma's compositors, the compositor's CPU counted in.
"$here/compositor.sh" $($smoke && echo --smoke) "$tavendro" "$drivers"
