#!/usr/bin/env bash
# Tries Vardello in the language of a system locale, on a virtual X display, and keeps screenshots: the
# main window with a UPS polled at a private snmpd, each menu, System Setting, the UPS going on battery
# (live alarm list and pop-up; the alarm's SMS at the modem simulator and its mail at the local SMTP
# server, printed), the device page's tabs, the event log, the other windows of the menus, SMS
# Setting's receiver dialog, and the rule boxes of an account name and an area name.
# Usage: TRY_LANG=zh_CN.UTF-8 tests/program/try-language-as-user.sh [build dir] [screenshot dir]
# (TRY_LANG defaults to zh_CN.UTF-8; zh_TW.UTF-8 and en_US.UTF-8 give the other two languages.)
# Needs root, snmpd, socat, sqlite3, xvfb-run, xdotool and ImageMagick's import (the test package list
# installs them).
set -euo pipefail

# In a network namespace of its own, with loopback only: a key or click that reaches the device search
# sends its frames nowhere.
if [ -z "${TRY_IN_NETNS:-}" ]; then
    [ "$(id -u)" = 0 ] || { echo "needs root for its network namespace" >&2; exit 1; }
    exec env TRY_IN_NETNS=1 unshare -n -- "$0" "$@"
fi
ip link set lo up

source "$(dirname "$0")/../support/xsession.sh" "$@"
source "$(dirname "$0")/../support/trylab.sh"
unset LANGUAGE LC_ALL LC_MESSAGES LC_NUMERIC
export LANG=${TRY_LANG:-zh_CN.UTF-8}
# No sound server: the alarm is seen, not heard, here.
export PULSE_SERVER=unix:$data/no-sound-server

# The alarm's readers: the modem simulator on a pty and the local SMTP server.
socat pty,raw,echo=0,link="$data/ttyModem" \
    EXEC:"/usr/bin/python3 $source_dir/tools/modemsim/modemsim.py --out $data/sms.jsonl" &
pids+=($!)
smtp_port=$(free_port tcp)
/usr/bin/python3 "$source_dir/tools/smtpserver/smtpserver.py" --mode plain --port "$smtp_port" \
    --spool "$data/spool" >"$data/smtp.log" 2>&1 &
pids+=($!)
# The SMS texts the modem took, and the subject and body of each mail, decoded.
print_sms_and_mail() {
    /usr/bin/python3 - "$data/sms.jsonl" "$data/spool" <<'EOF'
import email, glob, json, sys
from email.header import decode_header, make_header
for line in open(sys.argv[1], encoding="utf-8"):
    event = json.loads(line)
    if event.get("event") == "sms":
        print("   SMS to %s: %s" % (event["number"], event["text"]))
for path in sorted(glob.glob(sys.argv[2] + "/*.eml")):
    mail = email.message_from_binary_file(open(path, "rb"))
    print("   mail subject: %s" % make_header(decode_header(mail["Subject"])))
    for part in mail.walk():
        if not part.is_multipart():
            print("   mail body: %s" % part.get_payload(decode=True).decode(part.get_content_charset() or "utf-8"))
EOF
}

step "first start under $LANG: the data folder is made; then a one-second agent, the pop-up on and one device"
login
quit
grep -q "system locale $(echo "${LANG%%.*}" | tr 'A-Z' 'a-z')" "$data/program.err" || fail "the locale was not read"
add_lab_ups
sed -i -e "s/^sys10=.*/sys10=1/" \
    -e "s/^sms1=.*/sms1=1/" -e "s|^sms2=.*|sms2=$data/ttyModem|" -e "s/^sms3=.*/sms3=0/" \
    -e "s/^smtp1=.*/smtp1=1/" -e "s/^smtp4=.*/smtp4=127.0.0.1/" -e "s/^smtp5=.*/smtp5=$smtp_port/" \
    -e "s/^smtp9=.*/smtp9=alarm@vardello.test/" "$folder/param.ini"
echo "8613333333333::1/24" >"$folder/smsusers.txt"
echo "ops@example.org::1/24" >"$folder/smtpusers.txt"

step "second start: the main window with the device polled"
login
wait_polled
sleep 1
shot 01-main-window

step "each menu"
n=2
for key in s d e u l v a; do
    xdotool windowfocus --sync "$main"
    xdotool key "alt+$key"
    shot "$(printf '%02d' $n)-menu-$key"
    xdotool key Escape
    n=$((n + 1))
done

step "System Setting, both pages"
xdotool windowfocus --sync "$main"
before=$(shown)
xdotool key alt+s Return
settings=$(new_window "$before")
xdotool windowfocus --sync "$settings"
shot 09-system-setting
xdotool key ctrl+Tab
shot 10-system-setting-protocol
xdotool key Escape
sleep 0.5

