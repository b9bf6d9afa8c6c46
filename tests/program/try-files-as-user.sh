#!/usr/bin/env bash
# Tries hostile files and folders the way a new user would meet them, on a virtual X display, keeping
# screenshots: Device > Import Device with a FIFO and with a link to /dev/zero, a workbook whose names
# are emoji, direction overrides, tabs and zero-width characters; Add Device refusing a name with a
# direction override and taking one with a direction mark, which Export Device writes and Import Device
# takes back (database and workbook); a workbook of 100 000 rows; then a start with Map/ a link to a
# folder outside and a start on a file system without a free block (root: a private mount namespace).
# Usage: tests/program/try-files-as-user.sh [build dir] [screenshot dir]
set -euo pipefail

source "$(dirname "$0")/../support/xsession.sh" "$@"

root=$(mktemp -d /tmp/vardello-files-XXXXXX)
trap 'rm -rf "$root"' EXIT
unset VARDELLO_MSGBOX_ANSWER QT_QPA_PLATFORM
files=$root/files
mkdir -p "$files" "$root/modules"
export VARDELLO_MODULE_DIR=$root/modules
export VARDELLO_APPDATA=$root/appdata XDG_CONFIG_HOME=$root/config
# Qt's own file dialog lists no FIFO or device: the desktop's (qt5-gtk-platformtheme) takes any path.
if [ -f /usr/lib/x86_64-linux-gnu/qt5/plugins/platformthemes/libqgtk3.so ]; then
    export QT_QPA_PLATFORMTHEME=gtk3
fi
data=$VARDELLO_APPDATA/Brenmoor/Vardello
BOX_WAIT=10 # every box here follows at once

start_and_login() {
    "$app" 2>>"$root/err.log" &
    pid=$!
    log_in_admin
    xdotool windowfocus --sync "$main"
}

# Device > Import Device, the path typed into the file dialog.
import_file() {
    xdotool windowfocus --sync "$main"
    xdotool key alt+d
    sleep 0.4
    xdotool key Up Return
    local dialog
    dialog=$(window 'Open File')
    [ -n "$dialog" ] || fail "no file dialog"
    sleep 1
    [ "${QT_QPA_PLATFORMTHEME:-}" != gtk3 ] || { xdotool key ctrl+l; sleep 0.3; }
    type_into "$1"
    shot "$2"
    xdotool key Return
}

step "import a FIFO and a link to /dev/zero: each refused at once"
mkfifo "$files/pipe.db"
ln -s /dev/zero "$files/zero.db"
start_and_login
shot 00-main
import_file "$files/pipe.db" 01-fifo-chosen
answer_box Vardello 02-fifo-refused
import_file "$files/zero.db" 03-zero-chosen
answer_box Vardello 04-zero-refused
grep -c "not a regular file" "$data/Real/log/"*.log | sed 's/^/   log lines: /'

step "import a workbook of awkward names"
/usr/bin/python3 - "$files/names.xlsx" <<'PY'
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Device"
ws.append(["Device IP", "Device Name", "Mib", "Full Area Name", "Battery Number"])
rows = [("10.7.0.1", "\U0001F50B" * 33), ("10.7.0.2", "UPS-\u202Egpj.exe"), ("10.7.0.3", "tab\there"),
        ("10.7.0.4", "\u200B\u200B"), ("10.7.0.5", "Bat\u00E9ria \u6E2C\u8A66 \U0001F50B" * 4),
        ("10.7.0.6", "Hall UPS", None, "Floor\u202E2")]
for r in rows:
    ws.append(list(r))
wb.save(sys.argv[1])
PY
import_file "$files/names.xlsx" 05-workbook-chosen
answer_box Vardello 06-workbook-imported 30
shot 07-tree-after-import
grep "rows refused" "$data/Real/log/"*.log | sed 's/^.*\[warning\]/   /'
sqlite3 "$data/area_device.db" "SELECT ip, name, length(name) FROM Devices ORDER BY id" | sed 's/^/   /'

