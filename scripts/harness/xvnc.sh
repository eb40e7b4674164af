# SPDX-License-Identifier: MIT
# Sourced by scripts/headless.sh: starts a private X server served over VNC to this machine only,
# behind a one-time password and an X cookie of its own, and stops it, and the program, on exit.
# After sourcing: VNC_DIR is a directory only we can read, removed on exit, holding the password
# (VNC_DIR/passwd) and the client's cookie (VNC_DIR/Xauthority); VNC_DISPLAY is the display and
# VNC_PORT the port it is served on. The program's id goes in PROGRAM_PID.

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/exittrap.sh"

# Each tool with the Debian package that has it, for a user of the installed program too.
for tool in Xvnc:tigervnc-standalone-server vncpasswd:tigervnc-tools xauth:xauth \
    mcookie:util-linux xdpyinfo:x11-utils; do
    command -v "${tool%%:*}" >/dev/null || {
        echo "${tool%%:*} is missing: install Debian's package ${tool#*:} (in the source tree," \
            "scripts/deps.sh run installs it)" >&2
        exit 1
    }
done

# Everything below lives in one directory only we can read: the VNC password, the X cookie, logs.
umask 077
VNC_DIR=$(mktemp -d "${TMPDIR:-/tmp}/tavendro-vnc.XXXXXX")
VNC_PID=
PROGRAM_PID=
stop_at_exit VNC_PID PROGRAM_PID
remove_at_exit "$VNC_DIR"

# One-time secrets, passed through pipes so they never show in a process list. VNC passwords
# count their first eight characters only.
password=$(head -c 48 /dev/urandom | base64 -w0 | tr -dc 'A-Za-z0-9')
printf '%s\n' "${password:0:8}" | vncpasswd -f >"$VNC_DIR/passwd"
unset password
# The server takes every cookie in its file whatever display it names; the client's must match.
cookie=$(mcookie)
: >"$VNC_DIR/server.auth"
printf 'add :0 MIT-MAGIC-COOKIE-1 %s\n' "$cookie" | xauth -q -f "$VNC_DIR/server.auth" source -

# Read from the kernel's socket tables: a probing connection would count against the blacklist
# of another VNC server.
port_in_use() {
    local hex
    hex=$(printf ':%04X ' "$1")
    awk -v port="$hex" '$4 == "0A" && index($2 " ", port) { found = 1 } END { exit !found }' \
        /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

# Xvnc exits when its port is taken, so a port lost to a server starting beside us is retried.
start_xvnc() {
    local port
    for ((port = 5900; port < 6000; port++)); do
        port_in_use "$port" && continue
        : >"$VNC_DIR/display"
        # A session of its own: a terminal's Ctrl+C goes to the whole foreground group, and the
        # server, gone first, would leave the program to report its display broken. The exit
        # trap stops it after the program.
        setsid Xvnc -displayfd 3 -nolisten tcp -localhost -rfbport "$port" \
            -SecurityTypes VncAuth -rfbauth "$VNC_DIR/passwd" -auth "$VNC_DIR/server.auth" \
            -desktop Tavendro -geometry 1024x768 -depth 24 -dpi 96 \
            3>"$VNC_DIR/display" 2>"$VNC_DIR/Xvnc.log" &
        VNC_PID=$!
        for _ in $(seq 100); do
            [[ -s $VNC_DIR/display ]] && {
                VNC_PORT=$port
                return 0
            }
            kill -0 "$VNC_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill "$VNC_PID" 2>/dev/null || true
        wait "$VNC_PID" 2>/dev/null || true
        VNC_PID=
    done
    echo "Xvnc did not start:" >&2
    cat "$VNC_DIR/Xvnc.log" >&2
    return 1
}
start_xvnc
VNC_DISPLAY=":$(head -n1 "$VNC_DIR/display")"
: >"$VNC_DIR/Xauthority"
printf 'add %s MIT-MAGIC-COOKIE-1 %s\n' "$VNC_DISPLAY" "$cookie" |
    xauth -q -f "$VNC_DIR/Xauthority" source -
unset cookie
