#!/usr/bin/env bash
# Tries SMS notification the way a new user would, on a virtual X display, with the modem simulator on
# a pseudo-terminal named in "param.ini": logs in, opens SMS Setting, waits for "Communication OK",
# sends a test message and checks that the simulator decoded it. Keeps screenshots.
# Usage: tests/notify/try-sms-as-user.sh [build dir] [screenshot dir]
# Needs socat, xvfb-run, xdotool and ImageMagick's import (the test package list installs them).
set -euo pipefail

source "$(dirname "$0")/../support/xsession.sh" "$@"
simulator=$(cd "$(dirname "$0")/../../tools/modemsim" && pwd)/modemsim.py

data=$(mktemp -d /tmp/vardello-sms-XXXXXX)
socat_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$socat_pid" ] && kill "$socat_pid" 2>/dev/null || true
    rm -rf "$data"
}
trap cleanup EXIT
export VARDELLO_APPDATA=$data XDG_CONFIG_HOME=$data/config
unset VARDELLO_MSGBOX_ANSWER QT_QPA_PLATFORM
folder=$data/Brenmoor/Vardello
events=$data/modem.jsonl
pty=$data/ttyModemTry

wait_for() { # pattern, seconds
    for _ in $(seq 1 $(($2 * 5))); do grep -q "$1" "$events" 2>/dev/null && return 0; sleep 0.2; done
    return 1
}

step "modem simulator on $pty"
socat pty,raw,echo=0,link="$pty" EXEC:"/usr/bin/python3 $simulator --out $events" &
socat_pid=$!
for _ in $(seq 1 50); do [ -e "$pty" ] && break; sleep 0.1; done
[ -e "$pty" ] || fail "no pty"

step "param.ini names the pty; one recipient"
mkdir -p "$folder"
chmod 700 "$data/Brenmoor" "$folder"
printf '[General]\nsms1=1\nsms2=%s\nsms3=0\nsms4=8613900000001\n' "$pty" >"$folder/param.ini"
printf '8613333333333::3/7\n' >"$folder/smsusers.txt"

step "log in"
"$app" 2>"$data/app.err" &
app_pid=$!
log_in_admin
wait_for '"AT+CSCA?"' 30 || fail "the sender did not reach the modem"

step "open SMS Setting from the System menu"
xdotool windowfocus --sync "$main"
xdotool key alt+s Down Down Return
dialog=$(window '^SMS Setting$')
[ -n "$dialog" ] || fail "no SMS Setting dialog"
sleep 2
shot 01-sms-setting

step "send a test message"
eval "$(xdotool getwindowgeometry --shell "$dialog")"
# The Send button stands right of the test number field, half-way along the bottom row.
xdotool windowfocus --sync "$dialog"
xdotool mousemove --window "$dialog" $((WIDTH * 49 / 100)) $((HEIGHT - 22)) click 1
wait_for '"event": "sms"' 30 || fail "no message reached the modem"
grep '"event": "sms"' "$events"
grep -q '"number": "8613900000001", "coding": "7bit", "text": "This is a test message from IP' "$events" ||
    fail "the test message was not decoded as sent"
grep '"event": "sms"' "$events" | grep -q '"errors": \[\]' || fail "the decoder found faults"
shot 02-test-sent

step "cancel and quit"
xdotool key Escape
sleep 0.5
xdotool windowfocus --sync "$main"
xdotool key alt+s Up Return
window '^Vardello$' >/dev/null
xdotool key Return
wait "$app_pid" || fail "exit code $?"
app_pid=
echo "all steps passed; screenshots in $shots"
