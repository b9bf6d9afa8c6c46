#!/usr/bin/env bash
# Tries Device > Import Device with hostile files the way a new user would meet them, on a virtual X
# display, keeping screenshots of every box: workbooks refused whole (not a zip, a part inflating past
# the bound, a document type declaration, a part named with a line feed, a part missing), a device
# database whose damage SQLite names with a column holding a line feed, names, a location and an
# administrator stored as bytes that are not UTF-8 (as text and as a BLOB), an address and a name the
# import refuses, a workbook of names refused for several causes, files whose own names hold a line feed,
# picked in the file dialog's list, and the success box with its size; then reads the log: no line of
# the files' making, one line per cause of refused names.
# Usage: TRY_LANG=zh_CN.UTF-8 tests/mainwindow/try-import-refusals-as-user.sh [build dir] [screenshot dir]
# (TRY_LANG defaults to en_US.UTF-8; zh_TW.UTF-8 gives the third language.)
set -euo pipefail

source "$(dirname "$0")/../support/xsession.sh" "$@"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

root=$(mktemp -d /tmp/vardello-refusals-XXXXXX)
trap 'rm -rf "$root"' EXIT
unset VARDELLO_MSGBOX_ANSWER QT_QPA_PLATFORM LANGUAGE LC_ALL LC_MESSAGES
export LANG=${TRY_LANG:-en_US.UTF-8}
files=$root/files
chosen=$root/chosen
mkdir -p "$chosen" "$root/modules"
export VARDELLO_MODULE_DIR=$root/modules VARDELLO_APPDATA=$root/appdata XDG_CONFIG_HOME=$root/config
data=$VARDELLO_APPDATA/Brenmoor/Vardello
log=$data/Real/log/Vardello.log
BOX_WAIT=30
forged="2026-01-01 00:00:00.000 [info] forged by the file"

/usr/bin/python3 "$source_dir/tests/devices/devicelist/make_import_files.py" "$files" >/dev/null
cp "$files/not_a_zip.xlsx" "$files/zip_bomb.xlsx" "$files/dtd.xlsx" "$files/part_line_feed.xlsx" \
    "$files/verdict_line_feed.db" "$files/unsafe_names.xlsx" "$files/bidi_ip.db" "$files/long_device_name.db" "$chosen/"
# Names whose stored bytes are not UTF-8: an over-long slash stored as text, an encoded surrogate as a BLOB.
cp "$files/good.db" "$chosen/text_not_utf8.db"
sqlite3 "$chosen/text_not_utf8.db" "UPDATE Devices SET name = CAST(X'555053C0AF' AS TEXT) WHERE id = 3"
cp "$files/good.db" "$chosen/blob_not_utf8.db"
sqlite3 "$chosen/blob_not_utf8.db" "UPDATE Areas SET name = X'48616C6CEDA080' WHERE id = 7"
# A location stored as text and an administrator stored as a BLOB whose bytes are not UTF-8.
cp "$files/good.db" "$chosen/location_not_utf8.db"
sqlite3 "$chosen/location_not_utf8.db" "UPDATE Devices SET loca = CAST(X'526F6F6DFF' AS TEXT) WHERE id = 3"
cp "$files/good.db" "$chosen/admin_not_utf8.db"
sqlite3 "$chosen/admin_not_utf8.db" "UPDATE Devices SET admin = X'416E6E61C0AF' WHERE id = 3"
cp "$files/good.db" "$chosen/success.db"
# A workbook whose sheet part is missing.
/usr/bin/python3 - "$source_dir/tests/support" "$chosen/missing_part.xlsx" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from workbooks import package
package(sys.argv[2], [("Device", "xl/worksheets/sheet1.xml", "")], omit=("xl/worksheets/sheet1.xml",))
PY
# Files whose own names hold a line feed.
cp "$files/not_a_zip.xlsx" "$chosen/list
$forged.xlsx"
cp "$files/good.db" "$chosen/good
$forged.db"

start_and_login() {
    "$app" 2>>"$root/err.log" &
    pid=$!
    log_in_admin
    xdotool windowfocus --sync "$main"
}

# Device > Import Device; sets $dialog to the file dialog.
open_import() {
    local before
    before=$(shown)
    xdotool windowfocus --sync "$main"
    xdotool key alt+d
    sleep 0.4
    xdotool key Up Return
    dialog=$(new_window "$before")
    sleep 1
}

# Imports the file typed as its path; screenshots the box as $2.
import_file() {
    open_import
    type_into "$chosen/$1"
    xdotool key Return
    answer_box Vardello "$2"
}

# Imports the file whose name begins with $1 (a name that cannot be typed), picked from the completion
# list of the folder; $3 "xlsx" switches the dialog to workbooks first.
import_listed() {
    open_import
    if [ "${3:-}" = xlsx ]; then
        local X Y WIDTH HEIGHT SCREEN
        eval "$(xdotool getwindowgeometry --shell "$dialog")"
        xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 18)) click 1
        sleep 0.5
        xdotool key Down Return
        sleep 0.5
        xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 48)) click 1
    fi
    # The folder without its slash: with one, the completion list of its files is up and Return would
    # take its first file.
    type_into "$chosen"
    xdotool key Return
    sleep 1
    type_into "$1"
    sleep 1
    xdotool key Down
    sleep 0.5
    shot "$2-picked"
    xdotool key Return
    answer_box Vardello "$2"
}

step "under $LANG: files refused whole, each box with its reason"
start_and_login
shot 00-main
import_file not_a_zip.xlsx 01-not-a-zip
import_file zip_bomb.xlsx 02-zip-bomb
import_file dtd.xlsx 03-dtd
import_file part_line_feed.xlsx 04-part-named-with-a-line-feed
import_file missing_part.xlsx 04b-part-missing
import_file verdict_line_feed.db 05-damaged-names-a-column-with-a-line-feed
import_file text_not_utf8.db 06-name-text-not-utf8
import_file blob_not_utf8.db 07-area-name-blob-not-utf8
import_file bidi_ip.db 08-address-refused
import_file long_device_name.db 09-name-too-long
import_file location_not_utf8.db 09b-location-not-utf8
import_file admin_not_utf8.db 09c-administrator-blob-not-utf8

step "a workbook of names refused for several causes"
import_file unsafe_names.xlsx 10-names-refused
shot 11-tree-after-names

step "files named with a line feed, picked from the list"
import_listed list 12-workbook-named-with-a-line-feed xlsx
import_listed good 13-database-named-with-a-line-feed
shot 14-tree-after-database

step "the success box, wide enough for its title"
open_import
type_into "$chosen/success.db"
xdotool key Return
box=$(find_box Vardello "$BOX_WAIT")
[ -n "$box" ] || fail "no success box"
eval "$(xdotool getwindowgeometry --shell "$box")"
echo "   success box ${WIDTH}x${HEIGHT}"
answer_box Vardello 14b-success
xdotool windowfocus --sync "$main"
xdotool key alt+s Up Return
answer_box Vardello 15-quit
wait "$pid" || true

step "the log"
grep -n "device import\|device database" "$log" | sed 's/^/   /'
if grep -q "^$forged" "$log"; then fail "the log holds a line of a file's making"; fi
bad=$(grep -cvE '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:.]{12} \[[a-z]+\] ' "$log" || true)
[ "$bad" = 0 ] || fail "$bad log lines without a time stamp"
[ "$(grep -c 'rows refused for their names' "$log")" -ge 6 ] || fail "refused names not told per cause"
sqlite3 "$data/area_device.db" "SELECT id, ip, name FROM Devices ORDER BY id" | sed 's/^/   /'
step "done"
