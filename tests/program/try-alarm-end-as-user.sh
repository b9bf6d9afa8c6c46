#!/usr/bin/env bash
# Tries how standing alarms end and how the console quits, the way an operator meets it, on a virtual X
# display, and keeps screenshots. A UPS at a private snmpd goes on battery, with the modem simulator and
# the local SMTP server taking the SMS and mails: new SNMP retries and time-out in System Setting neither
# raise the standing alarm again nor clear it, also while "Agent Communication Lost" stands, and neither
# does Device > Update Device, OK (a muted alarm stays silent), nor Device > Import Device with a workbook
# that holds the UPS while its agent is lost, whose return then clears the alarm once; Device > Delete
# Device, and Device > Import Device with a list that lacks the UPS, take its alarm out of the list, the
# pop-up and the sound. Then, with the SMTP server stalling after DATA and an alarm standing,
# System > Quit and SIGTERM, SIGHUP and SIGINT are each timed from the request to the process's end.
# Usage: tests/program/try-alarm-end-as-user.sh [build dir] [screenshot dir]
# TRY_PARTS=quit times the quits alone (for a build without the rest).
# Needs snmpd, pulseaudio, parecord, socat, sqlite3, xvfb-run, xdotool and ImageMagick's import (the test
# package list installs them). The Device menu also holds the device search, which must not send frames on
# this machine's network: as root, run it in a network namespace of its own:
#   unshare -n sh -c 'ip link set lo up && exec tests/program/try-alarm-end-as-user.sh build shots'

set -euo pipefail

source "$(dirname "$0")/../support/xsession.sh" "$@"
source "$(dirname "$0")/../support/alarmpeers.sh"
parts=${TRY_PARTS:-all}

# ---- more peers: the modem simulator on a pty, the local SMTP server ----
socat pty,raw,echo=0,link="$data/ttyModem" \
    EXEC:"/usr/bin/python3 $source_dir/tools/modemsim/modemsim.py --out $data/sms.jsonl" &
pids+=($!)
smtp_port=$(free_port tcp)
smtp_server=
# (Re)starts the SMTP server in a mode of tools/smtpserver/smtpserver.py.
smtp_mode() {
    if [ -n "$smtp_server" ]; then kill "$smtp_server"; wait "$smtp_server" 2>/dev/null || true; fi
    /usr/bin/python3 "$source_dir/tools/smtpserver/smtpserver.py" --mode "$1" --port "$smtp_port" \
        --spool "$data/spool" >"$data/smtp-$1.log" 2>&1 &
    smtp_server=$!
    pids+=($smtp_server)
    for _ in $(seq 1 50); do grep -q ready "$data/smtp-$1.log" && return 0; sleep 0.2; done
    fail "the SMTP server did not start"
}
smtp_mode plain

sms_sent() { cat "$data/sms.jsonl" 2>/dev/null | grep -c '"event": "sms"' || true; }
mails() { find "$data/spool" -name '*.eml' 2>/dev/null | wc -l; }
smtp_log() { sqlite3 -cmd ".timeout 2000" "$folder/Real/realsmtplog.db" "$1"; }
sms_logged() { sqlite3 -cmd ".timeout 2000" "$folder/smslog.db" "SELECT COUNT(*) FROM SMS WHERE status = 1;"; }
# The numbers an operator would see change on a second raise: Events, SMS at the modem, mails stored.
tally() { echo "events [$(eids)], SMS $(sms_sent), mails $(mails)"; }

# System Setting, Protocol page: Retry and Timeout(s) typed in, then OK.
snmp_settings() {
    xdotool windowfocus --sync "$main"
    xdotool key alt+s Return
    local dialog; dialog=$(window '^System Setting')
    [ -n "$dialog" ] || fail "no settings dialog"
    xdotool mousemove --window "$dialog" 111 33 click 1
    sleep 0.5
    xdotool mousemove --window "$dialog" 248 144 click 1
    xdotool key ctrl+a; type_into "$1"
    xdotool mousemove --window "$dialog" 248 174 click 1
    xdotool key ctrl+a; type_into "$2"
    shot "$3"
    xdotool mousemove --window "$dialog" 237 472 click 1
    sleep 0.5
    grep -q "^snmp2=$1" "$folder/param.ini" && grep -q "^snmp3=$2" "$folder/param.ini" || fail "SNMP settings not stored"
}
# The box the step ends with (the delete question, the import's result) answered with Return: then the
# device's alarm is gone from the list, the pop-up and the sound, and Events is as given.
box_then_gone() {
    answer_box Vardello "$1"
    sleep 1.5
    shot "$2"
    expect_silence "$2"
    [ "$(eids)" = "$3" ] || fail "Events changed: $(eids)"
}
# Device > Update Device on the selected device: the name replaced when one is given, a screenshot, OK.
update_device() {
    xdotool windowfocus --sync "$main"
    xdotool key alt+d Down Down Down Return
    local dialog; dialog=$(window '^Device Info$')
    [ -n "$dialog" ] || fail "no Device Info dialog"
    xdotool windowfocus --sync "$dialog"
    if [ -n "${2:-}" ]; then xdotool key ctrl+a; type_into "$2"; fi
    shot "$1"
    xdotool key Return
    sleep 0.5
}
# Device > Import Device with the file typed into the file dialog (a screenshot of it), then Open.
import_devices() {
    xdotool windowfocus --sync "$main"
    xdotool key alt+d
    sleep 0.5
    xdotool key Up Return
    local opened; opened=$(window '^Open File')
    [ -n "$opened" ] || fail "no file dialog"
    xdotool windowfocus --sync "$opened"
    type_into "$1"
    shot "$2"
    xdotool key Return
}
# Selects the device in the tree, below the root area.
select_device() {
    xdotool windowfocus --sync "$main"
    xdotool mousemove --window "$main" "$tree_x" "$tree_y" click 1
    sleep 1
}

