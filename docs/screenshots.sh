#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes docs/screenshot.png (96 dpi) and docs/screenshot-2x.png (QT_SCALE_FACTOR=2) of the real
# window in a private Xvfb: a message typed, a colour applied, the banner swinging in view.
# Usage: docs/screenshots.sh [PROGRAM]   (default: build/src/tavendro)
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/src/tavendro}")

export QT_QPA_PLATFORM=xcb
# shellcheck source=../scripts/harness/xvfb.sh
source scripts/harness/xvfb.sh

# Clicks at a point given in 96-dpi pixels of the client area, scaled like the window; a third
# argument clicks that many times.
click() {
    xdotool mousemove --window "$TAVENDRO_WINDOW" $(($1 * scale)) $(($2 * scale)) \
        click --repeat "${3:-1}" --delay 80 1
}
type_text() { xdotool type --delay 20 "$1"; }

shoot() {
    scale=$1
    QT_SCALE_FACTOR=$scale start_tavendro "$program"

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
    import -window "$TAVENDRO_WINDOW" "$2"
    stop_tavendro
}

shoot 1 docs/screenshot.png
shoot 2 docs/screenshot-2x.png
identify docs/screenshot.png docs/screenshot-2x.png
