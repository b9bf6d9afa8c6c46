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
source "$(dirname "$0")/../support/alarmpeers.sh"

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
add_lab_ups
sed -i -e "s/^sys9=.*/sys9=1/" -e "s/^sys10=.*/sys10=1/" "$folder/param.ini"

step "second start: the device is polled"
login
wait_polled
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
