# Sourced after xsession.sh by the scripts that try the alarm road as an operator meets it:
#   source "$(dirname "$0")/../support/alarmpeers.sh"
# The lab of trylab.sh (private data folder, snmpd serving a UPS, login and quit) and a PulseAudio server
# with a null sink, with helpers that record it. Everything started goes at exit (add pids to `pids`).

source "$(dirname "${BASH_SOURCE[0]}")/trylab.sh"

# ---- a PulseAudio server with a null sink ----
mkdir -p "$data/pulse/run" "$data/pulse/home"
HOME=$data/pulse/home XDG_RUNTIME_DIR=$data/pulse/run XDG_CONFIG_HOME=$data/pulse/home \
    PULSE_RUNTIME_PATH=$data/pulse/run PULSE_STATE_PATH=$data/pulse/home PULSE_SERVER= DBUS_SESSION_BUS_ADDRESS= \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes --log-target=stderr \
    -L "module-null-sink sink_name=trysink rate=22050 channels=1" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$data/pulse/native" 2>"$data/pulse.log" &
pids+=($!)
export PULSE_SERVER=unix:$data/pulse/native

# ---- recordings of the sink ----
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
