# Sourced by the scripts that try the program as a user would, after xsession.sh, with $data (a scratch
# folder) and $source_dir (the source tree) set and a `pids` array that the caller's clean-up kills:
# a private snmpd on loopback serving one UPS from a state file. Sets port and trap_port (free UDP
# ports), starts snmpd and offers ups_state to change what the UPS reports.

free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
port=$(free_port)
trap_port=$(free_port)
mkdir -p "$data/agent"

# A UPS on mains, with the given well-known UPS-MIB alarms (2 on battery, 3 battery low, 8 output overload).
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
pids+=($!)
