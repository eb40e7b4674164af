#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program with the Orca screen reader, as a blind user meets it: what Orca says as Tab
# walks the controls, as keys are typed and in flat review, and how quickly keys reach the window
# with 10 MB in the box (orca_speech.py says what it checks). Skipped (77) where Orca is missing.
#   orca_speech.sh PROGRAM PRINT_LAYOUT
source "$(dirname "$0")/../../scripts/harness/xvfb.sh"
source "$(dirname "$0")/../../scripts/harness/atspi.sh"
source "$(dirname "$0")/../../scripts/harness/orca.sh"

missing=$(orca_missing)
if [[ -n $missing ]]; then
    echo "skipped: $missing is not installed (Debian's orca and speech-dispatcher packages)"
    exit 77
fi
"$2" tab-stops >"$XVFB_DIR/stops"

start_atspi
start_orca "$XVFB_DIR/orca"
start_tavendro "$1"
focus_tavendro
/usr/bin/python3 "$(dirname "$0")/orca_speech.py" "$TAVENDRO_PID" "$ORCA_SPOKEN" "$XVFB_DIR/stops" || {
    status=$?
    echo "What Orca said last:"
    tail -n 30 "$ORCA_SPOKEN" | cut -c1-100
    exit "$status"
}