step "the UPS goes on battery: live list and pop-up"
before=$(shown)
ups_state 2
wait_eids "1"
popup=$(new_window "$before")
sleep 2
shot 11-on-battery
xdotool windowclose "$popup"
for _ in $(seq 1 60); do
    grep -q '"event": "sms"' "$data/sms.jsonl" 2>/dev/null && ls "$data/spool"/*.eml >/dev/null 2>&1 && break
    sleep 0.5
done
print_sms_and_mail

step "the device page: the device opened from the area view, each tab"
xdotool windowfocus --sync "$main"
# The first device icon of the area view (its position in this window layout).
xdotool mousemove --window "$main" 330 160 click --repeat 2 1
sleep 2
shot 12-device-page
# The tabs' middles in this window layout: the English titles are wider.
case "$LANG" in
    zh_*) tabs="375 445 508 572 618" ;;
    *) tabs="387 477 562 653 734" ;;
esac
n=13
for x in $tabs; do
    xdotool mousemove --window "$main" "$x" 139 click 1
    sleep 1.2
    shot "$(printf '%02d' $n)-device-page-tab$((n - 12))"
    n=$((n + 1))
done

step "the table view of the area, then the icons again"
xdotool windowfocus --sync "$main"
xdotool mousemove --window "$main" 60 108 click 1
xdotool key alt+v Down Return
sleep 1.5
shot 18-table-view
xdotool key alt+v Return
sleep 0.5

step "the event log"
xdotool windowfocus --sync "$main"
before=$(shown)
xdotool key alt+l Up Return
eventlog=$(new_window "$before")
xdotool windowfocus --sync "$eventlog"
sleep 1
shot 19-event-log
xdotool key Escape
sleep 0.5

step "the other windows of the menus"
# Menu keys from the main window: the item is reached from the first enabled one (Down). The Device menu
# is left out: which of its items are enabled depends on the selection.
n=20
for keys in "alt+s Down" "alt+s Down Down" "alt+u" "alt+u Down" "alt+l" "alt+l Down" "alt+a"; do
    xdotool windowfocus --sync "$main"
    before=$(shown)
    # shellcheck disable=SC2086
    xdotool key $keys Return
    w=$(new_window "$before")
    sleep 1
    shot "$(printf '%02d' $n)-window-$(echo "$keys" | tr ' +' '--')"
    xdotool windowfocus --sync "$w"
    xdotool key Escape
    sleep 0.5
    n=$((n + 1))
done

step "SMS Setting, Add: the receiver dialog"
xdotool windowfocus --sync "$main"
before=$(shown)
xdotool key alt+s Down Down Return
sms=$(new_window "$before")
sleep 1
# Add, below the phone list (its place in the Chinese layouts).
before=$(shown)
xdotool mousemove --window "$sms" 63 277 click 1
receiver=$(new_window "$before")
sleep 1
shot 27-sms-receiver
xdotool windowfocus --sync "$receiver"
xdotool key Escape
sleep 0.5
xdotool windowfocus --sync "$sms"
xdotool key Escape
sleep 0.5

step "User Manager, Add User: 张三 Li@x typed, the field keeps what it takes; OK: the account rule box"
xdotool windowfocus --sync "$main"
before=$(shown)
xdotool key alt+u Down Return
manager=$(new_window "$before")
before=$(shown)
# Add User, below the list.
xdotool mousemove --window "$manager" 57 251 click 1
adduser=$(new_window "$before")
xdotool windowfocus --sync "$adduser"
type_into "张三 Li@x"
shot 28-add-user-typed
# Password, authority, then OK.
before=$(shown)
xdotool key Tab Tab Tab space
box=$(new_window "$before")
shot 29-account-rule-box
xdotool windowfocus --sync "$box"
xdotool key Return
sleep 0.5
for w in "$adduser" "$manager"; do
    xdotool windowfocus --sync "$w"
    xdotool key Escape
    sleep 0.5
done

step "a new area: a half-width hyphen brings the area rule box, full-width brackets pass"
xdotool windowfocus --sync "$main"
before=$(shown)
# The root area's menu: its first item adds an area.
xdotool mousemove --window "$main" 60 108 click 3
sleep 0.5
xdotool key Down Return
dialog=$(new_window "$before")
xdotool windowfocus --sync "$dialog"
type_into "机房-1"
before=$(shown)
xdotool key Return
box=$(new_window "$before")
shot 30-area-rule-box
xdotool windowfocus --sync "$box"
xdotool key Return
sleep 0.5
xdotool windowfocus --sync "$dialog"
xdotool key ctrl+a BackSpace
type_into "机房（一）"
xdotool key Return
sleep 1
shot 31-area-added
added=$(sqlite3 -cmd ".timeout 2000" "$folder/area_device.db" "SELECT name FROM Areas WHERE name = '机房（一）';")
[ "$added" = "机房（一）" ] || fail "the area with full-width brackets was not added"

step "back on mains, then quit"
ups_state
wait_eids "1 201"
quit
echo "all steps passed; screenshots in $shots"
