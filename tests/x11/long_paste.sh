#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A long text of mixed UTF-8 pasted from another program (xclip) into the message box, in the
# many chunks of an incremental transfer, then cut and read back: byte for byte what was pasted,
# characters split between chunks included. The text is written to the clipboard twice, so the
# second paste also goes over the first in the box's history.
source "$(dirname "$0")/../../scripts/harness/xvfb.sh"
export DBUS_SESSION_BUS_ADDRESS=disabled:

# 38 MB: more than xclip sends in one property, so chunks of about 1 MB, several of which end
# inside a character; accents, CJK, emoji, tabs and line breaks.
/usr/bin/python3 - "$XVFB_DIR/clip" <<'PY'
import sys
unit = "üLorem ipsum 0123456789, déjà vu; 漢字かな交じり 😀🎉\tdolor sit amet.\n"
open(sys.argv[1], "w", encoding="utf-8", newline="").write(unit * 450000)
PY

start_tavendro "$1"
focus_tavendro
xdotool mousemove --window "$TAVENDRO_WINDOW" 300 236 click 1
serve_clipboard "$XVFB_DIR/clip"
xdotool key ctrl+a BackSpace ctrl+v ctrl+a ctrl+v
wait_for_settled_memory
# Another program takes the clipboard, so that what is read back after the cut can only come
# from the box.
echo other >"$XVFB_DIR/other"
serve_clipboard "$XVFB_DIR/other"
xdotool key ctrl+a ctrl+x
for _ in $(seq 100); do
    timeout 30 xclip -o -selection clipboard >"$XVFB_DIR/out" 2>/dev/null || true
    [[ $(head -c 6 "$XVFB_DIR/out") != other ]] && break
    sleep 0.2
done
cmp -s "$XVFB_DIR/clip" "$XVFB_DIR/out" && exit 0
echo "read back $(wc -c <"$XVFB_DIR/out") bytes, not the $(wc -c <"$XVFB_DIR/clip") pasted"
exit 1
