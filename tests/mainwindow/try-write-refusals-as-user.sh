#!/usr/bin/env bash
# Tries the device list's writes the way an operator meets them while another program (sqlite3) holds
# the data folder's area_device.db in a write of its own, on a virtual X display, keeping screenshots: a
# UPS at a private snmpd goes on battery, then Device > Delete Device, Add Device, an Add of 20
# addresses, Update Device, a drag of the device onto another area and a workbook import each meet the
# held file. Every failure must be said (a box and a log line), the device and its alarm row must stay.
# Usage: tests/mainwindow/try-write-refusals-as-user.sh [build dir] [screenshot dir]
# Needs snmpd, sqlite3, xvfb-run, xdotool, ImageMagick's import and python3-openpyxl. The Device menu also
# holds the device search: as root, run it in a network namespace of its own:
#   unshare -n sh -c 'ip link set lo up && exec tests/mainwindow/try-write-refusals-as-user.sh build shots'
set -euo pipefail

source "$(dirname "$0")/../support/xsession.sh" "$@"
source "$(dirname "$0")/../support/trylab.sh"

# sqlite3 writing to area_device.db, its transaction open until release.
hold() {
    rm -f "$data/hold.fifo"
    mkfifo "$data/hold.fifo"
    sqlite3 "$folder/area_device.db" <"$data/hold.fifo" >"$data/hold.out" 2>&1 &
    holder=$!
    pids+=($holder)
    exec 7>"$data/hold.fifo"
    echo "BEGIN IMMEDIATE; CREATE TABLE held_by_another_program(x); SELECT 'held';" >&7
    for _ in $(seq 1 50); do grep -q held "$data/hold.out" && return 0; sleep 0.1; done
    fail "sqlite3 does not hold the database"
}
release() {
    echo "ROLLBACK;" >&7
    exec 7>&-
    wait "$holder" || true
}
devices() { sqlite3 -cmd ".timeout 20000" "$folder/area_device.db" "SELECT group_concat(ip || ' ' || name || ' ' || aid, ', ') FROM Devices;"; }
said() { grep -c "$1" "$log" || true; }
expect_said() { [ "$(said "$1")" -ge 1 ] || fail "no log line '$1'"; grep "$1" "$log" | tail -1 | sed 's/^/   log: /'; }
# The boxes of a refused write come after the 5 s busy wait.
BOX_WAIT=30
tree_x=${TREE_X:-91}
device_y=${DEVICE_Y:-144}
floor_y=${FLOOR_Y:-126}

select_device() {
    xdotool windowfocus --sync "$main"
    xdotool mousemove --window "$main" "$tree_x" "$device_y" click 1
    sleep 1
}
# Device > the entry $1 moves down from the first.
device_menu() {
    xdotool windowfocus --sync "$main"
    xdotool key alt+d
    sleep 0.5
    for _ in $(seq 1 "$1"); do xdotool key Down; done
    xdotool key Return
}
# Device > Add Device with address $1, name $2 and $3 devices (screenshot $4), OK.
add_device() {
    device_menu 2
    local dialog
    dialog=$(window '^Device Info$')
    [ -n "$dialog" ] || fail "no Device Info dialog"
    xdotool windowfocus --sync "$dialog"
    type_into "$1"
    xdotool key Tab
    type_into "$2"
    if [ "$3" -gt 1 ]; then
        xdotool key Tab Tab
        xdotool key ctrl+a
        type_into "$3"
    fi
    shot "$4"
    xdotool key Return
}

step "first start: the data folder is made; then the UPS polled every second and an area Floor1 beside it"
login
quit
add_lab_ups
sqlite3 "$folder/area_device.db" "INSERT INTO Areas(id,pid,name,map,px,py) VALUES(2,1,'Floor1','',0,0);"
PYTHONPATH=$source_dir/tests/support /usr/bin/python3 -c 'import sys, workbooks
workbooks.sheet_workbook(sys.argv[1], [["10.77.0.%d" % i, "UPS %d" % i, "", "Ostrel.Floor2"] for i in range(1, 6)],
                         header=workbooks.DEVICE_HEADER)' "$data/floor2.xlsx"

step "second start: the UPS goes on battery"
login
wait_polled
ups_state 2
wait_eids "1"
sleep 2
select_device
shot 01-on-battery-selected
before=$(devices)
echo "   devices: $before"

step "sqlite3 holds area_device.db; Device > Delete Device, OK: the delete fails, said; device and alarm stay"
hold
device_menu 4
answer_box Vardello 02-delete-question
answer_box Vardello 03-delete-failed
sleep 2
shot 04-after-failed-delete
expect_said "delete of device 127.0.0.1 failed"

step "Device > Add Device 10.66.0.1: fails, said"
add_device 10.66.0.1 "New UPS" 1 05-add-dialog
answer_box Vardello 06-add-failed
expect_said "add of device 10.66.0.1 failed"

step "Device > Add Device, 20 addresses from 10.66.1.1: one wait, the summary counts the 20 not added"
start=$(date +%s)
add_device 10.66.1.1 "Rack" 20 07-range-dialog
answer_box "Adding Devices" 08-range-summary
echo "   the range took $(($(date +%s) - start)) s"
expect_said "add of 20 devices from 10.66.1.1: 20 not added"

step "Device > Update Device with a new name: fails, said"
select_device
device_menu 3
dialog=$(window '^Device Info$')
[ -n "$dialog" ] || fail "no Device Info dialog"
xdotool windowfocus --sync "$dialog"
xdotool key ctrl+a
type_into "UPS-Lab renamed"
shot 09-update-dialog
xdotool key Return
answer_box Vardello 10-update-failed
expect_said "update of device"

step "the UPS dragged onto Floor1: fails, said, snaps back"
xdotool mousemove --window "$main" "$tree_x" "$device_y" mousedown 1
sleep 0.3
for dy in 4 8 12; do xdotool mousemove --window "$main" "$tree_x" $((device_y - dy)); sleep 0.1; done
xdotool mousemove --window "$main" "$tree_x" "$floor_y"
sleep 0.5
xdotool mouseup 1
answer_box Vardello 11-drag-failed
sleep 1
shot 12-after-failed-drag
expect_said "move of device"

step "Device > Import Device with a workbook of 5 rows in a new area Floor2; the hold ends during the import"
xdotool windowfocus --sync "$main"
menu_file alt+d 'Up' 'Open File' "$data/floor2.xlsx" 13-import-dialog
sleep 8
release
answer_box Vardello 14-import-result 60
sleep 1
shot 15-after-import
echo "   devices: $(devices)"
echo "   areas: $(sqlite3 "$folder/area_device.db" "SELECT group_concat(id || ' ' || name, ', ') FROM Areas;")"

step "the hold over: the same delete goes through; the alarm row leaves with the device"
[ "$(sqlite3 "$folder/area_device.db" "SELECT COUNT(*) FROM Devices WHERE ip = '127.0.0.1'")" = 1 ] ||
    fail "the UPS row is gone"
# Floor2 and its four devices now stand above the UPS in the tree.
device_y=${DEVICE_Y_AFTER_IMPORT:-234}
select_device
shot 16-device-selected
device_menu 4
answer_box Vardello 17-delete-question
sleep 2
shot 18-deleted
[ "$(sqlite3 "$folder/area_device.db" "SELECT COUNT(*) FROM Devices WHERE ip = '127.0.0.1'")" = 0 ] ||
    fail "the UPS row stays after the delete"
quit
echo "all steps passed; screenshots in $shots"
