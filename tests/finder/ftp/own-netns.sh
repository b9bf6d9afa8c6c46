#!/usr/bin/env bash
# Runs an FTP test in a network namespace of its own where it can (as root): the server under test then
# listens on no address of the machine, and port 21 is the test's alone. Elsewhere the test runs here on
# free ports and skips what needs port 21.
if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
    exec unshare -n bash -c 'ip link set lo up && FTP_TEST_OWN_NETNS=1 exec "$@"' bash "$@"
fi
exec "$@"
