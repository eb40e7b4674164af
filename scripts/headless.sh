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

for tool in Xvnc vncpasswd xauth mcookie xdpyinfo; do
    command -v "$tool" >/dev/null || {
        echo "$tool is missing: scripts/deps.sh run installs it" >&2
        exit 1
    }
done

# Everything below lives in one directory only we can read: the VNC password, the X cookie, logs.
umask 077
private=$(mktemp -d "${TMPDIR:-/tmp}/tavendro-vnc.XXXXXX")
server_pid=
program_pid=

stop() {
    local status=$?
    trap - EXIT INT TERM
    set +e
    for pid in $program_pid $server_pid; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$private"
    exit "$status"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# One-time secrets, passed through pipes so they never show in a process list. VNC passwords
# count their first eight characters only.
password=$(head -c 48 /dev/urandom | base64 -w0 | tr -dc 'A-Za-z0-9')
printf '%s\n' "${password:0:8}" | vncpasswd -f >"$private/passwd"
unset password
# The server takes every cookie in its file whatever display it names; the client's must match.
cookie=$(mcookie)
: >"$private/server.auth"
printf 'add :0 MIT-MAGIC-COOKIE-1 %s\n' "$cookie" | xauth -q -f "$private/server.auth" source -

# Read from the kernel's socket tables: a probing connection would count against the blacklist
# of another VNC server.
port_in_use() {
    local hex
    hex=$(printf ':%04X ' "$1")
    awk -v port="$hex" '$4 == "0A" && index($2 " ", port) { found = 1 } END { exit !found }' \
        /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

# Xvnc exits when its port is taken, so a port lost to a server starting beside us is retried.
start_server() {
    local port
    for ((port = 5900; port < 6000; port++)); do
        port_in_use "$port" && continue
        : >"$private/display"
        Xvnc -displayfd 3 -nolisten tcp -localhost -rfbport "$port" \
            -SecurityTypes VncAuth -rfbauth "$private/passwd" -auth "$private/server.auth" \
            -desktop Tavendro -geometry 1024x768 -depth 24 -dpi 96 \
            3>"$private/display" 2>"$private/Xvnc.log" &
        server_pid=$!
        for _ in $(seq 100); do
            [[ -s $private/display ]] && {
                vnc_port=$port
                return 0
            }
            kill -0 "$server_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
        server_pid=
    done
    echo "Xvnc did not start:" >&2
    cat "$private/Xvnc.log" >&2
    return 1
}
start_server
display=":$(head -n1 "$private/display")"
: >"$private/Xauthority"
printf 'add %s MIT-MAGIC-COOKIE-1 %s\n' "$display" "$cookie" |
    xauth -q -f "$private/Xauthority" source -
unset cookie

DISPLAY=$display XAUTHORITY=$private/Xauthority XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$private} \
    "$@" &
program_pid=$!

# Quoted for pasting into a shell, whatever TMPDIR holds.
quote() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
passwd_file=$(quote "$private/passwd")

cat <<EOF
No display found: $(basename "$1") runs on the private X display $display, served over VNC.
The VNC server listens on 127.0.0.1 only (and [::1]), port $vnc_port: no other machine can reach it.
  Look at it:             xtigervncviewer -passwd $passwd_file localhost:$vnc_port
  From another machine:   ssh -L $vnc_port:localhost:$vnc_port $(hostname)
                          then copy $passwd_file there and run the same viewer command with the copy.
The password is random and for this run only; its file is removed when this ends.
There is no window manager on it: press Ctrl+C here to stop the program and the display.
EOF

status=0
wait "$program_pid" || status=$?
program_pid=
exit "$status"
