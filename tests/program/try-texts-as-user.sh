#!/usr/bin/env bash
# Tries the windows whose texts an operator must read whole, on a virtual X display, and keeps
# screenshots: the area tree with its close button, icon and map captions of long names, the device
# pages of a UPS at a private snmpd (battery status, chart check boxes, device information), the device
# dialog with its MIB box and disabled IP, the data log's device name, and the SMS log's Clean and
# refused search followed by Print into a PDF file. Names of 61 and 64 characters (as an import brings
# them): the device page's header shows the name's beginning with the whole name as tool tip; Update
# Device and Edit Area show them whole and OK keeps them. The Real Chart of a device that never answered,
# selected after one that did, shows no sample of the one before.
# Usage: tests/program/try-texts-as-user.sh [build dir] [screenshot dir]
# Needs snmpd, sqlite3, pdftotext, xvfb-run, xdotool and ImageMagick's import (the test package list
# installs them).
set -euo pipefail

source "$(dirname "$0")/../support/xsession.sh" "$@"
source "$(dirname "$0")/../support/trylab.sh"
export PULSE_SERVER=unix:$data/no-sound

# Clicks at a point of a window given in the window's own coordinates.
click_in() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.4; }
# Clicks a tool button of the main window and sets dialog to the window titled $3 that it opens; $4 names
# its screenshot.
open_dialog() {
    click_in "$main" "$1" "$2"
    dialog=$(window "^$3\$")
    [ -n "$dialog" ] || fail "no $3 window"
    shot "$4"
}
# A region of the screen, enlarged, for a close look at a small part.
zoom() { import -window root -crop "$2" +repage "$data/zoom.png"; convert "$data/zoom.png" -scale 300% "$shots/$1.png"; echo "   close-up $shots/$1.png"; }

step "first start makes the data folder; then a one-second agent, names as captions, areas and devices"
login
quit
lab_agent_settings
sed -i -e "s/^sys1=.*/sys1=1/" "$folder/param.ini"
sqlite3 "$folder/area_device.db" "
    INSERT INTO Areas(id,pid,name,map,px,py) VALUES(2,1,'Area with bad char','',0,0);
    INSERT INTO Areas(id,pid,name,map,px,py) VALUES(3,2,'Substation Hallway B','',120,40);
    INSERT INTO Areas(id,pid,name,map,px,py) VALUES(4,2,'Transformer station for Hall Two and the rows A to F North 77','',220,40);
    INSERT INTO Devices(aid,px,py,ip,name,loca,admin,mibCode,batNum)
        VALUES(2,40,150,'127.0.0.1','Rack 12 Main UPS for Data Hall Two Serving Rows A to F North (7)','','','0108',1);
    INSERT INTO Devices(aid,px,py,ip,name,loca,admin,mibCode,batNum)
        VALUES(2,160,150,'127.0.0.2','UPS with no agent','','','0108',1);"
today=$(date +%Y-%m-%d)
for i in $(seq 0 19); do
    sqlite3 "$folder/smslog.db" "INSERT INTO SMS(logtime,ip,iphex,name,phone,eid,status)
        VALUES('$today $(printf '%02d' $((i / 2))):$(printf '%02d' $i):00','10.0.0.$((1 + i % 3))',
               $((167772161 + i % 3)),'UPS $((1 + i % 3))','5550$(printf '%02d' $i)',3,1);"
done

step "second start: the tree and the root area"
login
wait_polled
shot 01-main-window
zoom 02-tree-close-button 60x30+220+78

step "the area: icon view, then map view"
click_in "$main" 117 126
shot 03-icon-view
xdotool key alt+v Down Down Return
sleep 1
shot 04-map-view
xdotool key alt+v Return
sleep 0.5

step "the device at the agent: its pages"
click_in "$main" 150 180
sleep 2
shot 05-real-data
zoom 05a-header-name 420x30+620+85
xdotool mousemove 800 100
sleep 2
zoom 05b-header-name-tool-tip 760x70+600+85
click_in "$main" 394 139
sleep 2.5
# The check boxes are below the trend: scrolled down to them.
xdotool mousemove --window "$main" 800 400 click --repeat 10 5
sleep 1
shot 06-real-chart
zoom 07-chart-check-boxes 480x60+400+480

step "Real Chart: the device whose agent never answers, selected after the one that does"
click_in "$main" 150 198
xdotool mousemove --window "$main" 800 400 click --repeat 10 5
sleep 0.8
shot 07a-real-chart-after-switch
sleep 2
shot 07b-real-chart-later
click_in "$main" 150 180
sleep 2
click_in "$main" 561 139
sleep 1.5
shot 08-device-info

step "the other device, whose agent never answers: its battery status is its own"
click_in "$main" 311 139
click_in "$main" 150 198
sleep 1.5
shot 09-other-device-real-data

