#!/usr/bin/env bash
# Tries Vardello the way a new user would, on a virtual X display, and keeps screenshots:
#   login dialog, wrong password, main window, refused second start, automatic login on the next start.
# Usage: tests/program/try-as-user.sh [build dir] [screenshot dir]
# Needs xvfb-run, xdotool and ImageMagick's import (the test package list installs them).
set -euo pipefail

source "$(dirname "$0")/../support/xsession.sh" "$@"

data=$(mktemp -d /tmp/vardello-try-XXXXXX)
trap 'rm -rf "$data"' EXIT
export VARDELLO_APPDATA=$data XDG_CONFIG_HOME=$data/config
unset VARDELLO_MSGBOX_ANSWER QT_QPA_PLATFORM
log=$data/Brenmoor/Vardello/Real/log/Vardello.log

step "first start: the login dialog"
"$app" 2>"$data/first.err" &
first=$!
login=$(window '^Vardello   $')
[ -n "$login" ] || fail "no login dialog"
xdotool windowfocus --sync "$login"
shot 01-login

step "wrong password"
type_into admin; xdotool key Tab; type_into wrong-one; xdotool key Return
box=$(window '^Vardello$')
[ -n "$box" ] || fail "no message box after a wrong password"
shot 02-wrong-password
xdotool key Return
sleep 0.5

step "right password, automatic login ticked"
xdotool windowfocus --sync "$login"
xdotool key shift+Tab ctrl+a BackSpace; type_into admin
xdotool key Tab ctrl+a BackSpace; type_into jzjsh
xdotool key Tab space
shot 03-login-filled
xdotool key Return
sleep 1.5
grep -q '\[admin\]\[Administrator\],program start' "$log" || fail "main window did not start"
main=$(window '^Vardello   $')
shot 04-main-window

step "second start is refused"
set +e
"$app" 2>"$data/second.err" &
second=$!
refusal=$(window '^Error$')
[ -n "$refusal" ] || fail "no refusal box"
shot 05-second-start
xdotool windowfocus --sync "$refusal"; xdotool key Return
wait $second
rc=$?
set -e
[ "$rc" = 0 ] || fail "second start exited $rc"
kill -0 $first || fail "first instance died"

step "quit through the menu"
xdotool windowfocus --sync "$main"
xdotool key alt+s Up Return
quitbox=$(window '^Vardello$')
shot 06-quit-question
xdotool key Return
wait $first || fail "first instance exit code $?"
grep -q 'user quit' "$log" || fail "no user quit line"
grep -q '^sys4=1' "$data/Brenmoor/Vardello/param.ini" || fail "automatic login not stored"

step "next start logs in by itself"
"$app" 2>"$data/third.err" &
third=$!
sleep 2.5
[ "$(grep -c '\[admin\]\[Administrator\],program start' "$log")" = 2 ] || fail "automatic login did not happen"
main=$(window '^Vardello   $')
shot 07-automatic-login
xdotool windowfocus --sync "$main"
xdotool key alt+s Up Return
window '^Vardello$' >/dev/null
xdotool key Return
wait $third
echo "all steps passed; screenshots in $shots"
