#!/usr/bin/python3
"""A UPS network card as real ones behave: a small SNMPv1/v2c agent on UDP serving a state file.

    cardagent.py STATE ENDPOINT [ENDPOINT...]      ENDPOINT = ADDRESS:PORT

STATE has the format of upsagent.py ("OID TYPE VALUE" a line, read again whenever it changes). Besides
snmpd's pass types it takes the types real cards send where a number belongs: null, nosuchobject,
nosuchinstance, endofmibview and counter64. Lines starting with "!" set the card's habits:

    !community NAME        the community it answers (default kestra); others get no answer
    !max-size N            an answer longer than N bytes becomes a tooBig error (a small message buffer)
    !bulk-max N            a GETBULK asking for more than N repetitions gets tooBig (0: every GETBULK)
    !walk-error STATUS     a GETNEXT or GETBULK inside the alarm table gets this error status
                           (tooBig, noSuchName, badValue, readOnly, genErr or a number)
    !walk-silent 1         a GETNEXT or GETBULK inside the alarm table gets no answer at all
    !walk-shift 1          the alarm table changes under a walk: every request inside it sees the
                           rows renumbered one higher than the request before (same alarms, new rows)

sysDescr, sysContact and sysLocation default to the texts the tests' snmpd configuration gives. An
endpoint's PORT may be 0 for one the kernel picks. Once every endpoint is open the agent writes "ready"
and the port of each endpoint as bound on one line to stdout, and one line per request to stderr.
"""

import os
import select
import socket
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import upsagent  # noqa: E402

ALARM_TABLE = (1, 3, 6, 1, 2, 1, 33, 1, 6, 2)
SYSTEM_DEFAULTS = {
    (1, 3, 6, 1, 2, 1, 1, 1, 0): ("string", "Vardello test agent"),
    (1, 3, 6, 1, 2, 1, 1, 4, 0): ("string", "ops@brenmoor.example"),
    (1, 3, 6, 1, 2, 1, 1, 6, 0): ("string", "Rack 7"),
}
ERRORS = {"toobig": 1, "nosuchname": 2, "badvalue": 3, "readonly": 4, "generr": 5}
EXTRA_TYPES = {"null", "nosuchobject", "nosuchinstance", "endofmibview", "counter64"}

GET, GETNEXT, RESPONSE, SET, GETBULK = 0xA0, 0xA1, 0xA2, 0xA3, 0xA5


# ---- BER --------------------------------------------------------------------------------------------

