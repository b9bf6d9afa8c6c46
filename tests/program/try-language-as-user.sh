#!/usr/bin/env bash
# Tries Vardello in the language of a system locale, on a virtual X display, and keeps screenshots: the
# main window with a UPS polled at a private snmpd, each menu, System Setting, the UPS going on battery
# (live alarm list and pop-up), the device page's tabs, the event log and the other windows of the menus.
# Usage: TRY_LANG=zh_CN.UTF-8 tests/program/try-language-as-user.sh [build dir] [screenshot dir]
# (TRY_LANG defaults to zh_CN.UTF-8; zh_TW.UTF-8 and en_US.UTF-8 give the other two languages.)
# Needs snmpd, sqlite3, xvfb-run, xdotool and ImageMagick's import (the test package list installs them).
set -euo pipefail

source "$(dirname "$0")/../support/xsession.sh" "$@"
source "$(dirname "$0")/../support/trylab.sh"
unset LANGUAGE LC_ALL LC_MESSAGES LC_NUMERIC
export LANG=${TRY_LANG:-zh_CN.UTF-8}
# No sound server: the alarm is seen, not heard, here.
export PULSE_SERVER=unix:$data/no-sound-server

# Windows shown now; then the one that came up since (titles differ between languages).
shown() { xdotool search --onlyvisible --name '' 2>/dev/null | sort; }
new_window() {
    local w
    for _ in $(seq 1 40); do
        w=$(comm -13 <(echo "$1") <(shown) | head -1)
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.25
    done
    fail "no new window"
}

step "first start under $LANG: the data folder is made; then a one-second agent, the pop-up on and one device"
login
quit
grep -q "system locale $(echo "${LANG%%.*}" | tr 'A-Z' 'a-z')" "$data/program.err" || fail "the locale was not read"
add_lab_ups
sed -i -e "s/^sys10=.*/sys10=1/" "$folder/param.ini"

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

step "the event log"
xdotool windowfocus --sync "$main"
before=$(shown)
xdotool key alt+l Up Return
eventlog=$(new_window "$before")
xdotool windowfocus --sync "$eventlog"
sleep 1
shot 18-event-log
xdotool key Escape
sleep 0.5

step "the other windows of the menus (never the device search: it sends frames on the network)"
# Menu keys from the main window: the item is reached from the first (Down) or from the last (Up).
n=19
# Add Device is counted from the last item, whichever is the first enabled one.
for keys in "alt+s Down" "alt+s Down Down" "alt+d Up Up Up Up Up" "alt+u" "alt+u Down" "alt+l" "alt+l Down" "alt+a"; do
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

step "back on mains, then quit"
ups_state
wait_eids "1 201"
quit
echo "all steps passed; screenshots in $shots"
