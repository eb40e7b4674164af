# SPDX-License-Identifier: MIT
# Sourced by bench/compositor.sh: GNOME's compositor, mutter, headless on a virtual monitor, with
# no X11 beside it, on a private session bus in a private runtime directory; all stopped on exit.
# Kept to what the bench needs, as scripts/harness/kwin.sh is for KDE Plasma's.
# After sourcing: WAYLAND_DISPLAY, XDG_RUNTIME_DIR and DBUS_SESSION_BUS_ADDRESS are set;
# MUTTER_DIR is a scratch directory; a program started by the script keeps its id in TAVENDRO_PID.
# MUTTER_MONITOR, when set, is the virtual monitor's size (1024x768 unless).

harness=$(dirname "${BASH_SOURCE[0]}")/../scripts/harness
source "$harness/server.sh" mutter MUTTER_DIR MUTTER_PID BUS_PID TAVENDRO_PID
source "$harness/sessionbus.sh"

unset DISPLAY QT_QPA_PLATFORM WAYLAND_SOCKET
export XDG_RUNTIME_DIR=$MUTTER_DIR/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# mutter asks the session bus for names of its own and for GNOME's services, which it goes without.
start_session_bus "$MUTTER_DIR"
export WAYLAND_DISPLAY=tavendro-test
HOME=$MUTTER_DIR mutter --headless --wayland --no-x11 --virtual-monitor "${MUTTER_MONITOR:-1024x768}" \
    --wayland-display "$WAYLAND_DISPLAY" >"$MUTTER_DIR/mutter.log" 2>&1 &
MUTTER_PID=$!
wait_for_socket "$MUTTER_PID" "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" mutter "$MUTTER_DIR/mutter.log"
