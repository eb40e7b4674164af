#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program's accessibility tree, read over AT-SPI by a real client as a screen reader
# reads it (check_tree.py says what it checks).
source "$(dirname "$0")/../../scripts/harness/xvfb.sh"
source "$(dirname "$0")/../../scripts/harness/atspi.sh"

start_atspi
start_tavendro "$1"
/usr/bin/python3 "$(dirname "$0")/check_tree.py" "$TAVENDRO_PID"
