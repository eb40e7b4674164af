# SPDX-License-Identifier: MIT
# Sourced by whatever starts the real program on a display it already has (xvfb.sh, the bench's
# scripts, the Wayland tests): wait_for_window LOG... sets TAVENDRO_WINDOW to the program's X11
# top-level window once it shows, within 10 s; otherwise it prints the logs and exits 1.
wait_for_window() {
    TAVENDRO_WINDOW=
    for _ in $(seq 100); do
        TAVENDRO_WINDOW=$(xdotool search --onlyvisible --name '^Tavendro, version 1\.0$' \
            2>/dev/null | head -n1) || true
        [[ -n $TAVENDRO_WINDOW ]] && return 0
        sleep 0.1
    done
    echo "the window \"Tavendro, version 1.0\" did not appear"
    cat "$@"
    exit 1
}

# wait_for_wayland_map LOG PID: waits up to 10 s, while PID lives, for the window of a program
# run with WAYLAND_DEBUG=client into LOG to be mapped: a buffer attached after the first configure
# was acknowledged. The log names an object interface@id with libwayland 1.21 (Debian 12),
# interface#id from 1.23 on. Fails when it was not.
wayland_mapped() {
    sed -n '/xdg_surface[@#][0-9]*\.ack_configure/,$p' "$1" 2>/dev/null |
        grep -q 'wl_surface[@#][0-9]*\.attach(wl_buffer[@#]'
}
wait_for_wayland_map() {
    for _ in $(seq 100); do
        wayland_mapped "$1" && return 0
        kill -0 "$2" 2>/dev/null || break
        sleep 0.1
    done
    wayland_mapped "$1"
}