step "Add Device: a name with U+202E refused, one with U+200F taken, exported and imported back"
add_device 10.8.0.1 "UPS-$(printf '\u202E')gpj.exe" 08-override-typed
# The refusal shares the dialog's title and opens above it: the last window of that title.
sleep 1
shot 09-override-refused
box=$(xdotool search --onlyvisible --name '^Device Info$' | tail -1)
xdotool windowfocus --sync "$box"
xdotool key Return
sleep 0.5
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^Device Info$' | head -1)"
xdotool key Escape
add_device 10.8.0.2 "$(printf '\u0648\u062D\u062F\u0629 1\u200F')" 10-mark-typed
sleep 1
shot 11-mark-added
menu_file alt+d "Up Up" "^Vardello\$" "$files/rtl.db" 12-export-db
answer_box Vardello 13-exported-db
menu_file alt+d "Up Up" "^Vardello\$" "$files/rtl.xlsx" 14-export-workbook
answer_box Vardello 15-exported-workbook
import_file "$files/rtl.db" 16-db-chosen
answer_box Vardello 17-db-imported 30
import_file "$files/rtl.xlsx" 18-workbook-chosen
answer_box Vardello 19-workbook-imported 30
sqlite3 "$data/area_device.db" "SELECT ip, name, hex(name) FROM Devices WHERE ip LIKE '10.8.%'" | sed 's/^/   /'

step "import a workbook of 100 000 rows"
/usr/bin/python3 - "$files/rows100k.xlsx" <<'PY'
import sys, zipfile
main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
pkg = "http://schemas.openxmlformats.org/package/2006/relationships"
def cell(ref, text):
    return '<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, text)
rows = ['<row r="1">%s%s</row>' % (cell("A1", "Device IP"), cell("B1", "Device Name"))]
for r in range(2, 100002):
    rows.append('<row r="%d">%s%s</row>' % (r, cell("A%d" % r, "10.%d.%d.%d" % (60 + r // 62500, r // 250 % 250, r % 250 + 1)),
                                            cell("B%d" % r, "ups %d" % r)))
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("[Content_Types].xml", '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
               '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
               '<Default Extension="xml" ContentType="application/xml"/></Types>')
    z.writestr("_rels/.rels", '<?xml version="1.0"?><Relationships xmlns="%s"><Relationship Id="rId1" '
               'Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % (pkg, rel))
    z.writestr("xl/workbook.xml", '<?xml version="1.0"?><workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="Device" '
               'sheetId="1" r:id="rId1"/></sheets></workbook>' % (main, rel))
    z.writestr("xl/_rels/workbook.xml.rels", '<?xml version="1.0"?><Relationships xmlns="%s"><Relationship Id="rId1" '
               'Type="%s/worksheet" Target="worksheets/sheet1.xml"/></Relationships>' % (pkg, rel))
    z.writestr("xl/worksheets/sheet1.xml", '<?xml version="1.0"?><worksheet xmlns="%s"><sheetData>%s</sheetData>'
               '</worksheet>' % (main, "".join(rows)))
PY
import_file "$files/rows100k.xlsx" 20-rows100k-chosen
answer_box Vardello 21-rows100k-imported 300
grep "device import of $files/rows100k.xlsx" "$data/Real/log/"*.log | sed 's/^.*\[warning\]/   /'
quit_program 22-quit

step "start with Map/ a link to a folder outside"
mkdir -p "$root/outside"
rm -rf "$data/Map"
ln -s "$root/outside" "$data/Map"
"$app" 2>>"$root/err.log" &
pid=$!
answer_box Vardello 23-map-link-refused
status=0; wait "$pid" || status=$?
echo "   exit status $status; outside holds: $(ls -A "$root/outside" | wc -l) entries"
rm "$data/Map"

if [ "$(id -u)" = 0 ]; then
    step "start a new data folder on a file system without a free block"
    full=$root/full
    mkdir -p "$full"
    VARDELLO_APPDATA=$full unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs "$0" && cat /dev/zero > "$0/filler" 2>/dev/null; exec "$1"' "$full" "$app" 2>>"$root/err.log" &
    pid=$!
    answer_box Vardello 24-full-refused
    status=0; wait "$pid" || status=$?
    echo "   exit status $status"
fi
grep "cannot be used" "$root/err.log" | sed 's/^/   /'
step "done"