step "first start: the data folder is made; then a one-second agent, sound, pop-up, SMS and mail on, one device"
login
quit
add_lab_ups
sed -i -e "s/^sys9=.*/sys9=1/" -e "s/^sys10=.*/sys10=1/" -e "s/^sys3=.*/sys3=5/" \
    -e "s/^sms1=.*/sms1=1/" -e "s|^sms2=.*|sms2=$data/ttyModem|" -e "s/^sms3=.*/sms3=0/" \
    -e "s/^smtp1=.*/smtp1=1/" -e "s/^smtp4=.*/smtp4=127.0.0.1/" -e "s/^smtp5=.*/smtp5=$smtp_port/" \
    -e "s/^smtp9=.*/smtp9=alarm@vardello.test/" "$folder/param.ini"
echo "8613333333333::1/24" >"$folder/smsusers.txt"
echo "ops@example.org::1/24" >"$folder/smtpusers.txt"
tree_x=${TREE_X:-91}
tree_y=${TREE_Y:-126}

if [ "$parts" = all ]; then
    step "second start: the device is polled, then goes on battery: list, pop-up, sound, Events, SMS, mail"
    login
    wait_polled
    record raised
    ups_state 2
    wait_eids "1"
    for _ in $(seq 1 60); do [ "$(sms_sent)" -ge 1 ] && [ "$(mails)" -ge 1 ] && break; sleep 0.5; done
    sleep 1.5
    shot 01-on-battery
    expect_sound raised
    before=$(tally)
    echo "   $before"

    step "System Setting: Retry 2, Timeout 2 while the alarm stands: nothing raised again, nothing cleared"
    snmp_settings 2 2 02-protocol-page-retry-changed
    sleep 8
    shot 03-after-settings-reload
    echo "   $(tally)"
    [ "$(tally)" = "$before" ] || fail "the settings reload changed what the operator sees: $(tally)"

    step "Event > Voice Confirm, then Device > Update Device with a new name, OK: nothing raised again, still silent"
    xdotool windowfocus --sync "$main"
    xdotool key alt+e Return
    expect_silence 03a-muted
    select_device
    update_device 03b-update-device-new-name "UPS-Lab renamed"
    sleep 8
    shot 03c-after-update-device
    echo "   $(tally)"
    [ "$(tally)" = "$before" ] || fail "Update Device changed what the operator sees: $(tally)"
    expect_silence 03c-after-update-device
    [ "$(sqlite3 "$folder/area_device.db" "SELECT name FROM Devices;")" = "UPS-Lab renamed" ] || fail "name not stored"

    step "back on mains, then the agent goes silent: Agent Communication Lost"
    ups_state
    wait_eids "1 201"
    kill -STOP "$snmpd_pid"
    wait_eids "1 201 24"
    sleep 1.5
    shot 04-agent-lost
    before=$(tally)
    echo "   $before"

    step "System Setting: Retry 1, Timeout 1 while the agent is lost: not raised again"
    snmp_settings 1 1 05-protocol-page-timeout-changed
    sleep 8
    shot 06-after-settings-reload-agent-lost
    echo "   $(tally)"
    [ "$(tally)" = "$before" ] || fail "the settings reload raised the lost agent again: $(tally)"

    step "Device > Update Device, nothing changed, OK while the agent is lost: not raised again"
    select_device
    update_device 06a-update-device-agent-lost
    sleep 8
    shot 06b-after-update-device-agent-lost
    echo "   $(tally)"
    [ "$(tally)" = "$before" ] || fail "Update Device raised the lost agent again: $(tally)"

    step "Device > Import Device with a workbook that holds the UPS under a new name while the agent is lost: not raised again"
    PYTHONPATH=$source_dir/tests/support /usr/bin/python3 -c 'import sys, workbooks
