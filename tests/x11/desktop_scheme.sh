#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The desktop's switch between light and dark while the program runs, through the desktop's own
# portal: Debian's xdg-desktop-portal with GNOME's backend, which reads GSettings'
# org.gnome.desktop.interface color-scheme, or with KDE's, which follows the palette Plasma
# writes into kdeglobals. The switch is flipped as each desktop flips it: on GNOME `gsettings
# set` of the key its Dark Style switch writes; on Plasma the colour scheme's colours written into
# kdeglobals and the palette's change announced on D-Bus, as Plasma's colour settings do. The
# program runs under Qt's portal theme (portal), as in colour_scheme.sh, or under the theme Qt
# picks for that desktop by itself (desktop): on GNOME Qt's own GNOME theme, which in Qt 6.8 does
# not read the portal's scheme (6.11's does; the program reads it where Qt reports none), on
# Plasma Plasma's platform theme. The checks of the window's colours are colour_scheme.sh's
# (scheme_colours.sh).
# Nothing of the user's is read or touched: the bus, GSettings (its keyfile backend), kdeglobals
# and every other setting live in the test's own folder. The backends need no compositor and no
# GNOME Shell: each serves its settings alone on the X display.
#   desktop_scheme.sh PROGRAM QT_VERSION gnome|kde portal|desktop
# Exits 77 (skipped) on Qt before 6.5, which reports no colour scheme, and where the release lacks
# the desktop's portal backend.
program=$1 desktop=$3 theme=$4
if [[ $(printf '%s\n' "$2" 6.5 | sort -V | head -n1) != 6.5 ]]; then
    echo "SKIP: Qt $2 reports no colour scheme (QStyleHints::colorScheme is new in Qt 6.5)," \
        "so there is no switch of the desktop's to follow"
    exit 77
fi

# service_exec NAME: the program D-Bus would start for the service NAME, as the desktop's bus would.
service_exec() {
    sed -n 's/^Exec=//p' "/usr/share/dbus-1/services/$1.service" 2>/dev/null | head -n1
}
case $desktop in
gnome)
    backend_name=org.freedesktop.impl.portal.desktop.gnome
    export XDG_CURRENT_DESKTOP=GNOME
    ;;
kde)
    backend_name=org.freedesktop.impl.portal.desktop.kde
    export XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true
    ;;
*)
    echo "usage: $0 PROGRAM QT_VERSION gnome|kde portal|desktop" >&2
    exit 2
    ;;
esac
[[ $theme == portal || $theme == desktop ]] || {
    echo "usage: $0 PROGRAM QT_VERSION gnome|kde portal|desktop" >&2
    exit 2
}
frontend=$(service_exec org.freedesktop.portal.Desktop)
backend=$(service_exec "$backend_name")
if [[ ! -x $frontend || ! -x $backend ]]; then
    echo "SKIP: the desktop portal ($frontend) or $desktop's backend ($backend) is not installed"
    exit 77
fi

source "$(dirname "$0")/../../scripts/harness/xvfb.sh"
source "$(dirname "$0")/../../scripts/harness/atspi.sh"
source "$(dirname "$0")/scheme_colours.sh"

# The desktop's settings, all in the test's folder. GSettings keeps them in a key file there,
# which every process watches, so a change made by gsettings reaches the backend.
export XDG_CONFIG_HOME=$XVFB_DIR/config XDG_DATA_HOME=$XVFB_DIR/data
export XDG_CACHE_HOME=$XVFB_DIR/cache XDG_STATE_HOME=$XVFB_DIR/state
export GSETTINGS_BACKEND=keyfile
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
LOGS=("$XVFB_DIR/backend.log" "$XVFB_DIR/frontend.log")

