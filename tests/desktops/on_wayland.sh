#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program on the compositor of a desktop people run, started headless, as a user of that
# desktop meets it:
#   on_wayland.sh sway|kwin|mutter PROGRAM PRINT_LAYOUT KWIN_FAKE_INPUT
# Identity: the title, the app id of its launcher, one window, a fixed size (from the protocol as
# the program logs it, and from the compositor's own window list where it has one: sway's tree,
# KWin's scripting and its window runner, which also names the icon). Size: a client area of the
# layout's size, the frame the desktop's own (drawn by the compositor where it offers to, by Qt
# otherwise), size hints that bound that window and that the compositor agrees to, the window
# inside the screen. Input through the compositor's own means (sway's virtual keyboard, KWin's
# fake input, mutter's remote desktop): Tab walks the layout's stops in order, a colour box
# refuses letters, the button paints the panel (seen in the compositor's screenshot where it takes
# one headless: grim on sway, KWin's screenshot interface), typing into the message box moves
# into the banner. The controls are read over AT-SPI, as a screen reader reads them.
# Exits 77 (skipped) when the release lacks the desktop, saying so.
set -euo pipefail
desktop=$1 program=$2 print_layout=$3 fake_input=$4
here=$(cd "$(dirname "$0")" && pwd)
harness=$here/../../scripts/harness
app_id=io.github.tavendro.Tavendro

skip() {
    echo "SKIP: $*"
    exit 77
}
case $desktop in
sway) for tool in sway grim wtype swaymsg; do
    command -v "$tool" >/dev/null || skip "no $tool here: no wlroots desktop to run"
done ;;
kwin)
    command -v kwin_wayland >/dev/null || skip "no kwin_wayland here: no KDE Plasma to run"
    [[ -x $fake_input ]] || skip "no client for KWin's fake input was built (plasma-wayland-protocols missing)"
    ;;
mutter) command -v mutter >/dev/null || skip "no mutter here: no GNOME to run" ;;
*)
    echo "usage: $0 sway|kwin|mutter PROGRAM PRINT_LAYOUT KWIN_FAKE_INPUT" >&2
    exit 2
    ;;
esac

# The launcher and the icon where a desktop looks for them, as an installed program has them.
data=$(mktemp -d "${TMPDIR:-/tmp}/tavendro-data.XXXXXX")
export XDG_DATA_HOME=$data
mkdir -p "$data/applications" "$data/icons/hicolor/scalable/apps"
cp "$here/../../packaging/$app_id.desktop" "$data/applications/"
cp "$here/../../packaging/$app_id.svg" "$data/icons/hicolor/scalable/apps/"
case $desktop in
sway) source "$harness/sway.sh" && HARNESS_DIR=$SWAY_DIR ;;
kwin) KWIN_SESSION=yes && source "$harness/kwin.sh" && HARNESS_DIR=$KWIN_DIR ;;
mutter) MUTTER_X11=no && source "$harness/mutter.sh" && HARNESS_DIR=$MUTTER_DIR ;;
esac
remove_at_exit "$data"
source "$harness/atspi.sh"
echo "desktop: $desktop, $(case $desktop in
    sway) sway --version ;;
    kwin) "$KWIN_DIR/bin/kwin_wayland" --version 2>/dev/null ;;
    mutter) mutter --version | head -n1 ;;
    esac), on Wayland"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
read -r width height < <("$print_layout" size | tr x ' ')
mapfile -t stops < <("$print_layout" tab-stops)

start_atspi
log=$HARNESS_DIR/tavendro.log
QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$program" >"$log" 2>&1 &
TAVENDRO_PID=$!
source "$harness/window.sh"
wait_for_wayland_map "$log" "$TAVENDRO_PID" ||
    { fail "the window was not mapped"; tail -n 40 "$log"; exit 1; }
atspi focused --wait "${stops[0]}" >/dev/null || fail "the first control has not the focus at the start"
sleep 0.5

