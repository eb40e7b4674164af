# SPDX-License-Identifier: MIT
# Sourced by the tests that need GNOME's compositor: starts mutter headless on a virtual monitor of
# 1024x768 (MUTTER_MONITOR, when set, gives another size), on a private socket in a private runtime directory and on a private session bus (mutter
# will not start without one; its remote-desktop interface is reached there), and stops both on
# exit. mutter serves X11 through Xwayland beside it, on a display number of its own choosing,
# unless MUTTER_X11=no is set before sourcing.
# After sourcing: WAYLAND_DISPLAY, XDG_RUNTIME_DIR and DBUS_SESSION_BUS_ADDRESS are set;
# MUTTER_X_DISPLAY is Xwayland's display (:N), empty when mutter serves none; MUTTER_DIR is a
# scratch directory, removed on exit. A program started by the script keeps its id in
# TAVENDRO_PID; helpers started after mutter keep theirs in HELPER_PIDS.

source "$(dirname "${BASH_SOURCE[0]}")/server.sh" mutter MUTTER_DIR BUS_PID MUTTER_PID HELPER_PIDS \
    TAVENDRO_PID
source "$(dirname "${BASH_SOURCE[0]}")/sessionbus.sh"
HELPER_PIDS=()

unset DISPLAY QT_QPA_PLATFORM WAYLAND_SOCKET
export XDG_RUNTIME_DIR=$MUTTER_DIR/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_session_bus "$MUTTER_DIR"
export WAYLAND_DISPLAY=tavendro-test
mutter_options=()
[[ ${MUTTER_X11:-} != no ]] || mutter_options+=(--no-x11)
# Its settings in memory, never in the user's own.
HOME=$MUTTER_DIR GSETTINGS_BACKEND=memory mutter --headless --wayland \
    --virtual-monitor "${MUTTER_MONITOR:-1024x768}" --wayland-display="$WAYLAND_DISPLAY" "${mutter_options[@]}" \
    >"$MUTTER_DIR/mutter.log" 2>&1 &
MUTTER_PID=$!
wait_for_socket "$MUTTER_PID" "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" mutter "$MUTTER_DIR/mutter.log"
MUTTER_X_DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$MUTTER_DIR/mutter.log")
