#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program on Wayland with the Orca screen reader, on a wlroots desktop (headless sway):
# as sway's virtual keyboard (wtype) presses Tab from control to control and types into the
# message box, Orca says each control's name and role and echoes the keys
# (tests/a11y/orca_speech.py --replayed). Skipped (77) where Orca, Xwayland or wtype is missing.
#   orca_speech.sh PROGRAM PRINT_LAYOUT
source "$(dirname "$0")/../../scripts/harness/sway.sh"
source "$(dirname "$0")/../../scripts/harness/atspi.sh"
source "$(dirname "$0")/../../scripts/harness/orca.sh"

missing=$(orca_missing)
for program in Xwayland xhost wtype; do
    [[ -n $missing ]] || command -v "$program" >/dev/null || missing=$program
done
if [[ -n $missing ]]; then
    echo "skipped: $missing is not installed (Debian's orca, speech-dispatcher, xwayland," \
        "x11-xserver-utils and wtype packages)"
    exit 77
fi
"$2" tab-stops >"$SWAY_DIR/stops"
mapfile -t stops <"$SWAY_DIR/stops"

# Orca 43 reads the keyboard map from the X display, which a Wayland desktop serves through
# Xwayland: sway's own, named to the programs sway starts. sway runs as another user when the
# test is root, and lets root's programs in.
swaymsg exec "echo \$DISPLAY >$SWAY_DIR/sway-runtime/display" >/dev/null
swaymsg exec "xhost +si:localuser:$(id -un)" >/dev/null
for _ in $(seq 100); do
    [[ -s $SWAY_DIR/sway-runtime/display ]] && break
    sleep 0.05
done
orca_display=$(cat "$SWAY_DIR/sway-runtime/display")
[[ -n $orca_display ]] || { echo "sway named no X display"; cat "$SWAY_DIR/sway.log"; exit 1; }

HARNESS_DIR=$SWAY_DIR start_atspi
# Until Xwayland has started and let root in, Orca's first look at the display may fail.
for _ in $(seq 50); do
    DISPLAY=$orca_display xkbcomp "$orca_display" - >/dev/null 2>&1 && break
    sleep 0.1
done
DISPLAY=$orca_display start_orca "$SWAY_DIR/orca"
QT_QPA_PLATFORM=wayland "$1" >"$SWAY_DIR/tavendro.log" 2>&1 &
TAVENDRO_PID=$!
for _ in $(seq 200); do
    grep -q "Change Background Color" "$ORCA_SPOKEN" && break
    sleep 0.05
done

# One virtual keyboard for every key: each new one brings its keyboard map anew.
keys=(-s 1000)
for ((i = 1; i < ${#stops[@]}; i++)); do
    keys+=(-k Tab -s 1000)
done
keys+=(-d 150 echo -s 1000 -k Tab -s 1500)
wtype "${keys[@]}"
/usr/bin/python3 "$(dirname "$0")/../a11y/orca_speech.py" --replayed "$ORCA_SPOKEN" \
    "$SWAY_DIR/stops" echo || {
    status=$?
    echo "What Orca said:"
    cut -c1-100 "$ORCA_SPOKEN"
    exit "$status"
}
