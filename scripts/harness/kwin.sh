# SPDX-License-Identifier: MIT
# Sourced by the tests that need KDE Plasma's compositor: starts kwin_wayland on a virtual
# framebuffer, on a private socket in a private runtime directory, with no X display beside it,
# and stops it on exit. The binary is run from a copy of it: the packaged one carries file
# capabilities that a container without them will not exec, and KWin loads its own platform
# plugin only under its own name.
# With KWIN_SESSION=yes set before sourcing, KWin runs as in a session: on a private session bus
# (its window list, scripting and screenshots are reached there), and with Xwayland beside it.
# After sourcing: WAYLAND_DISPLAY and XDG_RUNTIME_DIR are set (DBUS_SESSION_BUS_ADDRESS too, in a
# session); KWIN_DIR is a scratch directory, removed on exit. A program started by the script
# keeps its id in TAVENDRO_PID, helpers started after KWin theirs in HELPER_PIDS.

source "$(dirname "${BASH_SOURCE[0]}")/server.sh" kwin KWIN_DIR BUS_PID KWIN_PID HELPER_PIDS \
    TAVENDRO_PID
HELPER_PIDS=()

unset DISPLAY QT_QPA_PLATFORM WAYLAND_SOCKET
export XDG_RUNTIME_DIR=$KWIN_DIR/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR" "$KWIN_DIR/bin"
cp "$(command -v kwin_wayland)" "$KWIN_DIR/bin/kwin_wayland"
export WAYLAND_DISPLAY=tavendro-test
kwin_options=()
# KWIN_SCALE, when set before sourcing, is the screen's scale (1.5, say).
[[ -z ${KWIN_SCALE:-} ]] || kwin_options+=(--scale "$KWIN_SCALE")
if [[ ${KWIN_SESSION:-} == yes ]]; then
    source "$(dirname "${BASH_SOURCE[0]}")/sessionbus.sh"
    start_session_bus "$KWIN_DIR"
    kwin_options+=(--xwayland)
fi
# The fake input protocol is offered to every client, the tests' own among them, where a session
# offers it only to the programs its launchers name.
HOME=$KWIN_DIR KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
    "$KWIN_DIR/bin/kwin_wayland" --virtual \
    --width 1024 --height 768 --socket "$WAYLAND_DISPLAY" --no-lockscreen \
    --no-global-shortcuts --no-kactivities "${kwin_options[@]}" >"$KWIN_DIR/kwin.log" 2>&1 &
KWIN_PID=$!
wait_for_socket "$KWIN_PID" "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" kwin_wayland "$KWIN_DIR/kwin.log"
