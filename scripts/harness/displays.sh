# SPDX-License-Identifier: MIT
# Sourced by whatever takes an X display number of its own or needs one that nobody serves: the
# numbers the harness may use are TAVENDRO_TEST_DISPLAYS=FIRST-LAST, 100-999 when it is not set,
# well above the ones desktops and other tools take.
#   free_display   prints, at random within the range, a number that no server holds now (no lock
#                  file, no socket); fails after 50 tries.

free_display() {
    local range=${TAVENDRO_TEST_DISPLAYS:-100-999} first last number
    if ! [[ $range =~ ^([0-9]+)-([0-9]+)$ ]] || ((BASH_REMATCH[1] > BASH_REMATCH[2])); then
        echo "TAVENDRO_TEST_DISPLAYS is '$range', not FIRST-LAST" >&2
        return 1
    fi
    first=${BASH_REMATCH[1]} last=${BASH_REMATCH[2]}
    for _ in $(seq 50); do
        number=$((first + RANDOM % (last - first + 1)))
        [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]] && continue
        echo "$number"
        return 0
    done
    echo "no free X display in $first-$last" >&2
    return 1
}
