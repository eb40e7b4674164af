#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# With no display, scripts/headless.sh serves the program over VNC on the loopback address only,
# behind a password and a private X cookie, and leaves nothing running once it is interrupted or
# the program ends. Usage: vnc_loopback.sh HEADLESS-SCRIPT [PROGRAM]; without a PROGRAM the
# script is one that knows its program, as the installed tavendro-vnc does.
set -euo pipefail
headless=$1
program=("${@:2}")
unset DISPLAY WAYLAND_DISPLAY

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tavendro-headless.XXXXXX")
runner_pid=
started=()
private=
# Ends whatever a failed run of the script under test left behind.
kill_leftovers() {
    local pid
    for pid in $runner_pid "${started[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    [[ -z $runner_pid ]] || wait "$runner_pid" 2>/dev/null || true
    [[ -z $private ]] || rm -rf "$private"
    runner_pid=
    started=()
}
finish() {
    local status=$?
    set +e
    kill_leftovers
    rm -rf "$scratch"
    exit "$status"
}
trap finish EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Starts the script, with the environment assignments given, and reads what it printed: the port,
# the password file, the private directory.
start_headless() {
    # A background job inherits SIGINT ignored, and bash cannot trap a signal ignored on entry:
    # reset it, as a terminal's Ctrl+C would find it. A process group of its own, as a terminal's
    # foreground job has, so that a Ctrl+C can go to all of it.
    python3 -c 'import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
os.setpgid(0, 0)
os.execvp(sys.argv[1], sys.argv[1:])' env "$@" bash "$headless" "${program[@]}" >"$scratch/out" 2>&1 &
    runner_pid=$!
    local viewer=
    for _ in $(seq 200); do
        viewer=$(grep -o "xtigervncviewer -passwd '[^']*' localhost:[0-9]*" "$scratch/out") && break
        kill -0 "$runner_pid" 2>/dev/null || break
        sleep 0.1
    done
    [[ -n $viewer ]] || { cat "$scratch/out"; echo "no viewer command was printed"; exit 1; }
    port=${viewer##*:}
    # The path is printed quoted, to be pasted into a shell as it is.
    passwd_file=$(sed "s/.* -passwd '\\([^']*\\)' .*/\\1/" <<<"$viewer")
    private=$(dirname "$passwd_file")
    display=$(grep -o 'private X display :[0-9]*' "$scratch/out" | grep -o ':[0-9]*$') ||
        { cat "$scratch/out"; echo "no private display was printed"; exit 1; }
    grep -q '127\.0\.0\.1 only' "$scratch/out" || fail "it does not say it listens on 127.0.0.1 only"
    grep -qF "ssh -L $port:localhost:$port" "$scratch/out" || fail "no ssh tunnel command printed"
    # The window appears once the program is up; by then both children exist. A loaded machine
    # (two cores, other builds beside) may take a while.
    local shown=
    for _ in $(seq 300); do
        DISPLAY=$display XAUTHORITY=$private/Xauthority xdotool search --onlyvisible \
            --name '^Tavendro, version 1\.0$' >/dev/null 2>&1 && shown=yes && break
        kill -0 "$runner_pid" 2>/dev/null || break
        sleep 0.1
    done
    mapfile -t started < <(pgrep -P "$runner_pid")
    [[ -n $shown ]] || { cat "$scratch/out"; echo "the window did not show within 30 s"; exit 1; }
}

# Waits for the script to end and checks that it took everything it started with it.
expect_all_gone() {
    local how=$1
    for _ in $(seq 100); do
        kill -0 "$runner_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$runner_pid" 2>/dev/null; then
        fail "$how: the script is still running"
        ps -o pid,stat,wchan:20,cmd --ppid "$runner_pid" -p "$runner_pid"
        kill_leftovers
        return
    fi
    wait "$runner_pid" 2>/dev/null || true
    runner_pid=
    for pid in "${started[@]}"; do
        kill -0 "$pid" 2>/dev/null && fail "$how: $(ps -o comm= -p "$pid") ($pid) is still running"
    done
    [[ ! -e $private ]] || fail "$how: $private was not removed"
    kill_leftovers
}

answers() { timeout 3 bash -c 'exec 3<>"/dev/tcp/$0/$1"' "$1" "$port" 2>/dev/null; }

# An RFB server names its version, then offers its security types: VNC authentication (2) only.
check_rfb_handshake() {
    local banner offered
    if ! exec 3<>"/dev/tcp/127.0.0.1/$port"; then
        fail "127.0.0.1:$port takes no connection"
        return
    fi
    read -r -t 5 banner <&3 || true
    [[ $banner == "RFB 003.008" ]] || fail "127.0.0.1:$port greets with '$banner', not RFB 003.008"
    printf 'RFB 003.008\n' >&3
    offered=$(timeout 5 head -c 2 <&3 | od -An -tu1 | tr -s ' ') || true
    [[ $offered == " 1 2" ]] || fail "security types offered are '$offered', not VNC auth alone"
    exec 3>&-
}

check_loopback_only() {
    local address others
    # Every address of this machine but the loopback; link-local ones need their interface named.
    others=$(ip -o addr show | awk '{split($4, a, "/"); print a[1] (a[1] ~ /^fe80:/ ? "%" $2 : "")}' |
        grep -vE '^(127\.|::1$)' || true)
    for address in $others; do
        answers "$address" && fail "port $port answers on $address"
    done
    echo "refused on: $(tr '\n' ' ' <<<"${others:-(no other address)}")"
    local listening
    listening=$(ss -Hltn "sport = :$port" | awk '{print $4}')
    [[ -n $listening ]] || fail "nothing listens on port $port"
    for address in $listening; do
        [[ $address == 127.0.0.1:$port || $address == "[::1]:$port" ]] ||
            fail "port $port is bound to $address"
    done
}

check_private_files() {
    [[ $(stat -c %a "$private") == 700 ]] || fail "$private is not 0700"
    [[ $(stat -c %a "$passwd_file") == 600 ]] || fail "$passwd_file is not 0600"
    # Without the cookie no client gets onto the X display.
    XAUTHORITY=/dev/null xdpyinfo -display "$display" >/dev/null 2>&1 &&
        fail "$display accepts a client without its cookie"
    DISPLAY=$display XAUTHORITY=$private/Xauthority xdotool search --onlyvisible \
        --name '^Tavendro, version 1\.0$' >/dev/null || fail "no Tavendro window on $display"
    local names
    names=$(ps -o comm= -p "$(IFS=,; echo "${started[*]}")" | LC_ALL=C sort | tr '\n' ' ') || true
    [[ $names == "Xvnc tavendro " ]] || fail "the script started '$names', not Xvnc and tavendro"
}

start_headless
answers 127.0.0.1 || fail "port $port does not answer on 127.0.0.1"
check_rfb_handshake
check_loopback_only
check_private_files
# Ctrl+C in a terminal: SIGINT to the whole foreground group. The program ends before its
# display does, and says nothing of it.
kill -INT -- "-$runner_pid"
expect_all_gone "after Ctrl+C"
if grep -q "X11 connection broke" "$scratch/out"; then
    fail "after Ctrl+C the program reports its display broken: $(grep "X11 connection" "$scratch/out")"
fi

start_headless
program_pid=$(pgrep -P "$runner_pid" -x tavendro) ||
    { cat "$scratch/out"; echo "the script runs no tavendro"; exit 1; }
kill -TERM "$program_pid"
expect_all_gone "after the program ended"

# A display left in the environment that no longer answers is reported and replaced.
source "$(dirname "$0")/../../scripts/harness/displays.sh"
stale=:$(free_display)
start_headless DISPLAY="$stale"
grep -qF "No display answers at DISPLAY=$stale: serving the window headless instead." \
    "$scratch/out" || fail "the stale DISPLAY=$stale is not reported"
check_private_files
kill -INT "$runner_pid"
expect_all_gone "after Ctrl+C, serving in place of $stale"

((failures == 0)) || exit 1
echo "served on 127.0.0.1:$port only; nothing left running"
