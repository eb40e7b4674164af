#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program on X11 under the window manager of a desktop people run, as its user meets it:
#   on_x11.sh kwin_x11|kwin|mutter PROGRAM PRINT_LAYOUT KWIN_FAKE_INPUT QT_VERSION
# kwin_x11 is KDE Plasma's X11 window manager on Xvfb; kwin and mutter serve X11 through Xwayland
# beside their Wayland session (an X11 program on a Wayland desktop). Identity: the title, the
# class of its launcher (StartupWMClass), one window, a fixed size (the window manager's own
# word: it offers no resize), KWin's launcher and icon for it. Size: a client area of the layout's
# size in the frame the window manager draws, inside the screen. Input through XTEST, and the
# checks of interact.sh; screenshots from KWin's screenshot interface, or from the X server.
# Exits 77 (skipped) when the release lacks the desktop, saying so.
set -euo pipefail
desktop=$1 program=$2 print_layout=$3 fake_input=${4:-none} qt_version=${5:-0}
here=$(cd "$(dirname "$0")" && pwd)
harness=$here/../../scripts/harness
app_id=io.github.tavendro.Tavendro
wm_class=$(sed -n 's/^StartupWMClass=//p' "$here/../../packaging/$app_id.desktop")

skip() {
    echo "SKIP: $*"
    exit 77
}
case $desktop in
kwin_x11) command -v kwin_x11 >/dev/null || skip "no kwin_x11 here: no KDE Plasma on X11 to run" ;;
kwin)
    command -v kwin_wayland >/dev/null || skip "no kwin_wayland here: no KDE Plasma to run"
    [[ -x $fake_input ]] || skip "no client for KWin's fake input was built (plasma-wayland-protocols missing)"
    ;;
mutter) command -v mutter >/dev/null || skip "no mutter here: no GNOME to run" ;;
*)
    echo "usage: $0 kwin_x11|kwin|mutter PROGRAM PRINT_LAYOUT" >&2
    exit 2
    ;;
esac
command -v Xwayland >/dev/null || [[ $desktop == kwin_x11 ]] || skip "no Xwayland here"

data=$(mktemp -d "${TMPDIR:-/tmp}/tavendro-data.XXXXXX")
export XDG_DATA_HOME=$data
mkdir -p "$data/applications" "$data/icons/hicolor/scalable/apps"
cp "$here/../../packaging/$app_id.desktop" "$data/applications/"
cp "$here/../../packaging/$app_id.svg" "$data/icons/hicolor/scalable/apps/"
case $desktop in
kwin_x11)
    source "$harness/xvfb.sh"
    remove_at_exit "$data"
    HARNESS_DIR=$XVFB_DIR
    source "$harness/sessionbus.sh"
    start_session_bus "$XVFB_DIR"
    HELPER_PIDS+=("$BUS_PID")
    HOME=$XVFB_DIR KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 kwin_x11 --replace >"$XVFB_DIR/kwin.log" 2>&1 &
    HELPER_PIDS+=($!)
    KWIN_LOG=$XVFB_DIR/kwin.log
    version=$(kwin_x11 --version 2>/dev/null)
    ;;
kwin)
    KWIN_SESSION=yes
    source "$harness/kwin.sh"
    remove_at_exit "$data"
    HARNESS_DIR=$KWIN_DIR
    KWIN_LOG=$KWIN_DIR/kwin.log
    # KWin makes the X display's socket itself, and its lock names KWin's process.
    DISPLAY=
    for _ in $(seq 100); do
        for lock in /tmp/.X*-lock; do
            [[ $(tr -dc 0-9 <"$lock" 2>/dev/null) == "$KWIN_PID" ]] || continue
            DISPLAY=:$(basename "$lock" | tr -dc 0-9)
        done
        [[ -z $DISPLAY ]] || break
        sleep 0.1
    done
    version=$("$KWIN_DIR/bin/kwin_wayland" --version 2>/dev/null)
    ;;
