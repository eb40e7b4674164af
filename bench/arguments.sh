# SPDX-License-Identifier: MIT
# Sourced by the bench scripts with their arguments, [--smoke] TAVENDRO DRIVER_DIR: sets smoke
# (tiny counts, to check in seconds that every measurement still runs), tavendro and drivers.
smoke=false
if [[ ${1:-} == --smoke ]]; then
    smoke=true
    shift
fi
[[ $# -eq 2 ]] || { echo "usage: $0 [--smoke] TAVENDRO DRIVER_DIR" >&2; exit 2; }
tavendro=$(realpath "$1")
drivers=$(realpath "$2")

# The release and the Qt the programs run on, for each table's header: start-up and the other
# figures differ from release to release.
system_line() {
    local release
    release=$(. /etc/os-release && echo "${PRETTY_NAME:-$NAME}")
    echo "System: $release, Qt $("$drivers/bench_qt_version"), kernel $(uname -r)"
}
