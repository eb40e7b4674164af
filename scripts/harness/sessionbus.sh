# SPDX-License-Identifier: MIT
# Sourced by scripts that need a D-Bus session as a desktop has one. start_session_bus DIR starts
# a private session bus listening in DIR, which activates nothing, and exports its address; without
# it every program that asks for the bus (Qt's and GTK's accessibility bridges) would autolaunch a
# daemon, which a desktop never does and which outlives the run. Sets BUS_PID: the caller registers
# it with its exit trap.

start_session_bus() {
    cat >"$1/session-bus.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:dir=$1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    dbus-daemon --config-file="$1/session-bus.conf" --nofork --nopidfile --print-address=4 \
        4>"$1/session-bus" 2>"$1/session-bus.log" &
    BUS_PID=$!
    for _ in $(seq 100); do
        [[ -s $1/session-bus ]] && break
        sleep 0.05
    done
    [[ -s $1/session-bus ]] || {
        echo "the D-Bus session did not start"
        cat "$1/session-bus.log"
        exit 1
    }
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$1/session-bus")
    export DBUS_SESSION_BUS_ADDRESS
}
