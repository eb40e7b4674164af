# SPDX-License-Identifier: MIT
# The one exit trap of the harness, sourced by each of its servers (xvfb.sh, weston.sh, xvnc.sh).
# However the script ends, by an error, Ctrl+C or a kill, it stops the processes registered
# here, then removes the scratch directories, and exits with the script's own status.
#   stop_at_exit NAME...   the processes whose ids the variables NAME hold when the script ends;
#                          a variable may be empty or an array. The names given last are stopped
#                          first, and an array's last id first: the last started, first.
#   remove_at_exit DIR...  removed once every process is stopped.
# A script that stops a process itself empties its variable, so that no id is reused.

[[ -z ${HARNESS_EXIT_TRAP:-} ]] || return 0
HARNESS_EXIT_TRAP=1
HARNESS_STOP=()
HARNESS_REMOVE=()

stop_at_exit() { HARNESS_STOP+=("$@"); }
remove_at_exit() { HARNESS_REMOVE+=("$@"); }

# harness_stop PID: a TERM, then a KILL if the process has not ended within 5 s, since a TERM that
# reaches a child between its fork and its exec is lost; then the child is reaped.
harness_stop() {
    local pid=$1 stat
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 250); do
        stat=$(cat "/proc/$pid/stat" 2>/dev/null) || break
        stat=${stat##*) }
        [[ ${stat%% *} != Z ]] || break
        sleep 0.02
    done
    [[ ${stat%% *} == Z || -z $stat ]] || kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

harness_exit() {
    local status=$?
    trap - EXIT INT TERM
    set +eu
    local i j
    for ((i = ${#HARNESS_STOP[@]} - 1; i >= 0; i--)); do
        local -n held=${HARNESS_STOP[i]}
        for ((j = ${#held[@]} - 1; j >= 0; j--)); do
            [[ -n ${held[j]} ]] || continue
            harness_stop "${held[j]}"
        done
        unset -n held
    done
    rm -rf "${HARNESS_REMOVE[@]}"
    exit "$status"
}
trap harness_exit EXIT
# Ctrl+C or a kill ends the script through the trap above, with the status a shell reports for
# that signal.
trap 'exit 130' INT
trap 'exit 143' TERM