# --- identity and size, from the protocol --------------------------------------------------
last() { grep -o "$1" "$log" | tail -n1 | grep -o '[0-9][0-9, ]*[0-9]' | tr -d ' '; }
grep -qF ".set_app_id(\"$app_id\")" "$log" || fail "the app id is not $app_id"
grep -qF '.set_title("Tavendro, version 1.0")' "$log" || fail "the title is not Tavendro, version 1.0"
toplevels=$(grep -c 'get_toplevel(new id' "$log" || true)
((toplevels == 1)) || fail "$toplevels top-level windows, not one"
min=$(last 'set_min_size([0-9]*, [0-9]*)')
max=$(last 'set_max_size([0-9]*, [0-9]*)')
geometry=$(last 'set_window_geometry([0-9]*, [0-9]*, [0-9]*, [0-9]*)' | cut -d, -f3,4)
configured=$(grep -o 'xdg_toplevel[@#][0-9]*\.configure([0-9]*, [0-9]*' "$log" |
    grep -v 'configure(0, 0' | tail -n1 | grep -o '[0-9]*, [0-9]*$' | tr -d ' ')
[[ -n $min && $min == "$max" ]] || fail "the size is not fixed: minimum $min, maximum $max"
[[ $min == "$geometry" ]] ||
    fail "the size hints ($min) do not bound the window shown ($geometry): the compositor is told one size and shown another"
[[ -z $configured || $configured == "$geometry" ]] ||
    fail "the compositor asks for $configured, the window stays $geometry"
# The frame: the compositor's where it offers one (xdg-decoration's server-side mode, 2), Qt's
# around the client area otherwise.
if grep -q 'zxdg_toplevel_decoration_v1[@#][0-9]*\.configure(2)' "$log"; then
    frame="the desktop's own (server-side)"
    [[ $geometry == "$width,$height" ]] || fail "server-side decorated, yet the window is $geometry"
else
    frame="Qt's own (the compositor offers none)"
    IFS=, read -r gw gh <<<"$geometry"
    ((gw > width && gh > height)) || fail "no frame around the client area: the window is $geometry"
fi
client=$(atspi extents "Tavendro, version 1.0" --role frame | cut -d' ' -f3,4 | tr ' ' x)
[[ $client == "${width}x$height" ]] || fail "the client area is $client, not ${width}x$height"
echo "window: $geometry with the frame $frame, client area $client, size hints $min, compositor's size ${configured:-none}"

# --- identity and size, from the compositor -----------------------------------------------
inside() { # X Y W H SCREEN_W SCREEN_H
    (($1 >= 0 && $2 >= 0 && $1 + $3 <= $5 && $2 + $4 <= $6))
}
case $desktop in
sway)
    tree=$(swaymsg -t get_tree)
    read -r count name found_id floating rect output < <(/usr/bin/python3 -c '
import json, sys
def walk(node, output=None):
    if node.get("type") == "output": output = node["rect"]
    if node.get("pid") is not None: yield node, output
    for child in node.get("nodes", []) + node.get("floating_nodes", []): yield from walk(child, output)
windows = list(walk(json.load(sys.stdin)))
node, output = windows[0]
r = node["rect"]
print(len(windows), node["name"].replace(" ", "_"), node["app_id"], node["type"],
      "%d,%d,%d,%d" % (r["x"], r["y"], r["width"], r["height"]), "%d,%d" % (output["width"], output["height"]))
' <<<"$tree")
    ((count == 1)) || fail "sway lists $count windows"
    [[ $found_id == "$app_id" ]] || fail "sway names the app id $found_id"
    [[ $name == Tavendro,_version_1.0 ]] || fail "sway names the window $name"
    [[ $floating == floating_con ]] || fail "sway tiles the window ($floating): it did not see a fixed size"
    IFS=, read -r x y w h <<<"$rect"
    IFS=, read -r sw sh <<<"$output"
    inside "$x" "$y" "$w" "$h" "$sw" "$sh" || fail "the window $rect is not inside the screen $output"
    echo "sway: one window, $found_id, floating at $rect on a screen of $output"
    ;;
kwin)
    window=$(/usr/bin/python3 "$here/kwin.py" windows "$KWIN_DIR/kwin.log" | head -n1)
    [[ -n $window ]] || fail "KWin lists no window"
    read -r resource desktop_file resizeable border x y w h sw sh < <(/usr/bin/python3 -c '
import json, sys
w = json.loads(sys.argv[1])
print(w["resourceClass"], w["desktopFileName"], w["resizeable"], "none" if w["noBorder"] else "drawn",
      *w["frame"], *w["screen"])' "$window")
    [[ $desktop_file == "$app_id" ]] || fail "KWin matches the window to the launcher $desktop_file"
    [[ $resizeable == False ]] || fail "KWin lets the window be resized"
    [[ $border == drawn ]] || fail "KWin draws no frame"
    ((w >= width && h > height)) || fail "KWin's frame ${w}x$h does not hold the client area"
    inside "$x" "$y" "$w" "$h" "$sw" "$sh" || fail "the window $x,$y ${w}x$h is not inside the screen"
    # KWin takes the icon from the launcher it matched; its window runner, where it has one, says so.
    icon=$(/usr/bin/python3 "$here/kwin.py" icon "Tavendro, version 1.0")
    [[ $icon == "$app_id" || $icon == - ]] || fail "KWin shows the icon '$icon', not the launcher's $app_id"
    [[ $icon != - ]] || icon="(no window runner in this KWin to name it)"
    echo "KWin: $resource, launcher $desktop_file, icon $icon, not resizable, frame ${w}x$h at $x,$y"
    ;;
mutter)
    echo "mutter: headless it publishes no window list nor screenshot without GNOME Shell and PipeWire; read from the protocol only"
    ;;
