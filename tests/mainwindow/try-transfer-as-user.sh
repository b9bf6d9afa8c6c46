#!/usr/bin/env bash
# Tries the settings and device-list export and import the way a new user would, on a virtual X display,
# keeping screenshots: export the settings, change them, import them, quit and start again; export 1000
# devices as a database and as a workbook, read the workbook with openpyxl and import both into a fresh
# installation.
# Usage: tests/mainwindow/try-transfer-as-user.sh [build dir] [screenshot dir]
set -euo pipefail

source "$(dirname "$0")/../support/xsession.sh" "$@"

root=$(mktemp -d /tmp/vardello-transfer-XXXXXX)
trap 'rm -rf "$root"' EXIT
unset VARDELLO_MSGBOX_ANSWER QT_QPA_PLATFORM
out=$root/out
mkdir -p "$out"

# No monitor plug-ins: the made-up device addresses are never polled.
mkdir -p "$root/modules"
export VARDELLO_MODULE_DIR=$root/modules

ini() { /usr/bin/python3 -c "import configparser,sys;c=configparser.ConfigParser();c.read(sys.argv[1]);print(c['General'].get(sys.argv[2]))" "$data/param.ini" "$1"; }

step "installation A: 1000 devices, a recipient, export the settings"
use_installation a
start_and_login
quit_program 00-first-quit
sqlite3 "$data/area_device.db" "UPDATE Areas SET name='HQ' WHERE id=1;
  INSERT INTO Areas(id,pid,name,map,px,py) VALUES(2,1,'Floor 1','',0,0),(3,2,'Room \"2\"','',0,0);
  WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<1000)
  INSERT INTO Devices(ip,name,aid,mibCode,batNum) SELECT '10.0.'||(i/250)||'.'||(i%250+1), 'UPS '||i, 1+i%3, '0108', 1 FROM n;"
printf 'ops@example.org::1/2/5\n' > "$data/smtpusers.txt"
sed -i 's/^sys2=.*/sys2=17/' "$data/param.ini"
start_and_login
shot 01-main-with-devices
menu_file alt+s 'Down Down Down' '^Vardello$' "$out/carried" 02-export-setting-dialog
answer_box Vardello 03-export-setting-done
[ -f "$out/carried.ovcx" ] || fail "no settings file"

step "export the devices as a database and as a workbook"
menu_file alt+d 'Up Up' '^Vardello$' "$out/devices" 04-export-device-dialog
answer_box Vardello 05-export-db-done
menu_file alt+d 'Up Up' '^Vardello$' "$out/devices.xlsx" 06-export-xlsx-dialog
answer_box Vardello 07-export-xlsx-done
quit_program 08-quit-a

/usr/bin/python3 - "$out/devices.xlsx" <<'PY'
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])["Device"]
rows = list(ws.iter_rows(values_only=True))
assert rows[0] == ("Device IP", "Device Name", "Mib", "Full Area Name", "Battery Number"), rows[0]
assert len(rows) == 1001, len(rows)
print("   openpyxl:", len(rows) - 1, "devices, first", rows[1], "last", rows[-1])
PY

step "change the settings, import them back, quit, start"
sed -i 's/^sys2=.*/sys2=9/' "$data/param.ini"
: > "$data/smtpusers.txt"
start_and_login
menu_file alt+s 'Up Up' 'Open File' "$out/carried.ovcx" 09-import-setting-dialog
answer_box Vardello 10-import-setting-done
quit_program 11-quit-after-import
[ "$(ini sys2)" = 17 ] || fail "the quit wrote over the imported settings: sys2=$(ini sys2)"
grep -q 'ops@example.org::1/2/5' "$data/smtpusers.txt" || fail "recipients not imported"
start_and_login
shot 12-started-after-import
quit_program 13-quit-again
[ "$(ini sys2)" = 17 ] || fail "the imported settings were not in effect: sys2=$(ini sys2)"

step "installation B: import the database, then the workbook into another fresh one"
for kind in db xlsx; do
    use_installation "b-$kind"
    start_and_login
    file=$out/devices.$kind
    menu_file alt+d 'Up' 'Open File' "$file" "14-import-$kind-dialog"
    answer_box Vardello "15-import-$kind-done" 240
    shot "16-after-import-$kind"
    quit_program "17-quit-b-$kind"
    got=$(sqlite3 "$data/area_device.db" "SELECT COUNT(*) FROM Devices")
    [ "$got" = 1000 ] || fail "$kind import gave $got devices"
    echo "   $kind: $got devices"
done
step "done"
