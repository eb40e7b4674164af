# SPDX-License-Identifier: MIT
# Sourced by whatever drives the real window on X11 (tests, benchmarks, screenshots): starts a
# private Xvfb and stops it, and the program, on exit.
# After sourcing: DISPLAY is set; XVFB_DIR is a scratch directory, removed on exit;
# start_tavendro PROGRAM starts it and sets TAVENDRO_PID and TAVENDRO_WINDOW (the X window id
# found by its title); focus_tavendro gives it the keyboard; stop_tavendro ends it;
# serve_clipboard FILE has another program (xclip) offer FILE on the clipboard;
# wait_for_settled_memory returns once the program's resident memory stops changing.
# Helpers that start daemons of their own add their ids to HELPER_PIDS: they are stopped after
# the program and before the X server, the last started first.

source "$(dirname "${BASH_SOURCE[0]}")/server.sh" x11 XVFB_DIR XVFB_PID HELPER_PIDS TAVENDRO_PID
source "$(dirname "${BASH_SOURCE[0]}")/window.sh"
source "$(dirname "${BASH_SOURCE[0]}")/displays.sh"
HELPER_PIDS=()

# A display number of our own, in the harness's range (displays.sh). Xvfb's lock file settles a
# race with a test that picked the same number: the loser exits and tries another. With
# -displayfd, Xvfb writes the number once it takes connections. -noreset: a server resets when its
# last client leaves, refusing connections meanwhile, and the check here and the helpers leave.
start_xvfb() {
    local display
    for _ in $(seq 20); do
        display=$(free_display) || break
        : >"$XVFB_DIR/display"
        Xvfb ":$display" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
            3>"$XVFB_DIR/display" 2>"$XVFB_DIR/xvfb.log" &
        XVFB_PID=$!
        for _ in $(seq 100); do
            [[ -s $XVFB_DIR/display ]] && break
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.05
        done
        if [[ -s $XVFB_DIR/display ]] && xdpyinfo -display ":$display" >/dev/null 2>&1; then
            export DISPLAY=":$display"
            return 0
        fi
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=
    done
    echo "Xvfb did not start"
    cat "$XVFB_DIR/xvfb.log" 2>/dev/null || true
    exit 1
}
start_xvfb
export XDG_RUNTIME_DIR="$XVFB_DIR"

start_tavendro() {
    "$@" >"$XVFB_DIR/tavendro.log" 2>&1 &
    TAVENDRO_PID=$!
    wait_for_window "$XVFB_DIR/tavendro.log" "$XVFB_DIR/xvfb.log"
}

# There is no window manager to hand out the keyboard: give the window the X input focus.
focus_tavendro() {
    xdotool windowfocus --sync "$TAVENDRO_WINDOW"
}

stop_tavendro() {
    kill "$TAVENDRO_PID"
    wait "$TAVENDRO_PID" 2>/dev/null || true
    TAVENDRO_PID=
}

serve_clipboard() {
    xclip -quiet -selection clipboard -i "$1" >/dev/null 2>&1 &
    HELPER_PIDS+=("$!")
    sleep 0.5
}

# A paste from another program goes on after the window has answered (the box waits for the
# selection in an event loop of its own), so the end of one shows in the memory, not in a ping.
wait_for_settled_memory() {
    local last="" now
    for _ in $(seq 600); do
        now=$(awk '$1 == "VmRSS:" { print $2 }' "/proc/$TAVENDRO_PID/status")
        [[ $now == "$last" ]] && return 0
        last=$now
        sleep 0.5
    done
}