workbooks.sheet_workbook(sys.argv[1], [["127.0.0.1", "UPS-Lab from a workbook"]], header=workbooks.DEVICE_HEADER)' \
        "$data/with-the-ups.xlsx"
    import_devices "$data/with-the-ups.xlsx" 06c-import-workbook-file-dialog
    answer_box Vardello 06d-workbook-imported
    sleep 8
    shot 06e-after-workbook-import-agent-lost
    echo "   $(tally)"
    [ "$(tally)" = "$before" ] || fail "the workbook import raised the lost agent again: $(tally)"
    [ "$(sqlite3 "$folder/area_device.db" "SELECT name FROM Devices;")" = "UPS-Lab from a workbook" ] ||
        fail "the workbook's name not stored"

    step "the agent answers again: cleared once, the list, the pop-up and the sound empty"
    kill -CONT "$snmpd_pid"
    wait_eids "1 201 24 224"
    sleep 1.5
    shot 07-agent-back
    expect_silence 07a-agent-back-silent

    step "on battery again, then Device > Delete Device: list, pop-up and sound empty, no Events row"
    ups_state 2
    wait_eids "1 201 24 224 1"
    sleep 2
    select_device
    shot 08-device-selected
    xdotool key alt+d
    sleep 0.5
    shot 09-device-menu
    xdotool key Down Down Down Down Return
    box_then_gone 10-delete-question 11-device-deleted "1 201 24 224 1"
    sleep 5
    shot 12-deleted-later
    quit

    step "the device back, on battery; Device > Import Device with a list that lacks it"
    sqlite3 "$folder/area_device.db" "$lab_ups_row"
    cp "$folder/area_device.db" "$data/without-the-ups.db"
    sqlite3 "$data/without-the-ups.db" "DELETE FROM Devices;"
    login
    wait_polled
    wait_eids "1 201 24 224 1 1"
    sleep 2
    shot 13-on-battery-before-import
    import_devices "$data/without-the-ups.db" 14-import-file-dialog
    box_then_gone 15-import-finished 16-after-import "1 201 24 224 1 1"
    quit
    sqlite3 "$folder/area_device.db" "$lab_ups_row"
fi

# ---- quits with a mail stalled after DATA and an alarm standing ----
smtp_mode stall-data
ups_state 2
timed_quit() {
    road=$((road + 1))
    step "quit by $1 with a mail stalled after DATA and the UPS on battery"
    local quits abandoned
    quits=$(grep -c "user quit" "$log" || true)
    abandoned=$(smtp_log "SELECT COUNT(*) FROM Logs WHERE logevent LIKE '%abandoned at quit';" 2>/dev/null || echo 0)
    login
    wait_polled
    for _ in $(seq 1 120); do
        [ "$(smtp_log "SELECT COUNT(*) FROM Logs WHERE logevent = 'C: DATA';" 2>/dev/null || echo 0)" -gt "${stalls:-0}" ] && break
        sleep 0.5
    done
    stalls=$(smtp_log "SELECT COUNT(*) FROM Logs WHERE logevent = 'C: DATA';")
    sleep 1
    shot "2$road-before-quit-by-$1"
    local start end
    if [ "$1" = menu ]; then
        xdotool windowfocus --sync "$main"
        xdotool key alt+s Up Return
        window '^Vardello$' >/dev/null
        start=$(date +%s%N)
        xdotool key Return
    else
        start=$(date +%s%N)
        kill -"$1" "$program"
    fi
    sleep 0.3
    import -window root "$shots/2$road-quitting-by-$1.png"
    local code=0
    wait "$program" || code=$?
    end=$(date +%s%N)
    program=
    echo "   quit by $1: $(((end - start) / 1000000)) ms, exit code $code"
    echo "   user quit lines $quits -> $(grep -c "user quit" "$log" || true);" \
        "param.ini written $(($(date +%s) - $(stat -c %Y "$folder/param.ini"))) s ago;" \
        "abandoned mails in the SMTP log $abandoned -> $(smtp_log "SELECT COUNT(*) FROM Logs WHERE logevent LIKE '%abandoned at quit';");" \
        "SMS at the modem $(sms_sent), logged as sent $(sms_logged)"
    grep -h "quit not done\|still busy" "$log" | tail -2 | sed 's/^/   log: /' || true
}
road=0
for how in menu TERM HUP INT; do timed_quit "$how"; done
echo "all steps passed; screenshots in $shots"
