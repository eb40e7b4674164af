#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# With no session bus, nothing starts one: Qt's accessibility bridge asks for the bus as the
# window is built, and libdbus, finding none named, would autolaunch a dbus-launch and a
# dbus-daemon that outlive the program and write to ~/.dbus/session-bus/. Checked for the program
# with no bus named at all (as from a bare ssh or a console), and for another Qt program run as
# the harness runs test programs. Usage: session_bus.sh PROGRAM QT-PROGRAM [ARGS...]
source "$(dirname "$0")/../../scripts/harness/xvfb.sh"
program=$1
shift

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Every process started from here carries the mark in its environment, dbus-launch and its
# daemon among them, whoever their parent ends up being.
mark=tavendro-session-bus-$$-$RANDOM
marked() {
    local environ pid
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        [[ $pid != "$$" ]] || continue
        if grep -qzx "TAVENDRO_TEST_MARK=$mark" "$environ" 2>/dev/null; then
            echo "$pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
        fi
    done
}

# name | how it is started | whether it is the program, to be stopped once its window is up
cases=(
    "the program with no bus named|env -u DBUS_SESSION_BUS_ADDRESS $program|window"
    "a Qt program as the harness runs it|$*|runs"
)
for case in "${cases[@]}"; do
    IFS='|' read -r name command kind <<<"$case"
    home=$XVFB_DIR/home
    rm -rf "$home" && mkdir "$home"
    if [[ $kind == window ]]; then
        HOME=$home TAVENDRO_TEST_MARK=$mark start_tavendro $command
        stop_tavendro
    else
        HOME=$home TAVENDRO_TEST_MARK=$mark $command >"$XVFB_DIR/qt.log" 2>&1 ||
            fail "$name: exited with $?: $(tail -n3 "$XVFB_DIR/qt.log")"
    fi
    left=$(marked)
    [[ -z $left ]] || fail "$name: left running: $left"
    [[ -z $(ls -A "$home") ]] || fail "$name: wrote in the home folder: $(cd "$home" && find . -mindepth 1)"
done

((failures == 0)) || exit 1
echo "no session bus: nothing launched, nothing left running, nothing written in the home folder"
