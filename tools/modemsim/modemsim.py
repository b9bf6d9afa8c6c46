#!/usr/bin/python3
"""A GSM modem on a serial line, for tests: run it behind socat on a pseudo-terminal.

    socat pty,raw,echo=0,link=/tmp/ttyModem EXEC:"/usr/bin/python3 modemsim.py --out /tmp/sms.jsonl"

It talks AT commands on stdin/stdout like a modem in PDU mode and decodes every SMS-SUBMIT it is given
(GSM 03.40 fields, GSM 03.38 default alphabet with its extension table, UCS2). Each event is one JSON
line in the --out file:

    {"event": "sms", "number": "...", "coding": "7bit"|"ucs2", "text": "...", "errors": [...]}
    {"event": "command", "line": "AT+CSQ"}
    {"event": "cmgs-refused"}

--mode picks a fault: normal, silent (never answers), cmgs-error (ERROR instead of the ">" prompt),
no-ok (no OK after a PDU), rssi99 (signal not known), bad-frame (information replies framed wrongly),
hangup (exits when a PDU arrives), garbage (answers noise), flood (answers a PDU with endless noise).
"""

import argparse
import json
import os
import random
import sys
import threading
import time

# GSM 03.38 default alphabet, septet value -> character (0x1B escapes to the extension table).
DEFAULT_ALPHABET = (
    "@\u00a3$\u00a5\u00e8\u00e9\u00f9\u00ec\u00f2\u00c7\n\u00d8\u00f8\r\u00c5\u00e5"
    "\u0394_\u03a6\u0393\u039b\u03a9\u03a0\u03a8\u03a3\u0398\u039e\x1b\u00c6\u00e6\u00df\u00c9"
    " !\"#\u00a4%&'()*+,-./"
    "0123456789:;<=>?"
    "\u00a1ABCDEFGHIJKLMNO"
    "PQRSTUVWXYZ\u00c4\u00d6\u00d1\u00dc\u00a7"
    "\u00bfabcdefghijklmno"
    "pqrstuvwxyz\u00e4\u00f6\u00f1\u00fc\u00e0"
)
assert len(DEFAULT_ALPHABET) == 128

EXTENSION = {
    0x0A: "\f", 0x14: "^", 0x28: "{", 0x29: "}", 0x2F: "\\",
    0x3C: "[", 0x3D: "~", 0x3E: "]", 0x40: "|", 0x65: "\u20ac",
}

MANUFACTURER = "Simmodem Ltd"
MODEL = "SM-900 Test"
REVISION = "Revision 1.2.3"
OPERATOR = "TEST NET"
CENTRE = "+8613800000000"


class Output:
    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()

    def record(self, **event):
        if not self.path:
            return
        with self.lock, open(self.path, "a", encoding="utf-8") as f:
            f.write(json.dumps(event, ensure_ascii=False) + "\n")


def unpack_septets(octets, count):
    """The first `count` septets of packed user data (bit i*7 of the octet stream starts septet i)."""
    septets = []
    for i in range(count):
        bit = i * 7
        index, offset = divmod(bit, 8)
        value = octets[index] >> offset
        if offset > 1:
            value |= octets[index + 1] << (8 - offset)
        septets.append(value & 0x7F)
    return septets


def septets_to_text(septets, errors):
    text = []
    escaped = False
    for s in septets:
        if escaped:
            if s in EXTENSION:
                text.append(EXTENSION[s])
            else:
                errors.append("unknown extension septet 0x%02x" % s)
                text.append(" ")
            escaped = False
        elif s == 0x1B:
            escaped = True
        else:
            text.append(DEFAULT_ALPHABET[s])
    if escaped:
        errors.append("user data ends inside an escape sequence")
    return "".join(text)


