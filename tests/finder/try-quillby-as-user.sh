#!/usr/bin/env bash
# Tries Quillby the way a new user would, on a virtual X display, against a simulated card, and keeps
# screenshots: the card list, the details, a static IP change, a reset, a firmware update whose card is
# pulled from the network in the middle of its download while a stranger tries to replace the firmware,
# a device beside the card that takes the card's address and flips the finder's neighbour entry for it
# with ARP frames, served nothing at any of the finder's addresses however often it tries (the update
# window says so, until the device has left and the card fetches after all), a
# firmware update that completes although a second adapter's segment claims the card's address and a
# second download from the card's address breaks off during the card's slow fetch, a further download that
# breaks off with the completion box open, the about box and a refused second start.
# Quillby runs in a network namespace of its own joined to the card simulator's by a veth pair, and to a
# stranger's by another, never in the machine's own: the machine's adapter counts as a PCI card. Needs
# root.
# Usage: tests/finder/try-quillby-as-user.sh [build dir] [screenshot dir]
set -euo pipefail

source "$(dirname "$0")/../support/xsession.sh" "$@"
quillby=$build/bin/Quillby
probe=$(cd "$(dirname "$0")" && pwd)/ftp/ftp_probe.py
flip=$(cd "$(dirname "$0")" && pwd)/ftp/arp_flip.py
[ "$(id -u)" = 0 ] || fail "needs root for the network namespaces"

tag=qt$$
hostns=${tag}h
cardns=${tag}c
strangerns=${tag}s
neighbourns=${tag}n
otherns=${tag}o
work=$(mktemp -d /tmp/quillby-try-XXXXXX)
cleanup() {
    drop_namespaces "$hostns" "$cardns" "$strangerns" "$neighbourns" "$otherns"
    rm -rf "$work"
}
trap cleanup EXIT

step "a private Ethernet with one simulated card and a stranger on a segment of its own"
ip netns add "$hostns"
ip netns add "$cardns"
ip netns add "$strangerns"
ip link add "${tag}a" netns "$hostns" type veth peer name "${tag}b" netns "$cardns"
ip link add "${tag}x" netns "$hostns" type veth peer name "${tag}y" netns "$strangerns"
# The card's IP traffic leaves from the hardware address its replies name (cardsim's default MAC).
ip -n "$cardns" link set "${tag}b" address 00:1a:2b:00:00:01
ip -n "$hostns" addr add 10.213.60.1/24 dev "${tag}a"
ip -n "$cardns" addr add 10.213.60.2/24 dev "${tag}b"
ip -n "$hostns" addr add 10.213.61.1/24 dev "${tag}x"
ip -n "$strangerns" addr add 10.213.61.2/24 dev "${tag}y"
for link in "$hostns ${tag}a" "$cardns ${tag}b" "$hostns ${tag}x" "$strangerns ${tag}y" "$hostns lo"; do
    set -- $link
    ip -n "$1" link set "$2" up
done
ip -n "$strangerns" route add default via 10.213.61.1
mkdir -p "$work/run" "$work/fetched"
# Larger than the card's kernel takes in at once: the pulled cable finds its download unfinished.
head -c 8000000 /dev/urandom >"$work/run/tamrix-A_2.0.1.bin"
head -c 14000 /dev/zero >"$work/theirs.bin"
# A name with a line end and a right-to-left override: the File Browser shows it escaped.
touch "$work/run/zz-notes"$'\r'"copy"$'\n'"2"$'\u202e'"txt.exe"
# The card answers with the address it fetches from; a reset brings that address back.
card_args=(--interface "${tag}b" --ip 10.213.60.2 --factory-ip 10.213.60.2 --factory-netmask 255.255.255.0
    --family tamrix-A --firmware-dir "$work/fetched" --system "Rack 4 UPS" --contact "ops@example.org"
    --location "Basement" --user admin --password admin)
start_card() {
    ip netns exec "$cardns" "$build/bin/cardsim" "${card_args[@]}" "$@" >>"$work/cardsim.log" &
    card=$!
    sleep 1
}
start_card

run_quillby() {
    (cd "$work/run" && exec ip netns exec "$hostns" env VARDELLO_APPDATA="$work" VARDELLO_PCI_ADAPTERS="${tag}a" \
        "$quillby") 2>>"$work/quillby.err" &
}
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.4; }
# Opens the update window for the selected card (in $upd) and double-clicks the firmware file.
open_update_with_firmware() {
    click "$main" 580 150
    upd=$(window '^Fireware Update$')
    [ -n "$upd" ] || fail "no update dialog"
    sleep 1
    xdotool mousemove --window "$upd" 70 147 click --repeat 2 --delay 80 1
    sleep 0.5
}
# Presses Upload and waits for the card's update request.
press_upload() {
    click "$upd" 450 420
    timeout 20 bash -c "until grep -q 'firmware-request' '$work/cardsim.log'; do sleep 0.2; done" \
        || fail "the card was not asked to update"
}
# curl from a namespace (first argument) that the server must answer 421 and serve nothing.
refused_curl() {
    local ns=$1
    shift
    ip netns exec "$ns" curl -sS -v --connect-timeout 10 --disable-epsv -u rovor:rovor "$@" 2>"$work/$ns.err" \
        && fail "$ns was served"
    grep -q "421" "$work/$ns.err" || { cat "$work/$ns.err"; fail "$ns was not answered 421"; }
}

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

