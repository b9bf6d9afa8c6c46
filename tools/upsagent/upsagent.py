#!/usr/bin/python3
"""UPS agent data for snmpd: a pass_persist handler serving the objects of a state file.

    pass_persist .1.3.6.1.2.1.33 /usr/bin/python3 upsagent.py STATE [SETLOG]

STATE holds one object a line, "OID TYPE VALUE", where TYPE is one of snmpd's pass types (integer,
gauge, counter, timeticks, objectid, string, octet, ipaddress) and VALUE runs to the end of the line;
empty lines and lines starting with "#" are ignored (lines starting with "!" are habits of
cardagent.py, which serves the same file without snmpd). The file is read again whenever it changes (replace
it atomically: write a new file and rename it over the old one), so a test drives the agent by editing it.

SETs are accepted for the objects of the state file under the UPS-MIB test and control groups and under
the sensor table's writable columns; each accepted SET is appended to SETLOG as "OID TYPE VALUE" and kept
in memory until the state file changes again. upsTestSpinLock behaves as a TestAndIncr: a SET must carry
its current value and advances it by one.
"""

import bisect
import os
import sys

WRITABLE_PREFIXES = (
    (1, 3, 6, 1, 2, 1, 33, 1, 7),   # upsTest
    (1, 3, 6, 1, 2, 1, 33, 1, 8),   # upsControl
)
SPIN_LOCK = (1, 3, 6, 1, 2, 1, 33, 1, 7, 2, 0)
TYPES = {"integer", "gauge", "counter", "timeticks", "objectid", "string", "octet", "ipaddress"}


def parse_oid(text):
    text = text.strip().lstrip(".")
    if not text:
        return None
    try:
        return tuple(int(p) for p in text.split("."))
    except ValueError:
        return None


def oid_text(oid):
    return "." + ".".join(str(p) for p in oid)


class State:
    def __init__(self, path, extra_types=()):
        self.path = path
        self.types = TYPES | set(extra_types)
        self.stamp = None
        self.values = {}
        self.keys = []
        self.directives = {}

    def refresh(self):
        try:
            st = os.stat(self.path)
            stamp = (st.st_ino, st.st_mtime_ns, st.st_size)
        except OSError:
            stamp = None
        if stamp == self.stamp:
            return
        self.stamp = stamp
        values = {}
        directives = {}
        if stamp is not None:
            try:
                with open(self.path, encoding="utf-8") as f:
                    lines = f.read().splitlines()
            except OSError:
                lines = []
            for line in lines:
                line = line.strip()
                if not line or line.startswith("#"):
                    continue
                if line.startswith("!"):
                    parts = line[1:].split(None, 1)
                    if parts:
                        directives[parts[0].lower()] = parts[1] if len(parts) > 1 else "1"
                    continue
                parts = line.split(None, 2)
                if len(parts) < 2:
                    continue
                oid = parse_oid(parts[0])
                kind = parts[1].lower()
                if oid is None or kind not in self.types:
                    continue
                values[oid] = (kind, parts[2] if len(parts) > 2 else "")
        self.values = values
        self.keys = sorted(values)
        self.directives = directives

    def get(self, oid):
        return self.values.get(oid)

    def next_after(self, oid):
        i = bisect.bisect_right(self.keys, oid)
        return self.keys[i] if i < len(self.keys) else None

    def set(self, oid, kind, value):
        if oid not in self.values:
            self.keys.insert(bisect.bisect_left(self.keys, oid), oid)
        self.values[oid] = (kind, value)


def answer(out, oid, entry):
    kind, value = entry
    out.write("%s\n%s\n%s\n" % (oid_text(oid), kind, value))


def handle_set(state, oid, type_line, setlog):
    parts = type_line.split(None, 1)
    kind = parts[0].lower() if parts else None
    value = parts[1] if len(parts) > 1 else ""
    if value.startswith('"') and value.endswith('"') and len(value) >= 2:
        value = value[1:-1]
    current = state.get(oid)
    if current is None or not any(oid[:len(p)] == p for p in WRITABLE_PREFIXES):
        return "not-writable"
    if kind is None or kind != current[0]:
        return "wrong-type"
    stored = value
    if oid == SPIN_LOCK:
        try:
            if int(value) != int(current[1]):
                return "inconsistent-value"
            stored = str((int(value) + 1) % 2147483648)
        except ValueError:
            return "wrong-value"
    state.set(oid, kind, stored)
    if setlog:
        with open(setlog, "a", encoding="utf-8") as f:
            f.write("%s %s %s\n" % (oid_text(oid)[1:], kind, value))
    return "DONE"


def main():
    if len(sys.argv) < 2:
        sys.stderr.write("usage: upsagent.py STATE [SETLOG]\n")
        return 2
    state = State(sys.argv[1])
    setlog = sys.argv[2] if len(sys.argv) > 2 else None
    inp, out = sys.stdin, sys.stdout
    while True:
        cmd = inp.readline()
        if not cmd:
            return 0
        cmd = cmd.strip().lower()
        if cmd == "ping":
            out.write("PONG\n")
        elif cmd in ("get", "getnext"):
            oid = parse_oid(inp.readline())
            state.refresh()
            if oid is None:
                out.write("NONE\n")
            elif cmd == "get":
                entry = state.get(oid)
                if entry is None:
                    out.write("NONE\n")
                else:
                    answer(out, oid, entry)
            else:
                nxt = state.next_after(oid)
                if nxt is None:
                    out.write("NONE\n")
                else:
                    answer(out, nxt, state.get(nxt))
        elif cmd == "set":
            oid = parse_oid(inp.readline())
            type_line = inp.readline().strip()
            state.refresh()
            out.write(handle_set(state, oid, type_line, setlog) + "\n" if oid else "not-writable\n")
        elif cmd == "":
            continue
        else:
            out.write("NONE\n")
        out.flush()


if __name__ == "__main__":
    sys.exit(main())
