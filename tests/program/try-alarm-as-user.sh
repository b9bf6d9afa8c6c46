#!/usr/bin/env bash
# Tries the alarm road the way an operator meets it, on a virtual X display, and keeps screenshots: a UPS
# at a private snmpd goes on battery; the alarm shows in the live list and the pop-up, sounds (recorded
# from a private PulseAudio null sink) and has its Events row; Voice Confirm mutes it, Event Confirm
# confirms it, its clearing withdraws it; the System Setting dialog switches sound and pop-up off and on.
# Usage: tests/program/try-alarm-as-user.sh [build dir] [screenshot dir]
# Needs snmpd, pulseaudio, parecord, sqlite3, xvfb-run, xdotool and ImageMagick's import (the test package
# list installs them).
set -euo pipefail

source "$(dirname "$0")/../support/xsession.sh" "$@"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

scratch_session
log=$folder/Real/log/Vardello.log

# ---- the peers: a PulseAudio server with a null sink, and snmpd serving a UPS from a state file ----
mkdir -p "$data/pulse/run" "$data/pulse/home"
HOME=$data/pulse/home XDG_RUNTIME_DIR=$data/pulse/run XDG_CONFIG_HOME=$data/pulse/home \
    PULSE_RUNTIME_PATH=$data/pulse/run PULSE_STATE_PATH=$data/pulse/home PULSE_SERVER= DBUS_SESSION_BUS_ADDRESS= \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes --log-target=stderr \
    -L "module-null-sink sink_name=trysink rate=22050 channels=1" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$data/pulse/native" 2>"$data/pulse.log" &
pids+=($!)
export PULSE_SERVER=unix:$data/pulse/native

source "$(dirname "$0")/../support/upsagent.sh"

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
# System Setting with "Enable Voice Alarm" and "Enable Dialog Alarm" clicked (switched), then OK.
switch_sound_and_popup() {
    xdotool windowfocus --sync "$main"
    xdotool key alt+s Return
    local dialog; dialog=$(window '^System Setting')
    [ -n "$dialog" ] || fail "no settings dialog"
    shot "$1"
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    echo "   settings dialog at $X,$Y, ${WIDTH}x$HEIGHT"
    xdotool mousemove --window "$dialog" 38 307 click 1
    xdotool mousemove --window "$dialog" 38 342 click 1
    xdotool mousemove --window "$dialog" 237 472 click 1
    sleep 0.3
}

step "first start: the data folder is made; then a one-second agent, sound and pop-up on, and one device"
login
quit
sed -i -e "s/^snmp2=.*/snmp2=1/" -e "s/^snmp3=.*/snmp3=1/" -e "s/^snmp4=.*/snmp4=$port/" -e "s/^snmp5=.*/snmp5=$trap_port/" \
    -e "s/^sys9=.*/sys9=1/" -e "s/^sys10=.*/sys10=1/" "$folder/param.ini"
sqlite3 "$folder/area_device.db" "INSERT INTO Devices(aid,px,py,ip,name,loca,admin,mibCode,batNum)
                                  VALUES(1,0,0,'127.0.0.1','UPS-Lab','','','0108',1);"

step "second start: the device is polled"
login
for _ in $(seq 1 40); do grep -q '(1 answered)' "$data/program.err" && break; sleep 0.5; done
grep -q '(1 answered)' "$data/program.err" || fail "the device is not polled"
shot 01-device-polled

step "the UPS goes on battery: list, pop-up, sound, Events"
record raised
ups_state 2
wait_eids "1"
sleep 2.5
shot 02-on-battery
expect_sound raised

# A menu opened by its mnemonic starts on its first enabled item; Up wraps to the last.
step "Voice Confirm mutes it"
xdotool windowfocus --sync "$main"
xdotool key alt+e Return
shot 03-voice-confirmed
expect_silence muted

step "Event Confirm: the row ticked and confirmed"
xdotool key alt+e Up Return
confirm=$(window '^Event Confirm$')
[ -n "$confirm" ] || fail "no confirm dialog"
xdotool mousemove --window "$confirm" 648 101 click 1
shot 04-confirm-ticked
xdotool mousemove --window "$confirm" 616 370 click 1
sleep 0.5
xdotool windowfocus --sync "$main"
xdotool key alt+e Up Return
confirm=$(window '^Event Confirm$')
shot 05-confirm-again-shows-it-confirmed
xdotool mousemove --window "$confirm" 689 370 click 1
[ "$(eids)" = "1" ] || fail "a confirmation changed Events: $(eids)"

step "back on mains: withdrawn from list and pop-up, clear row in Events"
ups_state
wait_eids "1 201"
sleep 1.5
shot 06-back-on-mains
expect_silence cleared

step "on battery again, then sound and pop-up switched off in the settings"
ups_state 2
wait_eids "1 201 1"
sleep 1
switch_sound_and_popup 07-settings-before-off
shot 08-switched-off
grep -q '^sys9=0' "$folder/param.ini" && grep -q '^sys10=0' "$folder/param.ini" || fail "settings not stored"
expect_silence switched-off

step "battery low while both are off: listed and logged, no pop-up, no sound"
record off-raise
ups_state 2 3
wait_eids "1 201 1 2"
sleep 2
shot 09-raised-while-off
[ "$(sound_in off-raise)" = none ] || fail "sound while switched off"

step "both switched on: the standing alarms sound at once; a new alarm pops up"
record switched-on
switch_sound_and_popup 10-settings-before-on
sleep 2
expect_sound switched-on
ups_state 2 3 8
wait_eids "1 201 1 2 7"
sleep 1.5
shot 11-switched-on-new-alarm

step "all cleared"
ups_state
wait_eids "1 201 1 2 7 201 202 207"
sleep 1.5
shot 12-all-cleared
expect_silence all-cleared

step "quit"
quit
[ "$(grep -c "user quit" "$log")" = 2 ] || fail "no user quit line"
echo "all steps passed; screenshots in $shots"
