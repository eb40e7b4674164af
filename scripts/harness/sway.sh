# SPDX-License-Identifier: MIT
# Sourced by the tests that need a wlroots desktop: starts sway's headless backend on a private
# socket, with no X display beside it and no input device, and stops it on exit. sway will not
# run as root: as root it runs as nobody, and the socket is reached by its path.
# After sourcing: WAYLAND_DISPLAY (the socket's path) and XDG_RUNTIME_DIR (a private one for the
# clients) are set; SWAY_DIR is a scratch directory, removed on exit; SWAYSOCK is sway's IPC socket,
# for swaymsg. SWAY_OUTPUT, when set before sourcing, adds to the output's line of sway's
# configuration (scale 1.5, say). A program started by the script keeps its id in TAVENDRO_PID,
# helpers started after sway theirs in HELPER_PIDS.

source "$(dirname "${BASH_SOURCE[0]}")/server.sh" sway SWAY_DIR SWAY_PID HELPER_PIDS TAVENDRO_PID
HELPER_PIDS=()

unset DISPLAY QT_QPA_PLATFORM WAYLAND_SOCKET
chmod 755 "$SWAY_DIR"
mkdir -m 700 "$SWAY_DIR/runtime" "$SWAY_DIR/sway-runtime"
printf 'output HEADLESS-1 resolution 1024x768 %s\n' "${SWAY_OUTPUT:-}" >"$SWAY_DIR/config"
chmod 644 "$SWAY_DIR/config"
as_user=()
if ((EUID == 0)); then
    chown nobody "$SWAY_DIR/sway-runtime"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
"${as_user[@]}" env -i PATH="$PATH" HOME="$SWAY_DIR" XDG_RUNTIME_DIR="$SWAY_DIR/sway-runtime" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$SWAY_DIR/config" >"$SWAY_DIR/sway.log" 2>&1 &
SWAY_PID=$!
export XDG_RUNTIME_DIR=$SWAY_DIR/runtime
export WAYLAND_DISPLAY=$SWAY_DIR/sway-runtime/wayland-1
wait_for_socket "$SWAY_PID" "$WAYLAND_DISPLAY" sway "$SWAY_DIR/sway.log"
for _ in $(seq 100); do
    SWAYSOCK=$(find "$SWAY_DIR/sway-runtime" -maxdepth 1 -name 'sway-ipc.*.sock' | head -n1)
    [[ -z $SWAYSOCK ]] || break
    sleep 0.05
done
export SWAYSOCK
