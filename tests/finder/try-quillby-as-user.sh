#!/usr/bin/env bash
# Tries Quillby the way a new user would, on a virtual X display, against a simulated card, and keeps
# screenshots: the card list, the details, a static IP change, a reset, a firmware update, the about box
# and a refused second start.
# Quillby runs in a network namespace of its own joined to the card simulator's by a veth pair, never in
# the machine's own: the machine's adapter counts as a PCI card. Needs root.
# Usage: tests/finder/try-quillby-as-user.sh [build dir] [screenshot dir]
set -euo pipefail

source "$(dirname "$0")/../support/xsession.sh" "$@"
quillby=$build/bin/Quillby
[ "$(id -u)" = 0 ] || fail "needs root for the network namespaces"

tag=qt$$
hostns=${tag}h
cardns=${tag}c
work=$(mktemp -d /tmp/quillby-try-XXXXXX)
cleanup() {
    for ns in "$hostns" "$cardns"; do
        for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -9 "$pid" 2>/dev/null || true; done
        ip netns del "$ns" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

step "a private Ethernet with one simulated card"
ip netns add "$hostns"
ip netns add "$cardns"
ip link add "${tag}a" netns "$hostns" type veth peer name "${tag}b" netns "$cardns"
ip -n "$hostns" addr add 10.213.60.1/24 dev "${tag}a"
ip -n "$cardns" addr add 10.213.60.2/24 dev "${tag}b"
ip -n "$hostns" link set "${tag}a" up
ip -n "$cardns" link set "${tag}b" up
ip -n "$hostns" link set lo up
mkdir -p "$work/run" "$work/fetched"
head -c 200000 /dev/urandom >"$work/run/tamrix-A_2.0.1.bin"
ip netns exec "$cardns" "$build/bin/cardsim" --interface "${tag}b" --ip 192.168.1.100 --family tamrix-A \
    --firmware-dir "$work/fetched" --system "Rack 4 UPS" --contact "ops@example.org" --location "Basement" \
    --user admin --password admin >"$work/cardsim.log" &
sleep 1

run_quillby() {
    (cd "$work/run" && exec ip netns exec "$hostns" env VARDELLO_APPDATA="$work" VARDELLO_PCI_ADAPTERS="${tag}a" \
        "$quillby") 2>>"$work/quillby.err" &
}
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.4; }

step "start: the cards after the first search"
run_quillby
first=$!
main=$(window '^Quillby   $')
[ -n "$main" ] || fail "no main window"
sleep 4
shot 01-cards-listed

step "the card's details"
click "$main" 80 104
shot 02-details

step "a static IP change"
click "$main" 478 150
dlg=$(window '^Network Config$')
[ -n "$dlg" ] || fail "no IP dialog"
shot 03-ip-dialog
click "$dlg" 250 140
xdotool key ctrl+a BackSpace; type_into 192.168.1.120
click "$dlg" 180 265
box=$(window '^Quillby$')
[ -n "$box" ] || fail "no result box"
shot 04-ip-changed
xdotool key Return
grep -q "set-ip .* ip 192.168.1.120" "$work/cardsim.log" || fail "the card did not take the address"

step "a factory reset with the card's credentials"
click "$main" 478 150
dlg=$(window '^Network Config$')
click "$dlg" 58 265
auth=$(window '^User Authentification$')
[ -n "$auth" ] || fail "no authentication dialog"
type_into admin; xdotool key Tab; type_into admin
shot 05-authentication
xdotool key Return
box=$(window '^Quillby$')
shot 06-reset-done
xdotool key Return
grep -q "factory-reset .* accepted" "$work/cardsim.log" || fail "the card was not reset"

step "a firmware update"
sleep 6
click "$main" 580 150
upd=$(window '^Fireware Update$')
[ -n "$upd" ] || fail "no update dialog"
sleep 1
xdotool mousemove --window "$upd" 70 147 click --repeat 2 --delay 80 1
sleep 0.5
shot 07-update-chosen
click "$upd" 450 420
timeout 40 bash -c "until grep -q 'firmware-update .* fetched' '$work/cardsim.log'; do sleep 0.5; done" \
    || fail "the card fetched nothing"
sleep 2
shot 08-update-waiting
cmp <(sha256sum <"$work/run/tamrix-A_2.0.1.bin" | cut -d' ' -f1) \
    <(grep -o 'sha256 [0-9a-f]*' "$work/cardsim.log" | tail -1 | cut -d' ' -f2) || fail "fetched file differs"
echo "   waiting out the 80 s install wait"
done_box=$(timeout 120 xdotool search --sync --onlyvisible --name '^Ftp$' | head -1)
[ -n "$done_box" ] || fail "no completion box"
shot 09-update-complete
xdotool key Return
sleep 1
[ ! -e "$work/run/tamrix-A" ] || fail "the family copy is still there"

step "the about box"
click "$main" 478 200
about=$(window '^About$')
shot 10-about
xdotool key Escape

step "a second start is refused"
run_quillby
second=$!
refusal=$(window '^Error$')
[ -n "$refusal" ] || fail "no refusal box"
shot 11-second-start
xdotool windowfocus --sync "$refusal"; xdotool key Return
wait $second || fail "second start exited $?"
kill -0 $first || fail "first finder died"

step "the operation log"
sqlite3 "$work/run/dbSetting.db" "select timestr, macstr, opreate from settinginfo_t"
# Without a window manager nothing can ask the window to close; the exit question is in the window's tests.
kill "$first"
echo "all steps passed; screenshots in $shots"
