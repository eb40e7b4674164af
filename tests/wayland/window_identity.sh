#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program on a headless Wayland compositor, chosen by itself with no X display: it maps
# its window, titled as the layout says, with the app id of its launcher, at the fixed size of
# its client area. The protocol is read as the client logs it.
source "$(dirname "$0")/../../scripts/harness/weston.sh"
app_id=io.github.tavendro.Tavendro
log=$WESTON_DIR/tavendro.log

WAYLAND_DEBUG=client "$1" >"$log" 2>&1 &
TAVENDRO_PID=$!
source "$(dirname "$0")/../../scripts/harness/window.sh"
mapped=yes
wait_for_wayland_map "$log" "$TAVENDRO_PID" || mapped=

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
[[ -n $mapped ]] || fail "the window was not mapped"
grep -q 'xdg_toplevel[@#]' "$log" || fail "no xdg_toplevel: the program did not run on Wayland"
grep -qF ".set_app_id(\"$app_id\")" "$log" ||
    fail "app id is not $app_id: $(grep -o 'set_app_id([^)]*)' "$log")"
grep -qF '.set_title("Tavendro, version 1.0")' "$log" ||
    fail "title is not \"Tavendro, version 1.0\": $(grep -o 'set_title([^)]*)' "$log")"
# The last size hints sent are those that hold: equal, so the compositor cannot resize the window.
min=$(grep -o 'set_min_size([0-9]*, [0-9]*)' "$log" | tail -n1 | grep -o '[0-9].*[0-9]')
max=$(grep -o 'set_max_size([0-9]*, [0-9]*)' "$log" | tail -n1 | grep -o '[0-9].*[0-9]')
[[ -n $min && $min == "$max" && $min != "0, 0" ]] ||
    fail "size hints do not fix the size: minimum ($min), maximum ($max)"
if ((failures > 0)); then
    tail -n 40 "$log"
    exit 1
fi
echo "mapped on Wayland as $app_id, fixed at $min"
