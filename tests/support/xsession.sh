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
type_into() { xdotool type --delay 40 "$1"; }
# Starts the program and logs the default administrator in; sets program (its process) and main (the
# main window). Its standard error goes to $data/program.err.
login() {
    "$app" 2>>"$data/program.err" &
    program=$!
    local dialog; dialog=$(window '^Vardello   $')
    [ -n "$dialog" ] || fail "no login dialog"
    xdotool windowfocus --sync "$dialog"
    type_into admin; xdotool key Tab; type_into jzjsh; xdotool key Return
    sleep 1.5
    main=$(window '^Vardello   $')
}
# Quits through the System menu and confirms; fails unless the program ends with 0.
quit() {
    xdotool windowfocus --sync "$main"
    xdotool key alt+s Up Return
    window '^Vardello$' >/dev/null
    xdotool key Return
    wait "$program" || fail "exit code $?"
    program=
}
# A scratch folder $data for the program's data ($folder is its data folder) and a clean-up on exit that
# kills the program ($program) and every process listed in `pids`, then removes the folder.
scratch_session() {
    data=$(mktemp -d /tmp/vardello-try-XXXXXX)
    pids=()
    program=
    trap end_scratch_session EXIT
    export VARDELLO_APPDATA=$data/appdata XDG_CONFIG_HOME=$data/config
    unset VARDELLO_MSGBOX_ANSWER QT_QPA_PLATFORM
    folder=$data/appdata/Brenmoor/Vardello
}
end_scratch_session() {
    for p in $program "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$data"
}
