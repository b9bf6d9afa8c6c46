#!/usr/bin/env bash
# Tries Quillby in the language of a system locale, on a virtual X display, against a simulated card, and
# keeps screenshots: the box of a start without a PCI adapter, the card list, the gateway warning of the IP
# dialog, the update window's log of the card's FTP connection, the about box, and the status bar once the
# adapter is gone.
# Quillby runs in a network namespace of its own joined to the card simulator's by a veth pair, never in
# the machine's own: the machine's adapter counts as a PCI card. Needs root.
# Usage: TRY_LANG=zh_TW.UTF-8 tests/finder/try-quillby-language-as-user.sh [build dir] [screenshot dir]
# (TRY_LANG defaults to zh_CN.UTF-8; zh_TW.UTF-8 and en_US.UTF-8 give the other two languages.)
set -euo pipefail

source "$(dirname "$0")/../support/xsession.sh" "$@"
quillby=$build/bin/Quillby
[ "$(id -u)" = 0 ] || fail "needs root for the network namespaces"
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=${TRY_LANG:-zh_CN.UTF-8}

tag=ql$$
hostns=${tag}h
cardns=${tag}c
work=$(mktemp -d /tmp/quillby-try-XXXXXX)
cleanup() {
    drop_namespaces "$hostns" "$cardns"
    rm -rf "$work"
}
trap cleanup EXIT

step "a private Ethernet with one simulated card"
ip netns add "$hostns"
ip netns add "$cardns"
ip link add "${tag}a" netns "$hostns" type veth peer name "${tag}b" netns "$cardns"
ip -n "$cardns" link set "${tag}b" address 00:1a:2b:00:00:01
ip -n "$hostns" addr add 10.213.60.1/24 dev "${tag}a"
ip -n "$cardns" addr add 10.213.60.2/24 dev "${tag}b"
for link in "$hostns ${tag}a" "$cardns ${tag}b" "$hostns lo"; do
    set -- $link
    ip -n "$1" link set "$2" up
done
mkdir -p "$work/run" "$work/fetched"
head -c 300000 /dev/urandom >"$work/run/tamrix-A_2.0.1.bin"
ip netns exec "$cardns" "$build/bin/cardsim" --interface "${tag}b" --ip 10.213.60.2 --family tamrix-A \
    --firmware-dir "$work/fetched" --user admin --password admin >>"$work/cardsim.log" &

# Quillby with the given PCI adapters (none: the veth pair is no PCI card).
run_quillby() {
    (cd "$work/run" && exec ip netns exec "$hostns" env VARDELLO_APPDATA="$work" VARDELLO_PCI_ADAPTERS="$1" \
        "$quillby") 2>>"$work/quillby.err" &
    quillby_pid=$!
    main=$(window '^Quillby   $')
    [ -n "$main" ] || fail "no main window"
}
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.4; }

step "a start without a PCI adapter: the first search brings the box"
run_quillby ""
# The first search, a second after the start, brings it: the window titled other than the main one.
box=
for _ in $(seq 1 60); do
    for w in $(shown); do
        case "$(xdotool getwindowname "$w" 2>/dev/null)" in "" | "Quillby   ") ;; *) box=$w ;; esac
    done
    [ -n "$box" ] && break
    sleep 0.25
done
[ -n "$box" ] || fail "no box"
shot 01-no-pci-adapter
xdotool windowfocus --sync "$box"; xdotool key Return
kill "$quillby_pid"; wait "$quillby_pid" 2>/dev/null || true

step "with the veth adapter: the card listed, its details"
run_quillby "${tag}a"
sleep 4
click "$main" 80 104
shot 02-card-listed

step "the IP dialog: a gateway outside the address's subnet brings the warning"
before=$(shown)
click "$main" 478 150
dlg=$(new_window "$before")
click "$dlg" 250 140
xdotool key ctrl+a BackSpace; type_into 192.168.1.120
click "$dlg" 250 172
xdotool key ctrl+a BackSpace; type_into 255.255.255.0
click "$dlg" 250 204
xdotool key ctrl+a BackSpace; type_into 192.168.7.1
shot 03-ip-dialog
before=$(shown)
click "$dlg" 180 265
warning=$(new_window "$before")
shot 04-gateway-warning
# No: the dialog stays, then it is left without a change.
xdotool windowfocus --sync "$warning"; xdotool key Tab space
sleep 0.5
xdotool windowfocus --sync "$dlg"; xdotool key Escape
sleep 0.5

step "a firmware update: the card's FTP connection in the update window's log"
before=$(shown)
click "$main" 580 150
upd=$(new_window "$before")
sleep 1
xdotool mousemove --window "$upd" 70 147 click --repeat 2 --delay 80 1
sleep 0.5
click "$upd" 450 420
timeout 40 bash -c "until grep -q 'firmware-update .* fetched' '$work/cardsim.log'; do sleep 0.5; done" \
    || fail "the card fetched nothing"
sleep 2
shot 05-update-log

step "the about box"
# Searches wait while the update window is open: a new start, the card listed again.
kill "$quillby_pid"; wait "$quillby_pid" 2>/dev/null || true
run_quillby "${tag}a"
sleep 4
before=$(shown)
click "$main" 478 200
about=$(new_window "$before")
shot 06-about
xdotool windowfocus --sync "$about"; xdotool key Escape
sleep 0.5

step "the adapter goes before a search: the status bar says so"
ip -n "$hostns" link del "${tag}a"
click "$main" 478 100
sleep 3
shot 07-adapter-lost
kill "$quillby_pid"
echo "all steps passed; screenshots in $shots"