step "the device's agent goes away: its reset values keep its own battery status"
click_in "$main" 150 180
sleep 1.5
kill "$snmpd_pid"
lost() { sqlite3 -cmd ".timeout 2000" "$folder/eventlog.db" "SELECT COUNT(*) FROM Events WHERE ip = '127.0.0.1' AND eid = 24;"; }
for _ in $(seq 1 60); do [ "$(lost)" -gt 0 ] && break; sleep 0.5; done
[ "$(lost)" -gt 0 ] || fail "the agent's loss was not noticed"
sleep 1.5
shot 10-agent-gone-battery-kept

step "Update Device: the MIB box and the IP that cannot be changed"
open_dialog 412 47 "Device Info" 11-device-dialog
stored_name() { sqlite3 -cmd ".timeout 2000" "$folder/area_device.db" "SELECT length(name) || ' ' || name FROM $1;"; }
xdotool key Return
sleep 0.5
echo "   stored after OK: $(stored_name "Devices WHERE ip = '127.0.0.1'")"
[ "$(stored_name "Devices WHERE ip = '127.0.0.1'")" = "64 Rack 12 Main UPS for Data Hall Two Serving Rows A to F North (7)" ] ||
    fail "Update Device did not keep the name"

step "Edit Area on the area with the long name: shown whole, OK keeps it"
xdotool mousemove --window "$main" 165 163 click 3
sleep 0.5
shot 11a-area-menu
xdotool key Down Down Down Return
dialog=$(window '^Vardello$')
[ -n "$dialog" ] || fail "no area name dialog"
shot 11b-edit-area-dialog
xdotool key Return
sleep 0.5
echo "   stored after OK: $(stored_name "Areas WHERE id = 4")"
[ "$(stored_name "Areas WHERE id = 4")" = "61 Transformer station for Hall Two and the rows A to F North 77" ] ||
    fail "Edit Area did not keep the name"

step "Data Log: the device's long name"
open_dialog 836 47 "Data Log" 12-data-log
zoom 13-data-log-name 360x40+720+160
xdotool key Escape
sleep 0.5

step "SMS Log"
open_dialog 773 47 "SMS Log" 14-sms-log
sms_rows() { sqlite3 -cmd ".timeout 2000" "$folder/smslog.db" "SELECT COUNT(*) FROM SMS;"; }
# Print, into a PDF file of ours, and the phone numbers printed in it.
print_to() {
    click_in "$dialog" 816 572
    local print; print=$(window '^Print')
    [ -n "$print" ] || fail "no print dialog"
    [ -z "${2:-}" ] || shot "$2"
    click_in "$print" 181 118
    xdotool key ctrl+a; type_into "$1"; xdotool key Return
    for _ in $(seq 1 20); do [ -s "$1" ] && break; sleep 0.5; done
    [ -s "$1" ] || fail "nothing printed into $1"
    sleep 0.5
    printed=$(pdftotext -raw "$1" - | tr -d ' \n' | grep -o '5550[0-9][0-9]' | tr '\n' ' ' || true)
}

step "SMS Log: a refused search, then Print: the header alone, though the page stays on screen"
click_in "$dialog" 703 109
type_into +138
click_in "$dialog" 877 92
box=$(window '^Warning$')
[ -n "$box" ] || fail "no refusal"
shot 15-sms-search-refused
xdotool key Return
sleep 0.5
print_to "$data/after-refusal.pdf" 16-print-dialog
echo "   printed after the refused search: '$printed'"
[ -z "$printed" ] || fail "Print after a refused search printed rows"
pdftotext -raw "$data/after-refusal.pdf" - | grep -q 'Phone' || fail "no header printed"
shot 17-sms-log-after-refusal

step "SMS Log: Clean of the rows of one address, then Print: every row left in the log"
click_in "$dialog" 703 109
xdotool key ctrl+a BackSpace
click_in "$dialog" 165 77
type_into 10.0.0.1
click_in "$dialog" 357 77
type_into 10.0.0.1
click_in "$dialog" 877 92
shot 18-sms-log-searched
click_in "$dialog" 877 572
box=$(window '^Warning$')
[ -n "$box" ] || fail "no question before Clean"
shot 19-sms-clean-question
xdotool key shift+Tab Return
sleep 1
[ "$(sms_rows)" = 13 ] || fail "Clean left $(sms_rows) rows, not 13"
shot 20-sms-log-cleaned
print_to "$data/after-clean.pdf"
echo "   printed after Clean: $printed"
[ "$printed" = "555019 555017 555016 555014 555013 555011 555010 555008 555007 555005 555004 555002 555001 " ] ||
    fail "Print after Clean did not print the 13 rows left"
xdotool key Escape
sleep 0.5

step "quit"
quit
echo "all steps passed; screenshots in $shots"
