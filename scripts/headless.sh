#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts a program on the desktop's display or, when there is none, on a private X display served
# over VNC to this machine only, so that it can be looked at through an ssh tunnel.
# Usage: scripts/headless.sh PROGRAM [ARGUMENT...]
set -euo pipefail

if (($# == 0)); then
    echo "usage: $0 PROGRAM [ARGUMENT...]" >&2
    exit 2
fi
# A display named in the environment may be gone (a stale ssh or sudo environment): use it only
# when it answers. A Wayland socket is taken on trust when it exists.
if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
    wayland_socket=${WAYLAND_DISPLAY:-}
    [[ -z $wayland_socket || $wayland_socket == /* ]] ||
        wayland_socket=${XDG_RUNTIME_DIR:-/nonexistent}/$wayland_socket
    if [[ -n $wayland_socket && -S $wayland_socket ]] ||
        { [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1; }; then
        exec "$@"
    fi
    echo "No display answers at${DISPLAY:+ DISPLAY=$DISPLAY}${WAYLAND_DISPLAY:+ WAYLAND_DISPLAY=$WAYLAND_DISPLAY}:" \
        "serving the window headless instead."
    unset DISPLAY WAYLAND_DISPLAY
fi

source "$(dirname "$0")/harness/xvnc.sh"

DISPLAY=$VNC_DISPLAY XAUTHORITY=$VNC_DIR/Xauthority XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$VNC_DIR} \
    "$@" &
PROGRAM_PID=$!

# Quoted for pasting into a shell, whatever TMPDIR holds.
quote() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
passwd_file=$(quote "$VNC_DIR/passwd")

cat <<EOF
No display found: $(basename "$1") runs on the private X display $VNC_DISPLAY, served over VNC.
The VNC server listens on 127.0.0.1 only (and [::1]), port $VNC_PORT: no other machine can reach it.
  Look at it:             xtigervncviewer -passwd $passwd_file localhost:$VNC_PORT
                          (the viewer is in Debian's package tigervnc-viewer)
  From another machine:   ssh -L $VNC_PORT:localhost:$VNC_PORT $(hostname)
                          then copy $passwd_file there and run the same viewer command with the copy.
The password is random and for this run only; its file is removed when this ends.
There is no window manager on it: press Ctrl+C here to stop the program and the display.
EOF

status=0
wait "$PROGRAM_PID" || status=$?
PROGRAM_PID=
exit "$status"