step "a firmware update: a stranger tries to replace the firmware, then the card is pulled mid-download"
# The reset changed the card's address back: a search lists it as it is now.
click "$main" 478 100
sleep 3
kill "$card"; wait "$card" 2>/dev/null || true
start_card --fetch-rate 200000
open_update_with_firmware
shot 07-update-chosen
press_upload
refused_curl "$strangerns" -T "$work/theirs.bin" ftp://10.213.60.1/tamrix-A
sleep 2
shot 08-update-upgrading
ip -n "$cardns" link set "${tag}b" down
echo "   cable pulled; the server gives the card 30 s"
failed_box=$(timeout 60 xdotool search --sync --onlyvisible --name '^Ftp$' | head -1 || true)
[ -n "$failed_box" ] || fail "no failure box"
shot 09-update-failed-box
xdotool key Return
sleep 1
shot 10-update-failed-window
[ ! -e "$work/Brenmoor/Quillby/firmware" ] || fail "the copy is still there after the failure"
click "$upd" 519 421
sleep 1
xdotool search --onlyvisible --name '^Fireware Update$' >/dev/null && fail "the update window did not close"
shot 11-update-window-closed

step "a device beside the card takes the card's address and flips the finder's entry for it: served nothing at any of the finder's addresses, and the update window says so until the card fetches after all"
ip -n "$cardns" link set "${tag}b" up
# The pulled card's fetch would wait for its own time-out: it is gone for good.
kill -9 "$card"; wait "$card" 2>/dev/null || true
: >"$work/cardsim.log"
start_card --no-fetch
ip netns add "$neighbourns"
ip -n "$cardns" link add "${tag}m" link "${tag}b" type macvlan mode bridge
ip -n "$cardns" link set "${tag}m" netns "$neighbourns"
ip -n "$neighbourns" addr add 10.213.60.2/24 dev "${tag}m"
ip -n "$neighbourns" link set "${tag}m" up
# Its way to the finder's address on the stranger's link, which is none of the finder's adapters.
ip -n "$neighbourns" route add default via 10.213.60.1
ip -n "$cardns" route replace default via 10.213.60.1
sleep 6
open_update_with_firmware
press_upload
ip -n "$hostns" neigh show 10.213.60.2 dev "${tag}a" | grep -q "lladdr 00:1a:2b:00:00:01 PERMANENT" \
    || fail "the card's entry is not held during the update"
ip netns exec "$neighbourns" /usr/bin/python3 "$flip" "${tag}m" 10.213.60.2 00:1a:2b:00:00:01 10.213.60.1 \
    >"$work/flip.log" 2>&1 &
flipper=$!
timeout 20 bash -c "until grep -q flipping '$work/flip.log'; do sleep 0.2; done" || fail "no ARP frames sent"
tries() {
    local said
    said=$(ip netns exec "$neighbourns" /usr/bin/python3 "$probe" tries "$1" tamrix-A 24)
    [ "$said" = "greeted 0 bytes 0" ] || fail "the device at the card's address got in at $1: $said"
}
tries 10.213.60.1
taken_box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Ftp$' | head -1 || true)
[ -n "$taken_box" ] || fail "the update window said nothing of the device at the card's address"
shot 12-address-taken-box
tries 10.213.61.1
echo "   served nothing at the finder's other address either"
# The box stays up, as a user reads it; the device is taken off the network and the card fetches its file
# after all.
kill "$flipper"; wait "$flipper" 2>/dev/null || true
ip netns del "$neighbourns"
ip netns exec "$cardns" curl -sS --disable-epsv -u rovor:rovor -o "$work/fetched/by-card" \
    ftp://10.213.60.1/tamrix-A || fail "the card could not fetch once the address was free"
cmp "$work/fetched/by-card" "$work/run/tamrix-A_2.0.1.bin" || fail "the card fetched another file"
sleep 1.5
shot 13-address-freed-card-fetched
xdotool search --onlyvisible --name '^Ftp$' >/dev/null && fail "the address box is still up while the card's update runs"
echo "   waiting out the 80 s install wait"
done_box=$(timeout 120 xdotool search --sync --onlyvisible --name '^Ftp$' | head -1 || true)
[ -n "$done_box" ] || fail "no completion box"
[ "$(xdotool search --onlyvisible --name '^Ftp$' | wc -l)" = 1 ] || fail "another box is up beside the completion box"
shot 14-address-freed-update-complete
xdotool windowfocus --sync "$done_box" 2>/dev/null || true
xdotool key Return
sleep 1
xdotool search --onlyvisible --name '^Fireware Update$' >/dev/null && fail "the update window did not close"
ip -n "$hostns" neigh show 10.213.60.2 dev "${tag}a" | grep -q PERMANENT && fail "the card's entry is still held"
[ ! -e "$work/Brenmoor/Quillby/neighbour-hold" ] || fail "the record of the held entry is still there"

