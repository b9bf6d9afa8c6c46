# Sourced after xsession.sh by the scripts that try the alarm road as an operator meets it:
#   source "$(dirname "$0")/../support/alarmpeers.sh"
# Makes a private data folder, starts a PulseAudio server with a null sink and snmpd serving a UPS from a
# state file, and offers the helpers below. Everything started goes at exit (add pids to `pids`).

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

# ---- the peers: a PulseAudio server with a null sink, and snmpd serving a UPS from a state file ----
mkdir -p "$data/pulse/run" "$data/pulse/home" "$data/agent"
HOME=$data/pulse/home XDG_RUNTIME_DIR=$data/pulse/run XDG_CONFIG_HOME=$data/pulse/home \
    PULSE_RUNTIME_PATH=$data/pulse/run PULSE_STATE_PATH=$data/pulse/home PULSE_SERVER= DBUS_SESSION_BUS_ADDRESS= \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes --log-target=stderr \
    -L "module-null-sink sink_name=trysink rate=22050 channels=1" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$data/pulse/native" 2>"$data/pulse.log" &
pids+=($!)
export PULSE_SERVER=unix:$data/pulse/native

free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
port=$(free_port)
trap_port=$(free_port)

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
cat >"$data/agent/snmpd.conf" <<EOF
rwcommunity kestra 127.0.0.0/8
pass_persist .1.3.6.1.2.1.33 /usr/bin/python3 $source_dir/tools/upsagent/upsagent.py $data/agent/state $data/agent/sets
EOF
SNMP_PERSISTENT_DIR=$data/agent SNMPCONFPATH=$data/agent MIBS= \
    /usr/sbin/snmpd -f -Lo -C -c "$data/agent/snmpd.conf" -m "" -p "$data/agent/snmpd.pid" "udp:127.0.0.1:$port" \
    >"$data/agent/snmpd.log" 2>&1 &
snmpd_pid=$!
pids+=($snmpd_pid)

# ---- helpers: recordings of the sink, the Events table, the program's windows ----
record() {
    parecord --device=trysink.monitor --file-format=wav --rate=22050 --channels=1 "$data/$1.wav" &
    recorder=$!
    sleep 0.5
}
# Stops the recording and prints the stretches of sound in it ("none" when silent).
sound_in() {
    kill -INT "$recorder"; wait "$recorder" || true
    /usr/bin/python3 - "$data/$1.wav" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
start = data.find(b"data") + 8
rate, channels = struct.unpack("<I", data[24:28])[0], struct.unpack("<H", data[22:24])[0]
n = (len(data) - start) // 2
samples = struct.unpack("<%dh" % n, data[start:start + 2 * n])[::channels]
w, bursts = rate // 100, []
for k in range(len(samples) // w):
    if max(abs(x) for x in samples[k * w:(k + 1) * w]) < 400:
        continue
    if bursts and k * 10 - bursts[-1][1] <= 1000:
        bursts[-1][1] = k * 10 + 10
    else:
        bursts.append([k * 10, k * 10 + 10])
print(", ".join("%d-%d ms" % tuple(b) for b in bursts) or "none")
EOF
}
expect_sound() { local s; s=$(sound_in "$1"); echo "   sound: $s"; [ "$s" != none ] || fail "no sound in $1"; }
expect_silence() { local s; record "$1"; sleep 4.5; s=$(sound_in "$1"); echo "   sound: $s"; [ "$s" = none ] || fail "sound in $1"; }
eids() { sqlite3 -cmd ".timeout 2000" "$folder/eventlog.db" "SELECT group_concat(eid, ' ') FROM (SELECT eid FROM Events ORDER BY rowid);"; }
wait_eids() {
    for _ in $(seq 1 60); do [ "$(eids)" = "$1" ] && return 0; sleep 0.5; done
    fail "Events holds '$(eids)', not '$1'"
}
# Starts the program (from $app unless given) and logs in as admin; sets program and main.
login() {
    touch "$data/program.err"
    err_mark=$(wc -l <"$data/program.err")
    "${1:-$app}" 2>>"$data/program.err" &
    program=$!
    local dialog; dialog=$(window '^Vardello   $')
    [ -n "$dialog" ] || fail "no login dialog"
    xdotool windowfocus --sync "$dialog"
    type_into admin; xdotool key Tab; type_into jzjsh; xdotool key Return
    sleep 1.5
    main=$(window '^Vardello   $')
}
# System > Quit, Yes.
quit() {
    xdotool windowfocus --sync "$main"
    xdotool key alt+s Up Return
    window '^Vardello$' >/dev/null
    xdotool key Return
    wait "$program" || fail "exit code $?"
    program=
}
# Waits until the device's agent has answered a poll of the program started last.
polled() { tail -n +$((err_mark + 1)) "$data/program.err" | grep -q '(1 answered)'; }
wait_polled() {
    for _ in $(seq 1 40); do polled && return 0; sleep 0.5; done
    fail "the device is not polled"
}
