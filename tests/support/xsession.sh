# Sourced by the scripts that try the program as a user would:
#   source "$(dirname "$0")/../support/xsession.sh" "$@"
# Re-runs the calling script on a virtual X display (arguments: [build dir] [screenshot dir]), then sets
# build, shots and app and offers the helpers below.

if [ -z "${DISPLAY:-}" ] || [ "${1:-}" != "--inside" ]; then
    build=$(cd "${1:-build}" && pwd)
    shots=${2:-$PWD/screenshots}
    mkdir -p "$shots"
    exec xvfb-run -a -s "-screen 0 1440x900x24" "$0" --inside "$build" "$(cd "$shots" && pwd)"
fi
build=$2
shots=$3
app=$build/bin/Vardello

step() { echo "== $*"; }
fail() { echo "FAILED: $*" >&2; exit 1; }
shot() { sleep 0.7; import -window root "$shots/$1.png"; echo "   screenshot $shots/$1.png"; }
# Waits for a top-level window whose title matches, prints its id.
window() { timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -1; }
# xdotool reads the text in the locale's encoding, and the locale tried need not be generated.
type_into() { LC_ALL=C.UTF-8 xdotool type --delay 40 "$1"; }
# Windows shown now; then the one that came up since the list $1 was taken (within 15 s; titles differ
# between languages), passing over small ones such as tool tips.
shown() { xdotool search --onlyvisible --name '' 2>/dev/null | sort; }
new_window() {
    local w WIDTH
    for _ in $(seq 1 60); do
        for w in $(comm -13 <(echo "$1") <(shown)); do
            eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | grep WIDTH)"
            [ "${WIDTH:-0}" -ge 150 ] && { echo "$w"; return 0; }
        done
        sleep 0.25
    done
    fail "no new window"
}
# Answers the login dialog as the default administrator, waits $1 seconds (2) for the main window and
# sets $main to it.
log_in_admin() {
    local login
    login=$(window '^Vardello   $')
    [ -n "$login" ] || fail "no login dialog"
    xdotool windowfocus --sync "$login"
    type_into admin; xdotool key Tab; type_into jzjsh; xdotool key Return
    sleep "${1:-2}"
    main=$(window '^Vardello   $')
    [ -n "$main" ] || fail "no main window"
}
# Starts the program (its errors to $root/err.log) as $pid and logs in as the default administrator.
start_and_login() {
    "$app" 2>>"$root/err.log" &
    pid=$!
    log_in_admin
    xdotool windowfocus --sync "$main"
}
# Points the program at the installation $root/$1 and sets $data to its data folder.
use_installation() {
    export VARDELLO_APPDATA=$root/$1 XDG_CONFIG_HOME=$root/$1/config
    data=$VARDELLO_APPDATA/Brenmoor/Vardello
}
# The window titled exactly $1, waited for up to $2 seconds; empty when none came. A window that goes
# away while xdotool looks at it ends a search with an X error: it looks again.
find_box() {
    local box="" end=$((SECONDS + $2))
    while [ -z "$box" ] && [ "$SECONDS" -lt "$end" ]; do
        box=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
        [ -n "$box" ] || sleep 0.25
    done
    echo "$box"
}
# Confirms the message box of that title within $3 seconds (default $BOX_WAIT, else 20), after a
# screenshot; fails, with a screenshot, without one.
answer_box() {
    local box
    box=$(find_box "$1" "${3:-${BOX_WAIT:-20}}")
    [ -n "$box" ] || { shot "$2-missing"; fail "no box titled $1"; }
    shot "$2"
    xdotool windowfocus --sync "$box"; xdotool key Return
    sleep 0.5
}
# Quits through the System menu, confirms (screenshot $1) and waits for the program started as $pid.
quit_program() {
    xdotool windowfocus --sync "$main"
    xdotool key alt+s Up Return
    answer_box Vardello "$1"
    wait "$pid" || true
}
# Opens a menu entry (alt+key, then the given moves from its first entry; disabled entries are skipped),
# answers the file dialog with a path.
menu_file() {
    xdotool windowfocus --sync "$main"
    xdotool key "$1"
    sleep 0.4
    [ -z "$2" ] || xdotool key $2
    xdotool key Return
    local dialog
    dialog=$(window "$3")
    [ -n "$dialog" ] || fail "no file dialog $3"
    sleep 0.5
    type_into "$4"
    shot "$5"
    xdotool key Return
}
# Device > Add Device: the address and the name typed in, OK pressed (screenshot $3).
add_device() {
    xdotool windowfocus --sync "$main"
    xdotool key alt+d
    sleep 0.4
    xdotool key Up Up Up Up Return # Update Device is off while no device is selected
    local dialog
    dialog=$(window '^Device Info$')
    [ -n "$dialog" ] || fail "no device dialog"
    xdotool windowfocus --sync "$dialog"
    type_into "$1"
    xdotool key Tab
    type_into "$2"
    shot "$3"
    xdotool key Return
}
# Ends every process in the named network namespaces and deletes them.
drop_namespaces() {
    local ns pid
    for ns in "$@"; do
        for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -9 "$pid" 2>/dev/null || true; done
        ip netns del "$ns" 2>/dev/null || true
    done
}