# On Plasma the colour scheme's colours are copied into kdeglobals, under the scheme's name, and
# the palette's change announced with KGlobalSettings' notifyChange (0, its palette change): the
# signal Plasma's platform theme reloads the palette on, in the backend as in any Qt program of
# the session, and the one the backend announces the new scheme on.
plasma_scheme() {
    local file
    file=/usr/share/color-schemes/$1.colors
    [[ -r $file ]] || fail "Plasma's colour scheme $1 is not installed ($file): Debian's kde-style-breeze"
    {
        printf '[General]\nColorScheme=%s\n\n' "$1"
        awk '/^\[/ { keep = $0 ~ /^\[(Colors:|ColorEffects:|WM\])/ } keep' "$file"
    } >"$XDG_CONFIG_HOME/kdeglobals"
    dbus-send --session --type=signal /KGlobalSettings org.kde.KGlobalSettings.notifyChange \
        int32:0 int32:0
}

# portal_scheme: the colour scheme the portal reports now, 0 (no preference), 1 dark or 2 light.
portal_scheme() {
    gdbus call --session --dest org.freedesktop.portal.Desktop \
        --object-path /org/freedesktop/portal/desktop \
        --method org.freedesktop.portal.Settings.Read org.freedesktop.appearance color-scheme \
        2>/dev/null | grep -o 'uint32 [0-9]*' | cut -d' ' -f2
}

# switch_to dark|light: the desktop's switch flipped as the desktop flips it, once the portal
# reports the new scheme. GNOME's switch writes 'default' for light, which the portal reports as
# no preference.
switch_to() {
    local want
    case $desktop:$1 in
    gnome:dark) gsettings set org.gnome.desktop.interface color-scheme prefer-dark && want=1 ;;
    gnome:light) gsettings set org.gnome.desktop.interface color-scheme default && want=0 ;;
    kde:dark) plasma_scheme BreezeDark && want=1 ;;
    kde:light) plasma_scheme BreezeLight && want=2 ;;
    esac
    for _ in $(seq 100); do
        [[ $(portal_scheme) == "$want" ]] && return 0
        sleep 0.05
    done
    fail "after the switch to $1 the portal reports colour scheme '$(portal_scheme)', not $want"
}

# wait_for_name NAME LOG: returns once NAME is owned on the session bus.
wait_for_name() {
    local owned=
    for _ in $(seq 200); do
        owned=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus \
            /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null) || true
        [[ $owned == *true* ]] && return 0
        sleep 0.05
    done
    fail "$1 did not appear on the session bus"
}

start_atspi
# The bus starts nothing by itself: the backend first, on Plasma with a kdeglobals of its light
# scheme, as a new user's session has it; then the frontend, which picks the backends it asks by
# the desktop's name (and its portals.conf, on releases whose frontend reads one).
[[ $desktop == kde ]] && plasma_scheme BreezeLight
"$backend" >"$XVFB_DIR/backend.log" 2>&1 &
HELPER_PIDS+=($!)
wait_for_name "$backend_name"
"$frontend" >"$XVFB_DIR/frontend.log" 2>&1 &
HELPER_PIDS+=($!)
wait_for_name org.freedesktop.portal.Desktop

start_program() {
    if [[ $theme == portal ]]; then
        QT_QPA_PLATFORMTHEME=xdgdesktopportal start_tavendro "$program"
    else
        start_tavendro env -u QT_QPA_PLATFORMTHEME "$program"
    fi
}

echo "the desktop portal $frontend with $backend; the program under the $theme's theme"
switches light dark
# Qt 6.11's GTK theme reports a light scheme at a start in dark, though the portal says dark, and
# follows the portal only from its first change on. The program follows Qt wherever Qt reports a
# scheme; letting the portal win instead broke the portal theme's start in dark. Left open.
if [[ $desktop == gnome && $theme == desktop ]] && printf '%s\n' 6.11 "$2" | sort -CV; then
    echo "SKIP: a start in dark under Qt $2's GTK theme, which reports light at that start" \
        "(the switches from a start in light were checked)"
    exit 77
fi
switches dark light
