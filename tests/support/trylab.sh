# Sourced by the try scripts that watch a UPS, right after xsession.sh:
#   source "$(dirname "$0")/../support/trylab.sh"
# Makes the private folder $data (removed at exit, after the program and every process in the array pids
# are ended) and points the program's data at it ($folder); starts snmpd serving one UPS from a state file
# (ups_state writes it) on $port, with $trap_port free for the program's traps; offers the Events reading,
# the login and the confirmed quit of the program; $snmpd_pid is the agent, to pause it.

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
data=$(mktemp -d /tmp/vardello-try-XXXXXX)
pids=()
program=
cleanup() {
    for p in $program "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$data"
}
trap cleanup EXIT
export VARDELLO_APPDATA=$data/appdata XDG_CONFIG_HOME=$data/config
unset VARDELLO_MSGBOX_ANSWER QT_QPA_PLATFORM
folder=$data/appdata/Brenmoor/Vardello
log=$folder/Real/log/Vardello.log

# A free port on loopback: UDP, or TCP with the argument "tcp".
free_port() {
    local kind=SOCK_DGRAM
    [ "${1:-}" = tcp ] && kind=SOCK_STREAM
    /usr/bin/python3 -c "import socket; s=socket.socket(socket.AF_INET, socket.$kind); s.bind(('127.0.0.1', 0)); print(s.getsockname()[1])"
}
port=$(free_port)
trap_port=$(free_port)

# A UPS on mains, with the given well-known UPS-MIB alarms (2 on battery, 3 battery low, 8 output overload).
mkdir -p "$data/agent"
ups_state() {
    local m=1.3.6.1.2.1.33.1. row=0
    {
        echo "${m}1.1.0 string Brenmoor Power"; echo "${m}1.2.0 string BP-3000"
        echo "${m}2.1.0 integer 2"; echo "${m}2.2.0 integer 0"; echo "${m}2.3.0 integer 87"; echo "${m}2.5.0 integer 545"
        echo "${m}3.2.0 integer 1"; echo "${m}3.3.1.2.1 integer 500"; echo "${m}3.3.1.3.1 integer 230"
        echo "${m}4.1.0 integer 3"; echo "${m}4.2.0 integer 500"; echo "${m}4.3.0 integer 1"
        echo "${m}4.4.1.2.1 integer 220"; echo "${m}4.4.1.5.1 integer 41"
        echo "${m}6.1.0 gauge $#"
        for code in "$@"; do
            row=$((row + 1))
            echo "${m}6.2.1.2.$row objectid .1.3.6.1.2.1.33.1.6.3.$code"
            echo "${m}6.2.1.3.$row timeticks 100"
        done
    } >"$data/agent/state.new"
    mv "$data/agent/state.new" "$data/agent/state"
}
ups_state
cat >"$data/agent/snmpd.conf" <<CONF
rwcommunity kestra 127.0.0.0/8
pass_persist .1.3.6.1.2.1.33 /usr/bin/python3 $source_dir/tools/upsagent/upsagent.py $data/agent/state $data/agent/sets
CONF
SNMP_PERSISTENT_DIR=$data/agent SNMPCONFPATH=$data/agent MIBS= \
    /usr/sbin/snmpd -f -Lo -C -c "$data/agent/snmpd.conf" -m "" -p "$data/agent/snmpd.pid" "udp:127.0.0.1:$port" \
    >"$data/agent/snmpd.log" 2>&1 &
snmpd_pid=$!
pids+=($snmpd_pid)

eids() { sqlite3 -cmd ".timeout 2000" "$folder/eventlog.db" "SELECT group_concat(eid, ' ') FROM (SELECT eid FROM Events ORDER BY rowid);"; }
wait_eids() {
    for _ in $(seq 1 60); do [ "$(eids)" = "$1" ] && return 0; sleep 0.5; done
    fail "Events holds '$(eids)', not '$1'"
}
# Starts the program ($app unless given; its output in $data/program.err) and logs in as the default
# administrator; sets $program and $main.
login() {
    touch "$data/program.err"
    err_mark=$(wc -l <"$data/program.err")
    "${1:-$app}" 2>>"$data/program.err" &
    program=$!
    log_in_admin 1.5
}
quit() {
    xdotool windowfocus --sync "$main"
    xdotool key alt+s Up Return
    window '^Vardello$' >/dev/null
    xdotool key Return
    wait "$program" || fail "exit code $?"
    program=
}
# After the first start: the agent polled every second on $port, traps on $trap_port.
lab_agent_settings() {
    sed -i -e "s/^snmp2=.*/snmp2=1/" -e "s/^snmp3=.*/snmp3=1/" -e "s/^snmp4=.*/snmp4=$port/" \
        -e "s/^snmp5=.*/snmp5=$trap_port/" "$folder/param.ini"
}
# The UPS as the one device "UPS-Lab" at 127.0.0.1, for area_device.db (again after a delete or an import).
lab_ups_row="INSERT INTO Devices(aid,px,py,ip,name,loca,admin,mibCode,batNum)
             VALUES(1,0,0,'127.0.0.1','UPS-Lab','','','0108',1);"
add_lab_ups() {
    lab_agent_settings
    sqlite3 "$folder/area_device.db" "$lab_ups_row"
}
# Waits until the device's agent has answered a poll of the program started last.
polled() { tail -n +$((err_mark + 1)) "$data/program.err" | grep -q '(1 answered)'; }
wait_polled() {
    for _ in $(seq 1 40); do polled && return 0; sleep 0.5; done
    fail "the device is not polled"
}