step "a firmware update that completes: a second adapter's segment claims the card's address, and a second download from the card's address breaks off during the card's slow fetch"
ip netns add "$otherns"
ip link add "${tag}z" netns "$hostns" type veth peer name "${tag}w" netns "$otherns"
ip -n "$otherns" addr add 10.213.60.2/24 dev "${tag}w"
ip -n "$otherns" link set "${tag}w" up
ip -n "$hostns" link set "${tag}z" up
# What the finder's kernel holds once a host on that segment (here a card left at the same address)
# has answered for the address.
ip -n "$hostns" neigh replace 10.213.60.2 lladdr 02:00:00:00:60:02 dev "${tag}z" nud permanent
kill "$card"; wait "$card" 2>/dev/null || true
: >"$work/cardsim.log"
start_card --fetch-rate 400000
sleep 6
open_update_with_firmware
press_upload
sleep 2
ip netns exec "$cardns" /usr/bin/python3 "$probe" slowfetch 10.213.60.1 tamrix-A 100000 >"$work/second.log" 2>&1 &
second_fetch=$!
timeout 20 bash -c "until grep -q receiving '$work/second.log'; do sleep 0.2; done" \
    || fail "the second download did not start"
kill -9 "$second_fetch"; wait "$second_fetch" 2>/dev/null || true
sleep 2
shot 15-second-download-broke-off
xdotool search --onlyvisible --name '^Ftp$' >/dev/null && fail "a box came up after the second download broke off"
[ -e "$work/Brenmoor/Quillby/firmware/tamrix-A" ] || fail "the copy went while the card still fetches"
timeout 60 bash -c "until grep -q 'firmware-update .* fetched' '$work/cardsim.log'; do sleep 0.5; done" \
    || fail "the card fetched nothing"
sleep 2
shot 16-update-waiting
cmp <(sha256sum <"$work/run/tamrix-A_2.0.1.bin" | cut -d' ' -f1) \
    <(grep -o 'sha256 [0-9a-f]*' "$work/cardsim.log" | tail -1 | cut -d' ' -f2) || fail "fetched file differs"
echo "   waiting out the 80 s install wait"
done_box=$(timeout 120 xdotool search --sync --onlyvisible --name '^Ftp$' | head -1 || true)
[ -n "$done_box" ] || fail "no completion box"
shot 17-update-complete
echo "   with the box open, a download from the card's address breaks off"
ip netns exec "$cardns" /usr/bin/python3 "$probe" slowfetch 10.213.60.1 tamrix-A 100000 >"$work/again.log" 2>&1 &
again=$!
timeout 20 bash -c "until grep -q receiving '$work/again.log'; do sleep 0.2; done" \
    || fail "the further download did not start"
sleep 1
kill -9 "$again"; wait "$again" 2>/dev/null || true
sleep 2
shot 18-complete-box-after-break-off
xdotool windowfocus --sync "$done_box" 2>/dev/null || true
xdotool key Return
sleep 1.5
shot 19-after-ok
xdotool search --onlyvisible --name '^Ftp$' >/dev/null && fail "another box came up after OK"
xdotool search --onlyvisible --name '^Fireware Update$' >/dev/null && fail "the update window stayed open"
[ ! -e "$work/Brenmoor/Quillby/firmware" ] || fail "the copy is still there"
[ "$(ls -q "$work/run" | head -2)" = "$(printf 'dbSetting.db\ntamrix-A_2.0.1.bin')" ] \
    && [ "$(ls -q "$work/run" | wc -l)" = 3 ] || fail "the firmware's folder was written"

step "the about box"
click "$main" 478 200
about=$(window '^About$')
shot 20-about
xdotool key Escape

step "a second start is refused"
run_quillby
second=$!
refusal=$(window '^Error$')
[ -n "$refusal" ] || fail "no refusal box"
shot 21-second-start
xdotool windowfocus --sync "$refusal"; xdotool key Return
wait $second || fail "second start exited $?"
kill -0 $first || fail "first finder died"

step "the operation log: two updates, the two that completed"
sqlite3 "$work/run/dbSetting.db" "select timestr, macstr, opreate from settinginfo_t"
[ "$(sqlite3 "$work/run/dbSetting.db" "select count(*) from settinginfo_t where opreate = 'updateSuccess'")" = 2 ] \
    || fail "not two successes logged"
# Without a window manager nothing can ask the window to close; the exit question is in the window's tests.
kill "$first"
echo "all steps passed; screenshots in $shots"
