# SPDX-License-Identifier: MIT
# Sourced by whatever starts the real program on a display it already has (xvfb.sh, the bench's
# scripts): wait_for_window LOG... sets TAVENDRO_WINDOW to the program's top-level window once it
# shows, within 10 s; otherwise it prints the logs and exits 1.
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
