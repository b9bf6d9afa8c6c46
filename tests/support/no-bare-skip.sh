#!/usr/bin/env bash
# Fails when a test skips through QSKIP itself: QtTest exits 0 after such a skip, so CTest would count it
# as passed and CI would not fail it. VTEST_SKIP (testsupport.h) is the one way to skip.
cd "$1" || exit 2
found=$(grep -rnE --include='*.cpp' --include='*.h' '\bQSKIP[[:space:]]*\(' tests | grep -v '^tests/support/testsupport\.h:')
if [ -n "$found" ]; then
    echo "bare QSKIP (use VTEST_SKIP):"
    echo "$found"
    exit 1
fi
exit 0