esac

# --- input through the compositor ---------------------------------------------------------
# The seat of a headless compositor has no keyboard until one is made: each input program's
# virtual keyboard would come and go with it, and the window lose the focus with it. One is held
# for the whole run, as a desktop has its keyboard.
case $desktop in
sway)
    wtype -s 3600000 &
    HELPER_PIDS+=($!)
    ;;
mutter)
    coproc MUTTER_INPUT { /usr/bin/python3 "$here/mutter_input.py" 2>"$HARNESS_DIR/input.log"; }
    HELPER_PIDS+=("$MUTTER_INPUT_PID")
    ;;
esac
# The window has the keyboard once the compositor says so; a key sent before would be lost.
# mutter makes the remote desktop's keyboard on its first key: a Shift, which types nothing.
if [[ $desktop == mutter ]]; then
    echo key:shift >&"${MUTTER_INPUT[1]}"
    read -r _ <&"${MUTTER_INPUT[0]}"
fi
for _ in $(seq 100); do
    grep -q 'wl_keyboard[@#][0-9]*\.enter(' "$log" && break
    sleep 0.05
done
grep -q 'wl_keyboard[@#][0-9]*\.enter(' "$log" || fail "the window never got the keyboard focus"
send() {
    local action ack
    case $desktop in
    kwin) "$fake_input" "$@" ;;
    mutter)
        kill -0 "$MUTTER_INPUT_PID" 2>/dev/null || { cat "$HARNESS_DIR/input.log"; return 1; }
        # One line, the actions apart by tabs; a subshell would not have the coprocess's pipes.
        local IFS=$'\t'
        echo "$*" >&"${MUTTER_INPUT[1]}"
        read -r ack <&"${MUTTER_INPUT[0]}"
        [[ $ack == done ]]
        ;;
    sway)
        for action in "$@"; do
            case $action in
            key:shift+*) wtype -M shift -k "${action#key:shift+}" -m shift ;;
            key:ctrl+*) wtype -M ctrl -k "${action#key:ctrl+}" -m ctrl ;;
            key:*) wtype -k "${action#key:}" ;;
            type:*) wtype -- "${action#type:}" ;;
            esac
        done
        ;;
    esac
}
# screenshot FILE: the screen, where the compositor takes one; fails where it takes none.
screenshot() {
    case $desktop in
    sway) grim -t ppm "$1" ;;
    kwin) /usr/bin/python3 "$here/kwin.py" screenshot "$1" ;;
    *) return 1 ;;
    esac
}
source "$here/interact.sh"
check_input
cat "$HARNESS_DIR/input.log" 2>/dev/null || true
if ((failures > 0)); then
    if ! kill -0 "$TAVENDRO_PID" 2>/dev/null; then
        status=0
        wait "$TAVENDRO_PID" || status=$?
        echo "FAIL: the program ended during the test, with status $status"
        TAVENDRO_PID=
    fi
    tail -n 20 "$log"
    exit 1
fi
echo "all well on $desktop"
