# SPDX-License-Identifier: MIT
# The opening every private server of the harness shares (xvfb.sh, weston.sh), sourced as
#   source server.sh KIND DIR_VARIABLE PID_VARIABLE...
# Strict mode and the exit trap; a scratch directory of its own, tavendro-KIND.XXXXXX under
# TMPDIR, in DIR_VARIABLE, removed on exit; the variables that will hold its processes' ids, empty
# until they start, stopped on exit, the ones named last first.

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/exittrap.sh"

: "${TMPDIR:=/tmp}"
harness_scratch=$(mktemp -d "$TMPDIR/tavendro-$1.XXXXXX")
declare -g "$2=$harness_scratch"
remove_at_exit "$harness_scratch"
for harness_scratch in "${@:3}"; do
    declare -g "$harness_scratch="
done
unset harness_scratch
stop_at_exit "${@:3}"
# No session bus on a private display unless the script starts one (sessionbus.sh): with none
# named, libdbus would autolaunch one for Qt's accessibility bridge, which outlives the run and
# writes to ~/.dbus. disabled: is an address that libdbus refuses at once.
export DBUS_SESSION_BUS_ADDRESS=disabled:

# wait_for_socket PID SOCKET NAME LOG: until the server PID listens on SOCKET, 10 s at most; if it
# never does, or ends first, says that NAME did not start, shows its LOG and exits.
wait_for_socket() {
    for _ in $(seq 200); do
        [[ -S $2 ]] && return 0
        kill -0 "$1" 2>/dev/null || break
        sleep 0.05
    done
    [[ -S $2 ]] && return 0
    echo "$3 did not start"
    cat "$4"
    exit 1
}
