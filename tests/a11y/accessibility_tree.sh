#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program's accessibility tree, read over AT-SPI by a real client as a screen reader
# reads it (check_tree.py says what it checks).
source "$TAVENDRO_TESTS/x11/xvfb.sh"
source "$TAVENDRO_TESTS/x11/atspi.sh"

start_atspi
start_tavendro "$1"
/usr/bin/python3 "$TAVENDRO_TESTS/a11y/check_tree.py" "$TAVENDRO_PID"