def enc_len(n):
    if n < 0x80:
        return bytes([n])
    b = n.to_bytes((n.bit_length() + 7) // 8, "big")
    return bytes([0x80 | len(b)]) + b


def tlv(tag, body):
    return bytes([tag]) + enc_len(len(body)) + body


def enc_int(tag, n):
    size = max(1, (n.bit_length() + 8) // 8)
    return tlv(tag, n.to_bytes(size, "big", signed=True))


def enc_uint(tag, n):
    n &= (1 << 64) - 1
    size = max(1, (n.bit_length() + 8) // 8)
    return tlv(tag, n.to_bytes(size, "big"))


def enc_oid(oid):
    arcs = list(oid) if len(oid) >= 2 else [1, 3]
    body = bytearray()
    first = arcs[0] * 40 + arcs[1]
    for arc in [first] + arcs[2:]:
        chunk = [arc & 0x7F]
        arc >>= 7
        while arc:
            chunk.append(0x80 | (arc & 0x7F))
            arc >>= 7
        body += bytes(reversed(chunk))
    return tlv(0x06, bytes(body))


def dec_tlv(data, pos):
    """(tag, body start, body end) of the TLV at pos, or None when it does not fit."""
    if pos + 2 > len(data):
        return None
    tag = data[pos]
    n = data[pos + 1]
    pos += 2
    if n & 0x80:
        k = n & 0x7F
        if k == 0 or k > 4 or pos + k > len(data):
            return None
        n = int.from_bytes(data[pos:pos + k], "big")
        pos += k
    if pos + n > len(data):
        return None
    return tag, pos, pos + n


def dec_oid(body):
    if not body:
        return None
    arcs, value = [], 0
    for b in body:
        value = (value << 7) | (b & 0x7F)
        if not b & 0x80:
            arcs.append(value)
            value = 0
    first = arcs[0]
    return tuple([min(first // 40, 2), first - 40 * min(first // 40, 2)] + arcs[1:])


def parse_request(data):
    """(version, community, pdu tag, request id, non-repeaters, max-repetitions, [oids]) or None."""
    top = dec_tlv(data, 0)
    if not top or top[0] != 0x30:
        return None
    pos, end = top[1], top[2]
    fields = []
    for _ in range(2):
        t = dec_tlv(data, pos)
        if not t:
            return None
        fields.append(data[t[1]:t[2]])
        pos = t[2]
    version = int.from_bytes(fields[0], "big", signed=True)
    community = bytes(fields[1])
    pdu = dec_tlv(data, pos)
    if not pdu or pdu[2] > end:
        return None
    tag, pos, end = pdu
    ints = []
    for _ in range(3):
        t = dec_tlv(data, pos)
        if not t or t[0] != 0x02:
            return None
        ints.append(int.from_bytes(data[t[1]:t[2]], "big", signed=True))
        pos = t[2]
    vbl = dec_tlv(data, pos)
    if not vbl or vbl[0] != 0x30:
        return None
    oids, pos = [], vbl[1]
    while pos < vbl[2]:
        vb = dec_tlv(data, pos)
        if not vb:
            return None
        name = dec_tlv(data, vb[1])
        if not name or name[0] != 0x06:
            return None
        oid = dec_oid(data[name[1]:name[2]])
        if oid is None:
            return None
        oids.append(oid)
        pos = vb[2]
    return version, community, tag, ints[0], ints[1], ints[2], oids


def enc_value(kind, value, v1):
    """The BER of one value, or None when an SNMPv1 agent could not send it (then: noSuchName)."""
    try:
        if kind == "integer":
            return enc_int(0x02, int(value))
        if kind in ("gauge", "unsigned"):
            return enc_uint(0x42, int(value))
        if kind == "counter":
            return enc_uint(0x41, int(value))
        if kind == "timeticks":
            return enc_uint(0x43, int(value))
        if kind == "counter64":
            return None if v1 else enc_uint(0x46, int(value))
        if kind == "objectid":
            return enc_oid(upsagent.parse_oid(value) or (0, 0))
        if kind == "string":
            return tlv(0x04, value.encode("utf-8"))
        if kind == "octet":
            return tlv(0x04, bytes(int(h, 16) for h in value.split()))
        if kind == "ipaddress":
            return tlv(0x40, bytes(int(p) for p in value.split(".")))
        if kind == "null":
            return tlv(0x05, b"")
        if kind in ("nosuchobject", "nosuchinstance", "endofmibview"):
            if v1:
                return None
            return tlv({"nosuchobject": 0x80, "nosuchinstance": 0x81, "endofmibview": 0x82}[kind], b"")
    except (ValueError, OverflowError):
        pass
    return tlv(0x05, b"")


def varbind(oid, encoded):
    return tlv(0x30, enc_oid(oid) + encoded)


def response(version, community, reqid, errstat, errindex, varbinds):
    pdu = enc_int(0x02, reqid) + enc_int(0x02, errstat) + enc_int(0x02, errindex) + tlv(0x30, b"".join(varbinds))
    return tlv(0x30, enc_int(0x02, version) + tlv(0x04, community) + tlv(RESPONSE, pdu))


# ---- the card ---------------------------------------------------------------------------------------

class Card:
    def __init__(self, path):
        self.state = upsagent.State(path, extra_types=EXTRA_TYPES)
        self.shift = 0
        self.view = None  # (values, sorted keys) seen by this request when the table moves

    def shifted_view(self):
        """The objects with every alarm row renumbered `shift` higher."""
        values = {}
        for oid, entry in self.state.values.items():
            if oid[:len(ALARM_TABLE)] == ALARM_TABLE and len(oid) == len(ALARM_TABLE) + 3:
                oid = oid[:-1] + (oid[-1] + self.shift,)
            values[oid] = entry
        return values, sorted(values)

    def habit(self, name, default=None):
        return self.state.directives.get(name, default)

    def lookup(self, oid):
        if self.view is not None:
            entry = self.view[0].get(oid)
            return entry if entry is not None else SYSTEM_DEFAULTS.get(oid)
        entry = self.state.get(oid)
        if entry is None:
            entry = SYSTEM_DEFAULTS.get(oid)
        return entry

    def next_after(self, oid):
        candidates = [k for k in SYSTEM_DEFAULTS if k > oid and self.state.get(k) is None]
        if self.view is not None:
            keys = self.view[1]
            i = upsagent.bisect.bisect_right(keys, oid)
            nxt = keys[i] if i < len(keys) else None
        else:
            nxt = self.state.next_after(oid)
        if nxt is not None:
            candidates.append(nxt)
        return min(candidates) if candidates else None

    def answer(self, data):
        self.state.refresh()
        req = parse_request(data)
        if req is None:
            return None
        version, community, tag, reqid, nonrep, maxrep, oids = req
        if version not in (0, 1) or community != self.habit("community", "kestra").encode():
            return None
        v1 = version == 0
        walking = tag in (GETNEXT, GETBULK) and any(o[:len(ALARM_TABLE)] == ALARM_TABLE for o in oids)
        if walking and self.habit("walk-silent"):
            return None
        self.view = None
        if walking and self.habit("walk-shift"):
            self.shift += 1
            self.view = self.shifted_view()
        if walking and self.habit("walk-error"):
            name = self.habit("walk-error").lower()
            status = ERRORS.get(name) or int(name)
            return response(version, community, reqid, status, 1, [varbind(o, tlv(0x05, b"")) for o in oids])
        if tag == GETBULK and not v1 and self.habit("bulk-max") is not None and maxrep > int(self.habit("bulk-max")):
            return self.too_big(version, community, reqid, oids)

        binds = []
        if tag == GET:
            for i, oid in enumerate(oids):
                entry = self.lookup(oid)
                enc = enc_value(*entry, v1) if entry else (None if v1 else tlv(0x80, b""))
                if enc is None:
                    return response(version, community, reqid, 2, i + 1, [varbind(o, tlv(0x05, b"")) for o in oids])
                binds.append(varbind(oid, enc))
        elif tag == GETNEXT or (tag == GETBULK and not v1):
            plain = oids if tag == GETNEXT else oids[:max(0, nonrep)]
            repeated = [] if tag == GETNEXT else oids[max(0, nonrep):]
            for i, oid in enumerate(plain):
                bind = self.next_bind(oid, v1)
                if bind is None:
                    return response(version, community, reqid, 2, i + 1, [varbind(o, tlv(0x05, b"")) for o in oids])
                binds.append(bind[1])
            cursors = list(repeated)
            for _ in range(max(0, min(maxrep, 1000)) if repeated else 0):
                for j, oid in enumerate(cursors):
                    bind = self.next_bind(oid, v1)
                    if bind is None:
                        binds.append(varbind(oid, tlv(0x82, b"")))
                    else:
                        cursors[j] = bind[0]
                        binds.append(bind[1])
        else:
            return response(version, community, reqid, 5 if not v1 else 2, 1,
                            [varbind(o, tlv(0x05, b"")) for o in oids])
        msg = response(version, community, reqid, 0, 0, binds)
        limit = self.habit("max-size")
        if limit is not None and len(msg) > int(limit):
            return self.too_big(version, community, reqid, oids)
        return msg

    def next_bind(self, oid, v1):
        cur = oid
        while True:
            nxt = self.next_after(cur)
            if nxt is None:
                return None
            enc = enc_value(*self.lookup(nxt), v1)
            if enc is not None:
                return nxt, varbind(nxt, enc)
            cur = nxt  # an SNMPv1 agent skips what it cannot send

    @staticmethod
    def too_big(version, community, reqid, oids):
        return response(version, community, reqid, 1, 0, [])


def main():
    if len(sys.argv) < 3:
        sys.stderr.write("usage: cardagent.py STATE ADDRESS:PORT [ADDRESS:PORT...]\n")
        return 2
    card = Card(sys.argv[1])
    socks = []
    for endpoint in sys.argv[2:]:
        host, _, port = endpoint.rpartition(":")
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind((host, int(port)))
        s.setblocking(False)
        socks.append(s)
    sys.stdout.write(" ".join(["ready"] + [str(s.getsockname()[1]) for s in socks]) + "\n")
    sys.stdout.flush()
    poller = select.epoll()
    by_fd = {s.fileno(): s for s in socks}
    for s in socks:
        poller.register(s.fileno(), select.EPOLLIN)
    quiet = os.environ.get("CARDAGENT_QUIET") == "1"
    while True:
        for fd, _ in poller.poll():
            s = by_fd[fd]
            while True:
                try:
                    data, peer = s.recvfrom(65535)
                except BlockingIOError:
                    break
                reply = card.answer(data)
                if not quiet:
                    sys.stderr.write("%s %d bytes -> %s\n" % (s.getsockname()[0], len(data),
                                                              "no answer" if reply is None else len(reply)))
                if reply is not None:
                    try:
                        s.sendto(reply, peer)
                    except OSError:
                        pass


if __name__ == "__main__":
    try:
        sys.exit(main())
    except KeyboardInterrupt:
        sys.exit(0)
