#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# With no display that answers, the real program says which it tried and how to run it without
# one, in one line, and exits with status 1: no abort, no core, no advice to reinstall. With a
# Wayland socket that is gone beside an X display that answers, it opens its window on X.
source "$(dirname "$0")/../../scripts/harness/xvfb.sh"
program=$1
live=$DISPLAY

# A display number nobody serves, and a Wayland socket file nobody listens on.
dead=:$(free_display)
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$XVFB_DIR/wayland-gone"
headless="; to show the window without a display, run tavendro-vnc (scripts/run.sh in a source tree)"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# name | environment | the line expected
cases=(
    "an X display that does not answer|DISPLAY=$dead|tavendro: cannot open the X display \"$dead\"$headless"
    "no display at all||tavendro: no display is set (DISPLAY and WAYLAND_DISPLAY are empty)$headless"
    "a Wayland socket that is gone and a dead X display|WAYLAND_DISPLAY=wayland-gone DISPLAY=$dead|tavendro: cannot open the Wayland display \"wayland-gone\" or the X display \"$dead\"$headless"
    "QT_QPA_PLATFORM=xcb on a dead display|QT_QPA_PLATFORM=xcb DISPLAY=$dead|tavendro: cannot open the X display \"$dead\"$headless"
)
for case in "${cases[@]}"; do
    IFS='|' read -r name environment expected <<<"$case"
    run=$XVFB_DIR/run
    rm -rf "$run" && mkdir "$run"
    status=0
    # A core, if the program aborted, would land in its working directory: as large as allowed.
    (cd "$run" && ulimit -c "$(ulimit -H -c)" &&
        exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $environment "$program") \
        >"$run/stdout" 2>"$run/stderr" || status=$?
    [[ $status == 1 ]] || fail "$name: exit status $status, not 1"
    [[ $(cat "$run/stderr") == "$expected" ]] || fail "$name: printed '$(cat "$run/stderr")'"
    [[ ! -s $run/stdout ]] || fail "$name: printed on standard output: $(cat "$run/stdout")"
    ! grep -qi reinstall "$run/stderr" || fail "$name: advises to reinstall"
    [[ -z $(find "$run" -name 'core*') ]] || fail "$name: left a core file"
done

WAYLAND_DISPLAY=wayland-gone DISPLAY=$live start_tavendro env -u QT_QPA_PLATFORM "$program"
echo "with the Wayland socket gone the window opened on $live"

((failures == 0)) || exit 1
echo "no display answering: one line and status 1, in ${#cases[@]} cases"
