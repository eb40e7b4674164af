#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The harness's one exit trap, however the script that sourced it ends (an exit with a status, a
# failed command, a TERM): the program, the helpers and the server it started are all gone
# afterwards, its scratch directory is removed, and the script's status is kept.
# Usage: exit_trap.sh PROGRAM
set -euo pipefail
program=$1
harness=$(cd "$(dirname "$0")/../../scripts/harness" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tavendro-trap.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# What each script does before it ends as told; it writes its scratch directory and the ids of
# what it started to the file named by $3.
x11='source "$1/xvfb.sh"; source "$1/atspi.sh"; start_atspi; start_tavendro "$2"
    echo "$XVFB_DIR $XVFB_PID ${HELPER_PIDS[*]} $TAVENDRO_PID" >"$3"'
wayland='source "$1/weston.sh"; QT_QPA_PLATFORM=wayland "$2" >/dev/null 2>&1 & TAVENDRO_PID=$!
    echo "$WESTON_DIR $WESTON_PID $TAVENDRO_PID" >"$3"'
# A TERM while the script waits: an ordinary kill, as a test runner's on a timeout.
declare -A endings=([exit]='exit 3' [error]='false' [term]='(kill -TERM $$) & wait')
declare -A statuses=([exit]=3 [error]=1 [term]=143)

for harness_case in x11 wayland; do
    for ending in exit error term; do
        ids=$scratch/$harness_case-$ending
        failed_before=$failures
        status=0
        bash -c "set -euo pipefail; ${!harness_case}; ${endings[$ending]}" _ \
            "$harness" "$program" "$ids" >"$scratch/log" 2>&1 || status=$?
        what="$harness_case, ended by $ending"
        [[ -s $ids ]] || { fail "$what: did not start: $(cat "$scratch/log")"; continue; }
        ((status == statuses[$ending])) || fail "$what: status $status, not ${statuses[$ending]}"
        read -r dir pids <"$ids"
        [[ ! -e $dir ]] || fail "$what: $dir is left"
        for pid in $pids; do
            if kill -0 "$pid" 2>/dev/null; then
                fail "$what: $(ps -o args= -p "$pid") is left running"
                kill "$pid"
            fi
        done
        ((failures > failed_before)) ||
            echo "$what: status $status, $(wc -w <<<"$pids") processes stopped, scratch removed"
    done
done
((failures == 0))
