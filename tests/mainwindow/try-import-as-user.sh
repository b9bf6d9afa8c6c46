#!/usr/bin/env bash
# Tries Device > Import Device the way a new user would, on a virtual X display, keeping screenshots:
# deleting from the tree an area that a 950-row workbook import is filling; the device on show when a
# device database gives it another id; a workbook into a full list of 1000 devices; a device database
# whose devices stand in areas the tree cannot show.
# Usage: tests/mainwindow/try-import-as-user.sh [build dir] [screenshot dir]
set -euo pipefail

source "$(dirname "$0")/../support/xsession.sh" "$@"

root=$(mktemp -d /tmp/vardello-import-XXXXXX)
trap 'rm -rf "$root"' EXIT
unset VARDELLO_MSGBOX_ANSWER QT_QPA_PLATFORM
files=$root/files
mkdir -p "$files" "$root/modules"
# No monitor plug-ins: the made-up device addresses are never polled.
export VARDELLO_MODULE_DIR=$root/modules

# Installation $1: a first start makes its data folder (the quit shot $2), then the SQL $3 fills its list.
fresh_installation() {
    use_installation "$1"
    start_and_login
    quit_program "$2"
    [ -z "${3:-}" ] || sqlite3 "$data/area_device.db" "$3"
}

# Device > Import Device, the path typed into the file dialog.
import_file() {
    menu_file alt+d 'Up' 'Open File' "$1" "$2"
}

# Clicks with button $3 at a point of the 1440 x 900 screen.
click_at() { xdotool mousemove "$1" "$2" click "$3"; sleep 0.5; }

sql() { sqlite3 -cmd '.timeout 5000' "$data/area_device.db" "$1"; }

/usr/bin/python3 - "$files" <<'PY'
import sys, openpyxl
out = sys.argv[1]
def book(name, rows):
    wb = openpyxl.Workbook(); ws = wb.active; ws.title = "Device"
    ws.append(["Device IP", "Device Name", "Mib", "Full Area Name", "Battery Number"])
    for r in rows: ws.append(r)
    wb.save(out + "/" + name)
# Floor1 is made by the first row and gets every 19th device, to the end.
book("floors.xlsx", [("10.2.%d.%d" % (i // 250, i % 250 + 1), "UPS %d" % i, "", "Ostrel.Floor1" if i % 19 == 0 else "", 1)
                     for i in range(950)])
book("full.xlsx", [("10.0.0.1", "first, renamed", "", "Ostrel.Floor2", 1), ("10.9.9.9", "one too many", "", "", 1),
                   ("10.0.3.250", "last, renamed", "", "", 1)])
PY

step "a 950-row workbook fills Floor1; the operator deletes Floor1 from the tree meanwhile"
fresh_installation a 00-first-quit
start_and_login
shot 01-empty-list
import_file "$files/floors.xlsx" 02-import-dialog
for _ in $(seq 1 200); do
    [ "$(sql "SELECT COUNT(*) FROM Devices WHERE aid = (SELECT id FROM Areas WHERE name = 'Floor1')" 2>/dev/null)" \
        -ge 1 ] 2>/dev/null && break
    sleep 0.05
done
# Floor1 is the root's first child in the tree.
click_at 83 126 1
click_at 83 126 3
shot 03-area-menu
xdotool key Down Down Return
# The refusal stays up while the import goes on; its result comes up above it.
BOX_WAIT=240 answer_box Vardello 04-import-done-above-the-refusal
answer_box Warning 05-delete-refused
shot 06-after-import
[ "$(sql "SELECT COUNT(*) FROM Devices WHERE aid NOT IN (SELECT id FROM Areas)")" = 0 ] \
    || fail "devices under an area that is gone"
echo "   devices: $(sql "SELECT COUNT(*) FROM Devices"), in Floor1: \
$(sql "SELECT COUNT(*) FROM Devices WHERE aid = (SELECT id FROM Areas WHERE name = 'Floor1')")"
quit_program 07-quit-a

step "the device on show, then a device database that holds it under another id"
fresh_installation b 10-first-quit "INSERT INTO Areas(id,pid,name,map,px,py) VALUES(2,1,'Floor1','',0,0);
  INSERT INTO Devices(ip,name,aid,mibCode,batNum) VALUES('10.1.0.1','UPS one',1,'0108',1),
  ('10.1.0.2','UPS two',2,'0108',1);"
cp "$data/area_device.db" "$files/other-ids.db"
sqlite3 "$files/other-ids.db" "UPDATE Devices SET id = id + 40, name = name || ' (other console)';"
start_and_login
# The root's device, below Floor1 and its device.
click_at 88 163 1
shot 11-device-on-show
import_file "$files/other-ids.db" 12-import-dialog
answer_box Vardello 13-import-done
shot 14-after-import
click_at 88 163 1
shot 15-device-on-show-again
quit_program 16-quit-b

step "a workbook into a full list of 1000 devices"
fresh_installation c 20-first-quit "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<999)
  INSERT INTO Devices(ip,name,aid,mibCode,batNum) SELECT '10.0.'||(i/250)||'.'||(i%250+1), 'UPS '||i, 1, '0108', 1 FROM n;"
start_and_login
import_file "$files/full.xlsx" 21-import-dialog
answer_box Vardello 22-import-done
echo "   $(sql "SELECT ip||' '||name FROM Devices WHERE name LIKE '%renamed'" | tr '\n' ';') \
devices: $(sql "SELECT COUNT(*) FROM Devices")"
quit_program 23-quit-c

step "a device database whose devices stand in areas the tree cannot show"
fresh_installation d 30-first-quit
cp "$data/area_device.db" "$files/hidden.db"
sqlite3 "$files/hidden.db" "INSERT INTO Areas(id,pid,name,map,px,py) VALUES(7,1,'Hall','',0,0),(8,77,'Orphan','',0,0);
  INSERT INTO Devices(ip,name,aid,mibCode,batNum) VALUES('10.3.0.1','in the hall',7,'0108',1),
  ('10.3.0.2','area gone',5,'0108',1),('10.3.0.3','below nothing',8,'0108',1);"
start_and_login
import_file "$files/hidden.db" 31-import-dialog
answer_box Vardello 32-import-done
shot 33-after-import
quit_program 34-quit-d
step "done"