mutter)
    source "$harness/mutter.sh"
    remove_at_exit "$data"
    HARNESS_DIR=$MUTTER_DIR
    DISPLAY=$MUTTER_X_DISPLAY
    # mutter lets in only the clients that hold its Xwayland's key.
    XAUTHORITY=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n1)
    export XAUTHORITY
    version=$(mutter --version | head -n1)
    ;;
esac
[[ -n ${DISPLAY:-} ]] || { echo "FAIL: $desktop serves no X display"; exit 1; }
export DISPLAY
# The window manager is up once it has claimed the screen.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
KWIN_WAYLAND=${WAYLAND_DISPLAY:-}
unset WAYLAND_DISPLAY
source "$harness/atspi.sh"
if [[ $desktop == kwin_x11 ]]; then
    echo "desktop: $desktop, $version, on X11 (Xvfb)"
else
    echo "desktop: $desktop, $version, on X11 through Xwayland"
fi

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
read -r width height < <("$print_layout" size | tr x ' ')
mapfile -t stops < <("$print_layout" tab-stops)

start_atspi
log=$HARNESS_DIR/tavendro.log
QT_QPA_PLATFORM=xcb "$program" >"$log" 2>&1 &
TAVENDRO_PID=$!
# The program's own window by its title: a window manager's frame may carry the title too (mutter
# 48 draws its frames in a client of its own).
window=
for _ in $(seq 100); do
    for found in $(xdotool search --onlyvisible --name '^Tavendro, version 1\.0$' 2>/dev/null); do
        [[ $(xprop -id "$found" _NET_WM_PID | grep -o '[0-9]*$') == "$TAVENDRO_PID" ]] &&
            window=$found && break
    done
    [[ -z $window ]] || break
    sleep 0.1
done
[[ -n $window ]] || { echo "FAIL: the window \"Tavendro, version 1.0\" did not appear"; cat "$log"; exit 1; }
# Framed: the window manager has put its frame around it.
for _ in $(seq 100); do
    xprop -id "$window" _NET_FRAME_EXTENTS | grep -q '=' && break
    sleep 0.1
done

# --- identity and size ---------------------------------------------------------------------
# The windows the window manager lists as the program's, as a task bar shows them.
count=0
for client in $(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
    [[ $(xprop -id "$client" _NET_WM_PID | grep -o '[0-9]*$') != "$TAVENDRO_PID" ]] ||
        count=$((count + 1))
done
((count == 1)) || fail "the window manager lists $count windows of the program, not one"
class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
[[ $class == "$wm_class" ]] || fail "the window's class is $class, the launcher's $wm_class"
xprop -id "$window" _NET_WM_NAME | grep -qF '"Tavendro, version 1.0"' || fail "the title is not Tavendro, version 1.0"
# The launcher by its id, as KWin and GNOME Shell link a window to it.
for property in _KDE_NET_WM_DESKTOP_FILE _GTK_APPLICATION_ID; do
    xprop -id "$window" "$property" | grep -qF "= \"$app_id\"" ||
        fail "the window names its launcher in $property as $(xprop -id "$window" "$property")"
done
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q "minimum size: $width by $height" <<<"$hints" && grep -q "maximum size: $width by $height" <<<"$hints" ||
    fail "the size hints do not fix ${width}x$height: $hints"
actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
[[ $actions == *_NET_WM_ACTION_MOVE* && $actions != *_NET_WM_ACTION_RESIZE* ]] ||
    fail "the window manager does not hold the size: $actions"
read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | grep -o '[0-9].*' | tr -d ,)
((top > 0)) || fail "the window manager draws no frame: extents ${left:-?} ${right:-?} ${top:-?} ${bottom:-?}"
info=$(xwininfo -id "$window")
field() { sed -n "s/^ *$1: *//p" <<<"$info"; }
x=$(field 'Absolute upper-left X') y=$(field 'Absolute upper-left Y')
w=$(field Width) h=$(field Height)
[[ ${w}x$h == "${width}x$height" ]] || fail "the client area is ${w}x$h, not ${width}x$height"
read -r sw sh < <(xwininfo -root | sed -n 's/^ *\(Width\|Height\): *//p' | paste -sd' ')
((x - left >= 0 && y - top >= 0 && x + w + right <= sw && y + h + bottom <= sh)) ||
    fail "the framed window at $((x - left)),$((y - top)) is not inside the screen ${sw}x$sh"
