#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on Wayland, on a private headless compositor of a desktop people run:
#   in_desktop.sh sway|kwin COMMAND [ARGS...]
# sway for a wlroots desktop (sway.sh), kwin for KDE Plasma's (kwin.sh).
case ${1:-} in
sway | kwin) ;;
*)
    echo "usage: $0 sway|kwin COMMAND [ARGS...]" >&2
    exit 2
    ;;
esac
source "$(dirname "$0")/$1.sh"
shift
export QT_QPA_PLATFORM=wayland
"$@"
