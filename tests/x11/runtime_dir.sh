#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A start where the login left XDG_RUNTIME_DIR out (su, cron, a bare ssh session): the window
# shows, and the program says nothing of it and leaves no folder in the temporary folder.
#   runtime_dir.sh PROGRAM
source "$(dirname "$0")/../../scripts/harness/xvfb.sh"

temporary=$XVFB_DIR/tmp
mkdir -m 700 "$temporary"
env -u XDG_RUNTIME_DIR TMPDIR="$temporary" bash -c 'exec "$@"' - "$1" >"$XVFB_DIR/tavendro.log" 2>&1 &
TAVENDRO_PID=$!
wait_for_window "$XVFB_DIR/tavendro.log" "$XVFB_DIR/xvfb.log"
stop_tavendro

failures=0
if [[ -s $XVFB_DIR/tavendro.log ]]; then
    echo "FAIL: the program said:"
    cat "$XVFB_DIR/tavendro.log"
    failures=1
fi
if [[ -n $(ls -A "$temporary") ]]; then
    echo "FAIL: the program left in the temporary folder: $(ls -A "$temporary")"
    failures=1
fi
((failures == 0)) || exit 1
echo "no message, nothing left in the temporary folder"