echo "window: class $class, client area ${w}x$h at $x,$y, the window manager's frame $left $right $top $bottom, not resizable, screen ${sw}x$sh"
if [[ $desktop == kwin* ]]; then
    found=$(/usr/bin/python3 "$here/kwin.py" windows "$KWIN_LOG" | head -n1)
    read -r file resizeable < <(/usr/bin/python3 -c '
import json, sys
w = json.loads(sys.argv[1]); print(w["desktopFileName"] or "-", w["resizeable"])' "${found:-{\}}" 2>/dev/null) || true
    [[ $file == "$app_id" ]] || fail "KWin matches the window to the launcher '${file:-}'"
    [[ $resizeable == False ]] || fail "KWin lets the window be resized"
    # KWin takes the icon from the launcher it matched; its window runner, where it has one, says so.
    icon=$(/usr/bin/python3 "$here/kwin.py" icon "Tavendro, version 1.0")
    [[ $icon == "$app_id" || $icon == - ]] || fail "KWin shows the icon '$icon', not the launcher's $app_id"
    [[ $icon != - ]] || icon="(no window runner in this KWin to name it)"
    echo "KWin: launcher $file, icon $icon, not resizable"
fi

# Qt 6.8's and 6.11's X11 plugin crashes as KWin 6's fake input adds its device to Xwayland
# (QXcbConnection::xi2HandleDeviceChangedEvent reads the seat of a device it has not made; XTEST
# input ends the same way): none of the program's code is on that path, and a Plasma user on
# Wayland runs the program natively. The checks above hold; those of the input cannot run.
if [[ $desktop == kwin ]] && printf '%s\n' 6.8 "$qt_version" | sort -CV; then
    ((failures == 0)) || { tail -n 20 "$log"; exit 1; }
    skip "input through KWin's Xwayland: Qt $qt_version's X11 plugin crashes as a new input device appears (identity and size checked)"
fi

# --- input through XTEST ---------------------------------------------------------------------
send() {
    local action
    if [[ $desktop == kwin ]]; then
        WAYLAND_DISPLAY=$KWIN_WAYLAND "$fake_input" "$@"
        return
    fi
    for action in "$@"; do
        case $action in
        key:*) xdotool key --delay 10 "${action#key:}" ;;
        type:*) xdotool type --delay 10 -- "${action#type:}" ;;
        esac
    done
}
screenshot() {
    case $desktop in
    kwin*) /usr/bin/python3 "$here/kwin.py" screenshot "$1" ;;
    # Xwayland draws no root window of its own: the window's pixels, as the X server has them.
    mutter) import -window "$window" "$1" ;;
    esac
}
atspi focused --wait "${stops[0]}" >/dev/null || fail "the first control has not the focus at the start"
source "$here/interact.sh"
check_input

if ((failures > 0)); then
    if ! kill -0 "$TAVENDRO_PID" 2>/dev/null; then
        status=0
        wait "$TAVENDRO_PID" || status=$?
        echo "FAIL: the program ended during the test, with status $status"
        TAVENDRO_PID=
    fi
    tail -n 20 "$log"
    if [[ -n ${KWIN_LOG:-} ]]; then
        echo "--- KWin's log"
        grep -v '^\[' "$KWIN_LOG" | tail -n 30
    fi
    exit 1
fi
echo "all well on $desktop, X11"
