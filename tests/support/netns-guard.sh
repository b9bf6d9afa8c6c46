#!/usr/bin/env bash
# Runs a raw-frame test with a namespace prefix of its own and removes every namespace of that prefix
# (and what runs inside it) when the test ends, however it ends.
prefix="vs$$x"
export NETSEARCH_NS_PREFIX="$prefix"

cleanup() {
    command -v ip >/dev/null 2>&1 || return 0
    for ns in $(ip netns list 2>/dev/null | awk '{print $1}'); do
        case "$ns" in
        "$prefix"*)
            for pid in $(ip netns pids "$ns" 2>/dev/null); do
                kill -9 "$pid" 2>/dev/null
            done
            ip netns del "$ns" 2>/dev/null
            ;;
        esac
    done
    return 0
}
trap cleanup EXIT
trap 'exit 143' TERM INT

"$@"
rc=$?
exit $rc
