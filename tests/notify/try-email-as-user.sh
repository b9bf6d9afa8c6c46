#!/usr/bin/env bash
# Tries e-mail notification the way a new user would, on a virtual X display, against the tools' SMTP
# server on loopback: logs in, opens Email Setting, enters the server, sends a test mail to the listed
# recipient and checks that the server stored it. Keeps screenshots.
# Usage: tests/notify/try-email-as-user.sh [build dir] [screenshot dir]
# Needs python3-aiosmtpd, xvfb-run, xdotool and ImageMagick's import (the test package list installs them).
set -euo pipefail

source "$(dirname "$0")/../support/xsession.sh" "$@"
server_script=$(cd "$(dirname "$0")/../../tools/smtpserver" && pwd)/smtpserver.py

data=$(mktemp -d /tmp/vardello-mail-XXXXXX)
server_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
    rm -rf "$data"
}
trap cleanup EXIT
export VARDELLO_APPDATA=$data XDG_CONFIG_HOME=$data/config
unset VARDELLO_MSGBOX_ANSWER QT_QPA_PLATFORM
folder=$data/Brenmoor/Vardello
spool=$data/spool
port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

wait_for_mail() { # seconds
    for _ in $(seq 1 $(($1 * 5))); do ls "$spool"/*.eml >/dev/null 2>&1 && return 0; sleep 0.2; done
    return 1
}

step "SMTP server on 127.0.0.1:$port"
/usr/bin/python3 "$server_script" --mode plain --port "$port" --spool "$spool" >"$data/server.out" 2>&1 &
server_pid=$!
for _ in $(seq 1 50); do grep -q ready "$data/server.out" 2>/dev/null && break; sleep 0.1; done
grep -q ready "$data/server.out" || fail "the SMTP server did not start"

step "one recipient in smtpusers.txt, nothing else configured"
mkdir -p "$folder"
chmod 700 "$data/Brenmoor" "$folder"
printf 'ops@example.org::3\n' >"$folder/smtpusers.txt"

step "log in"
"$app" 2>"$data/app.err" &
app_pid=$!
log_in_admin

step "open Email Setting from the System menu and enter the server"
xdotool windowfocus --sync "$main"
xdotool key alt+s Down Return
dialog=$(window '^Email Setting$')
[ -n "$dialog" ] || fail "no Email Setting dialog"
sleep 1
xdotool windowfocus --sync "$dialog"
# Focus order: the enable box, the sender, the login box, (user and password, disabled), host, port.
xdotool key space Tab
type_into alarm@vardello.org
xdotool key Tab Tab
type_into 127.0.0.1
xdotool key Tab ctrl+a
type_into "$port"
shot 01-email-setting

step "select the recipient and send the test mail"
# From the port: the SSL box, the list (first row), then Add, Edit, Delete, Send Test Mail.
xdotool key Tab Tab Home
sleep 0.3
xdotool key Tab Tab Tab Tab space
sleep 1
shot 02-confirm
xdotool key Return
result=$(window '^Email$')
[ -n "$result" ] || fail "no result box"
shot 03-result
wait_for_mail 10 || fail "no mail reached the server"
xdotool windowfocus --sync "$result"
xdotool key Return
/usr/bin/python3 - "$spool" <<'PY' || fail "the stored mail is not the test mail"
import email, email.policy, glob, sys
path = sorted(glob.glob(sys.argv[1] + "/*.eml"))[0]
msg = email.message_from_bytes(open(path, "rb").read(), policy=email.policy.default)
print("   stored:", msg["Subject"], "to", msg["To"])
assert str(msg["Subject"]) == "A simple email message"
assert msg["To"].addresses[0].addr_spec == "ops@example.org"
PY

step "OK, then quit"
xdotool windowfocus --sync "$dialog"
xdotool key Tab space
sleep 1
grep -q '^smtp4=127.0.0.1' "$folder/param.ini" || fail "param.ini does not hold the server"
xdotool windowfocus --sync "$main"
xdotool key alt+s Up Return
window '^Vardello$' >/dev/null
xdotool key Return
wait "$app_pid" || fail "exit code $?"
app_pid=
echo "all steps passed; screenshots in $shots"
