#!/usr/bin/env bash
# Takes docs/screenshot.png (96 dpi) and docs/screenshot-2x.png (QT_SCALE_FACTOR=2) of the real
# window in a private Xvfb: a message typed, a colour applied, the banner swinging in view.
# Usage: docs/screenshots.sh [PROGRAM]   (default: build/src/tavendro)
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/src/tavendro}")

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tavendro-shots.XXXXXX")
server_pid=
program_pid=
stop() {
    local status=$?
    set +e
    for pid in $program_pid $server_pid; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$scratch"
    exit "$status"
}
trap stop EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$scratch/display" \
    2>"$scratch/xvfb.log" &
server_pid=$!
for _ in $(seq 100); do
    [[ -s $scratch/display ]] && break
    sleep 0.1
done
[[ -s $scratch/display ]] || { cat "$scratch/xvfb.log"; exit 1; }
DISPLAY=":$(head -n1 "$scratch/display")"
export DISPLAY XDG_RUNTIME_DIR=$scratch QT_QPA_PLATFORM=xcb

# Clicks at a point given in 96-dpi pixels of the client area, scaled like the window; a third
# argument clicks that many times.
click() {
    xdotool mousemove --window "$window" $(($1 * scale)) $(($2 * scale)) \
        click --repeat "${3:-1}" --delay 80 1
}
type_text() { xdotool type --delay 20 "$1"; }

shoot() {
    scale=$1
    QT_SCALE_FACTOR=$scale "$program" >"$scratch/tavendro.log" 2>&1 &
    program_pid=$!
    window=
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name '^Tavendro, version 1\.0$' 2>/dev/null) && break
        sleep 0.1
    done
    [[ -n $window ]] || { cat "$scratch/tavendro.log"; exit 1; }

    # Points inside the controls: the layout's twips divided by 15.
    click 150 235 # the message box
    xdotool key ctrl+a
    type_text "Hello from Tavendro!"
    # The colour boxes take digits only, Ctrl+A included: a double click selects their "0".
    click 270 155 2
    type_text 30 # red
    click 270 176 2
    type_text 60 # green
    click 270 197 2
    type_text 140 # blue
    click 165 158 # Change Background Color
    click 40 197  # Alternate: the banner swings inside the panel, always in view
    sleep 1.5
    import -window "$window" "$2"
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=
}

shoot 1 docs/screenshot.png
shoot 2 docs/screenshot-2x.png
identify docs/screenshot.png docs/screenshot-2x.png
