# SPDX-License-Identifier: MIT
# Sourced after xvfb.sh (or a compositor's script: sway.sh, kwin.sh, mutter.sh) by tests that read
# the window through the accessibility bus, as a screen reader does. start_atspi starts a private
# D-Bus session, unless the compositor's script started one (BUS_PID), and the AT-SPI bus on it, and makes
# Qt publish its accessibility tree; the program must be started after it. atspi COMMAND ...
# runs the client in atspi.py (see there for the commands) against the running program.

ATSPI_CLIENT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/atspi.py
# shellcheck source=sessionbus.sh
source "$(dirname "${BASH_SOURCE[0]}")/sessionbus.sh"

# start_atspi [DIR]: the bus's files go in DIR, the X server's scratch directory unless told.
start_atspi() {
    local dir=${XVFB_DIR:-${HARNESS_DIR:?}}
    # Our own session bus: every daemon on it is one we started and stop.
    if [[ -z ${BUS_PID:-} ]]; then
        start_session_bus "$dir"
        HELPER_PIDS+=("$BUS_PID")
    fi

    # The launcher starts the accessibility bus and ends it when it is stopped itself; the
    # registry that bus activates leaves when the bus goes. --launch-immediately is the one option
    # every release's launcher takes: the one of Debian testing (2.62) aborts on --a11y=1, so
    # accessibility is turned on below, over the bus, as a desktop's settings turn it on. The
    # launcher keeps that setting in GSettings: in memory, never in the user's own settings.
    GSETTINGS_BACKEND=memory /usr/libexec/at-spi-bus-launcher --launch-immediately \
        >"$dir/at-spi.log" 2>&1 &
    HELPER_PIDS+=($!)
    local owned=
    for _ in $(seq 100); do
        owned=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus \
            /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus \
            2>/dev/null) || true
        [[ $owned == *true* ]] && break
        sleep 0.05
    done
    [[ $owned == *true* ]] || {
        echo "the AT-SPI bus did not start"
        cat "$dir/at-spi.log"
        exit 1
    }
    a11y_enabled Set variant:boolean:true
    [[ $(a11y_enabled Get) == *true* ]] || {
        echo "the AT-SPI bus did not turn accessibility on"
        cat "$dir/at-spi.log"
        exit 1
    }

    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# a11y_enabled Get|Set [VALUE]: the accessibility bus's own switch, as a desktop's settings flip it.
a11y_enabled() {
    dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        "org.freedesktop.DBus.Properties.$1" string:org.a11y.Status string:IsEnabled "${@:2}"
}

# Debian's pyatspi lives in the system interpreter, not in whatever python3 is first on PATH.
atspi() {
    /usr/bin/python3 "$ATSPI_CLIENT" --pid "$TAVENDRO_PID" "$@"
}

# A real mouse click at the middle of the control that AT-SPI finds by NAME (and ROLE).
click_control() {
    local x y width height
    read -r x y width height < <(atspi extents "$1" ${2:+--role "$2"})
    xdotool mousemove --sync $((x + width / 2)) $((y + height / 2)) click 1
}