def decode_submit(hex_text, announced):
    """Decodes one PDU as given after AT+CMGS; returns (fields, errors)."""
    errors = []
    fields = {"number": "", "coding": "", "text": ""}
    try:
        octets = bytes.fromhex(hex_text)
    except ValueError:
        return fields, ["PDU is not hexadecimal: %r" % hex_text[:60]]
    if not octets:
        return fields, ["empty PDU"]
    smsc_length = octets[0]
    if smsc_length != 0:
        errors.append("service centre address given (%d octets)" % smsc_length)
    tpdu = octets[1 + smsc_length:]
    if announced is not None and announced != len(tpdu):
        errors.append("AT+CMGS announced %d octets, the TPDU has %d" % (announced, len(tpdu)))
    pos = 0

    def take(n, what):
        nonlocal pos
        if pos + n > len(tpdu):
            raise IndexError(what)
        chunk = tpdu[pos:pos + n]
        pos += n
        return chunk

    try:
        first = take(1, "first octet")[0]
        if first & 0x03 != 0x01:
            errors.append("message type is not SMS-SUBMIT (first octet 0x%02x)" % first)
        if first & 0x40:
            errors.append("user data header indicated")
        vpf = (first >> 3) & 0x03
        take(1, "message reference")
        digits = take(1, "address length")[0]
        toa = take(1, "type of address")[0]
        if toa != 0x91:
            errors.append("type of address 0x%02x, not international" % toa)
        address = take((digits + 1) // 2, "address")
        number = ""
        for octet in address:
            number += "%d" % (octet & 0x0F) if (octet & 0x0F) <= 9 else "?"
            high = octet >> 4
            if high == 0x0F:
                if len(number) != digits:
                    errors.append("filler inside the address")
                break
            number += "%d" % high if high <= 9 else "?"
        if len(number) != digits or "?" in number:
            errors.append("address has %r for %d digits" % (number, digits))
        fields["number"] = number
        pid = take(1, "protocol identifier")[0]
        if pid != 0:
            errors.append("protocol identifier 0x%02x" % pid)
        dcs = take(1, "data coding scheme")[0]
        if vpf == 2:
            take(1, "validity period")
        elif vpf in (1, 3):
            take(7, "validity period")
        udl = take(1, "user data length")[0]
        user_data = tpdu[pos:]
        if dcs == 0x00:
            fields["coding"] = "7bit"
            expected = (udl * 7 + 7) // 8
            if len(user_data) != expected:
                errors.append("%d septets need %d octets, got %d" % (udl, expected, len(user_data)))
            if udl > 160:
                errors.append("more than 160 septets")
            if len(user_data) >= expected:
                fields["text"] = septets_to_text(unpack_septets(user_data, udl), errors)
        elif dcs == 0x08:
            fields["coding"] = "ucs2"
            if udl != len(user_data) or udl % 2:
                errors.append("UCS2 length %d for %d octets" % (udl, len(user_data)))
            if udl > 140:
                errors.append("more than 140 octets")
            try:
                fields["text"] = user_data.decode("utf-16-be")
            except UnicodeDecodeError as e:
                errors.append("broken UTF-16: %s" % e)
                fields["text"] = user_data.decode("utf-16-be", errors="replace")
        else:
            errors.append("data coding scheme 0x%02x" % dcs)
    except IndexError as e:
        errors.append("PDU ends before the %s" % e)
    return fields, errors


class Modem:
    def __init__(self, mode, out):
        self.mode = mode
        self.out = out
        self.echo = True
        self.write_lock = threading.Lock()
        self.buffer = b""
        self.pdu_expected = None  # octets announced by AT+CMGS while a PDU is awaited
        self.reference = 0
        self.flooding = False

    def send(self, data):
        if isinstance(data, str):
            data = data.encode("latin-1")
        with self.write_lock:
            try:
                os.write(1, data)
            except OSError:
                os._exit(0)

    def ok(self):
        self.send("\r\nOK\r\n")

    def error(self):
        self.send("\r\nERROR\r\n")

    def info(self, text, framed=True):
        if framed:
            self.send("\r\n%s\r\n\r\nOK\r\n" % text)
        else:
            self.send("%s\r\nOK" % text)

    def noise(self, size):
        # never the prompt or the OK a command waits for
        alphabet = b"abcdefghijlmnpqrstuvwxyz0123456789 ,.;:\r\n"
        return bytes(random.choice(alphabet) for _ in range(size))

    def flood(self):
        self.flooding = True
        block = self.noise(4096)
        while True:
            self.send(block)

    def feed(self, data):
        if self.mode == "silent":
            return
        if self.echo and self.pdu_expected is None:
            self.send(data)
        self.buffer += data
        while True:
            if self.pdu_expected is not None:
                ends = [i for i in (self.buffer.find(b"\x1a"), self.buffer.find(b"\x1b")) if i >= 0]
                if not ends:
                    return
                end = min(ends)
                pdu, terminator = self.buffer[:end], self.buffer[end]
                self.buffer = self.buffer[end + 1:]
                announced, self.pdu_expected = self.pdu_expected, None
                self.on_pdu(pdu, terminator, announced)
                continue
            end = self.buffer.find(b"\r")
            if end < 0:
                if len(self.buffer) > 4096:
                    self.buffer = b""
                return
            line = self.buffer[:end].strip(b"\n").decode("latin-1")
            self.buffer = self.buffer[end + 1:]
            if line:
                self.on_line(line)

    def on_line(self, line):
        self.out.record(event="command", line=line)
        if self.mode == "garbage":
            self.send(self.noise(64))
            return
        command = line.upper()
        framed = self.mode != "bad-frame"
        if command == "AT":
            self.ok()
        elif command == "ATE0":
            self.echo = False
            self.ok()
        elif command == "ATE1":
            self.echo = True
            self.ok()
        elif command.startswith("AT+CMGF="):
            self.ok() if command == "AT+CMGF=0" else self.error()
        elif command.startswith("AT+CPMS="):
            self.info("+CPMS: 0,30,0,30,0,30")
        elif command.startswith("AT+CNMI="):
            self.ok()
        elif command == "AT+GMI":
            self.info(MANUFACTURER, framed)
        elif command == "AT+GMM":
            self.info(MODEL, framed)
        elif command == "AT+GMR":
            self.info(REVISION, framed)
        elif command == "AT+COPS?":
            self.info('+COPS: 0,0,"%s"' % OPERATOR, framed)
        elif command == "AT+CSCA?":
            self.info('+CSCA: "%s",145' % CENTRE, framed)
        elif command == "AT+CSQ":
            self.info("+CSQ: %d,99" % (99 if self.mode == "rssi99" else 20))
        elif command == "AT+CFUN=1,1":
            self.ok()
            self.echo = True
            threading.Timer(0.4, lambda: self.send("\r\n^SYSSTART\r\n")).start()
        elif command.startswith("AT+CMGS="):
            if self.mode == "cmgs-error":
                self.out.record(event="cmgs-refused")
                self.error()
                return
            try:
                announced = int(command[len("AT+CMGS="):])
            except ValueError:
                self.error()
                return
            self.pdu_expected = announced
            self.send("\r\n> ")
        else:
            self.error()

    def on_pdu(self, pdu, terminator, announced):
        if terminator == 0x1B:
            self.out.record(event="cancelled")
            self.ok()
            return
        if self.mode == "hangup":
            self.out.record(event="hangup")
            os._exit(0)
        fields, errors = decode_submit(pdu.decode("latin-1").strip(), announced)
        self.out.record(event="sms", number=fields["number"], coding=fields["coding"], text=fields["text"],
                        errors=errors)
        if self.mode == "no-ok":
            return
        if self.mode == "flood":
            threading.Thread(target=self.flood, daemon=True).start()
            return
        self.reference = (self.reference + 1) % 256
        self.send("\r\n+CMGS: %d\r\n\r\nOK\r\n" % self.reference)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default="", help="file that gets one JSON line per event")
    parser.add_argument("--mode", default="normal",
                        choices=["normal", "silent", "cmgs-error", "no-ok", "rssi99", "bad-frame", "hangup",
                                 "garbage", "flood"])
    args = parser.parse_args()
    modem = Modem(args.mode, Output(args.out))
    while True:
        try:
            data = os.read(0, 4096)
        except OSError:
            break
        if not data:
            break
        modem.feed(data)
    os._exit(0)


if __name__ == "__main__":
    main()
