# SPDX-License-Identifier: MIT
# Sourced by the Wayland tests: starts a headless weston on a private socket in a private runtime
# directory, with no X display beside it, and stops it, and the program, on exit.
# After sourcing: WAYLAND_DISPLAY and XDG_RUNTIME_DIR are set; WESTON_DIR is a scratch directory,
# removed on exit. The program's id goes in TAVENDRO_PID.

source "$(dirname "${BASH_SOURCE[0]}")/server.sh" wayland WESTON_DIR WESTON_PID TAVENDRO_PID

unset DISPLAY QT_QPA_PLATFORM WAYLAND_SOCKET
export XDG_RUNTIME_DIR=$WESTON_DIR/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export WAYLAND_DISPLAY=tavendro-test
weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 \
    --no-config >"$WESTON_DIR/weston.log" 2>&1 &
WESTON_PID=$!
wait_for_socket "$WESTON_PID" "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" weston "$WESTON_DIR/weston.log"
