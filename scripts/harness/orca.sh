# SPDX-License-Identifier: MIT
# Sourced after atspi.sh (and start_atspi) by whatever runs the Orca screen reader on the window.
# start_orca DIR starts speech-dispatcher and Orca with their settings in DIR, and returns once
# Orca has said that it is on; the program is started after it, as on a desktop where Orca is
# already running. What Orca says is in $ORCA_SPEECH (its debug log, one "SPEECH OUTPUT: '...'"
# line an utterance); what reached the speech synthesizer, in $ORCA_SPOKEN. Both daemons join
# HELPER_PIDS, which the exit trap stops. Orca starts only once for a user (it looks for another
# process of the user's named orca, on any display): where one runs, start_orca returns 77, the
# status of a skipped test.
#
# Speech goes to a generic output module that appends the text to a file, with libao's null
# driver as the audio output: speech-dispatcher's usual output waits for a sound server, and a
# machine with none would hang Orca in its first speak call.

ORCA_SPEECH=
ORCA_SPOKEN=

# orca_missing: says which of Orca's programs is missing, if any.
orca_missing() {
    local program
    for program in orca speech-dispatcher; do
        command -v "$program" >/dev/null || { echo "$program"; return 0; }
    done
}

start_orca() {
    local dir=$1
    mkdir -p "$dir/speechd/modules" "$dir/speechd-log" "$dir/home" "$dir/orca"
    ORCA_SPEECH=$dir/orca.debug
    ORCA_SPOKEN=$dir/spoken
    : >"$ORCA_SPOKEN"
    cat >"$dir/speechd/speechd.conf" <<CONF
AddModule "file" "sd_generic" "file.conf"
DefaultModule file
DefaultLanguage "en"
AudioOutputMethod "libao"
CONF
    cat >"$dir/speechd/modules/file.conf" <<CONF
GenericExecuteSynth "printf '%s\\\\n' \'\$DATA\' >> $ORCA_SPOKEN"
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "en"
CONF
    printf 'default_driver=null\n' >"$dir/home/.libao"

    # Both keep whatever they write in DIR, never in the user's own home.
    HOME="$dir/home" speech-dispatcher --run-single --timeout 0 \
        --communication-method unix_socket --socket-path "$dir/speechd.sock" \
        --config-dir "$dir/speechd" --log-dir "$dir/speechd-log" \
        >"$dir/speechd.out" 2>&1 &
    HELPER_PIDS+=($!)
    wait_for_socket "$!" "$dir/speechd.sock" speech-dispatcher "$dir/speechd.out"

    SPEECHD_ADDRESS="unix_socket:$dir/speechd.sock" HOME="$dir/home" \
        XDG_CONFIG_HOME="$dir/home/.config" XDG_DATA_HOME="$dir/home/.local/share" \
        XDG_CACHE_HOME="$dir/home/.cache" GSETTINGS_BACKEND=memory LC_ALL=C.UTF-8 LANGUAGE= \
        orca --user-prefs "$dir/orca" --debug-file "$ORCA_SPEECH" >"$dir/orca.out" 2>&1 &
    HELPER_PIDS+=($!)
    local pid=$!
    for _ in $(seq 400); do
        grep -qx "Screen reader on." "$ORCA_SPOKEN" && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    if grep -q "already running" "$dir/orca.out"; then
        echo "skipped: another Orca of this user is running, and Orca starts only once for a user"
        return 77
    fi
    echo "Orca did not say that it is on"
    tail -n 30 "$dir/orca.out" "$ORCA_SPEECH" 2>/dev/null
    exit 1
}
