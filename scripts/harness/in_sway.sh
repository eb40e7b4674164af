#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a private headless sway, on Wayland: in_sway.sh COMMAND [ARGS...]
source "$(dirname "$0")/sway.sh"
export QT_QPA_PLATFORM=wayland
"$@"
