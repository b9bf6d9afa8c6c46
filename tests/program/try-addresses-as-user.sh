#!/usr/bin/env bash
# Tries one address under two spellings the way a new user would, on a virtual X display, keeping
# screenshots: Add Device with "10.4.0.02" beside a listed 10.4.0.2; a workbook whose rows give
# "127.0.98.08" beside a listed 127.0.98.8 and a new "127.0.98.09"; a device list that an older build
# stored with both "10.5.0.1" and "10.5.0.01", read at start.
# Usage: tests/program/try-addresses-as-user.sh [build dir] [screenshot dir]
set -euo pipefail

source "$(dirname "$0")/../support/xsession.sh" "$@"

root=$(mktemp -d /tmp/vardello-addresses-XXXXXX)
trap 'rm -rf "$root"' EXIT
unset VARDELLO_MSGBOX_ANSWER QT_QPA_PLATFORM
files=$root/files
mkdir -p "$files" "$root/modules"
# No monitor plug-ins: the made-up device addresses are never polled.
export VARDELLO_MODULE_DIR=$root/modules

sql() { sqlite3 -cmd '.timeout 5000' "$data/area_device.db" "$1"; }
stored() { sql "SELECT id||' '||ip||' '||name FROM Devices ORDER BY id" | sed 's/^/   /'; }
logged() { grep -h -e "taken as" -e "plain form" -e "device list:" "$data/Real/log/"*.log | sed 's/^/   /' || true; }

/usr/bin/python3 - "$files" <<'PY'
import sys, openpyxl
wb = openpyxl.Workbook(); ws = wb.active; ws.title = "Device"
ws.append(["Device IP", "Device Name", "Mib", "Full Area Name", "Battery Number"])
ws.append(["127.0.98.08", "UPS at 08", "", "", 1])
ws.append(["127.0.98.09", "UPS at 09", "", "", 1])
wb.save(sys.argv[1] + "/spellings.xlsx")
PY

step "Add Device with 10.4.0.02 beside a listed 10.4.0.2; a workbook row 127.0.98.08 beside 127.0.98.8"
use_installation a
start_and_login
quit_program 00-first-quit
sql "INSERT INTO Devices(ip,name,aid,mibCode,batNum) VALUES('10.4.0.2','UPS listed',1,'0108',1),
  ('127.0.98.8','UPS at 8',1,'0108',1);"
start_and_login
shot 01-listed
add_device 10.4.0.02 "second spelling" 02-add-typed
answer_box Vardello 03-device-exists
menu_file alt+d 'Up' 'Open File' "$files/spellings.xlsx" 04-import-dialog
answer_box Vardello 05-import-done
shot 06-after-import
stored
logged
[ "$(sql "SELECT COUNT(*) FROM Devices")" = 3 ] || fail "a second device under another spelling"
quit_program 07-quit-a

step "a list an older build stored with 10.5.0.1 and 10.5.0.01, and 10.5.0.02 alone, read at start"
use_installation b
start_and_login
quit_program 10-first-quit
sql "INSERT INTO Devices(ip,name,aid,mibCode,batNum) VALUES('10.5.0.1','first',1,'0108',1),
  ('10.5.0.01','same UPS again',1,'0108',1),('10.5.0.02','another UPS',1,'0108',1);"
start_and_login
shot 11-list-read
stored
logged
[ "$(sql "SELECT group_concat(ip) FROM Devices")" = "10.5.0.1,10.5.0.2" ] || fail "stored list not in plain form"
quit_program 12-quit-b
step "done"
