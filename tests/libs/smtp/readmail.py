#!/usr/bin/python3
"""Reads one stored message with Python's email package and prints what the tests compare, as JSON.

Usage: readmail.py NNNN.eml  (the envelope is read from NNNN.json beside it)
"""

import email
import email.policy
import json
import sys


def main():
    path = sys.argv[1]
    raw = open(path, "rb").read()
    envelope = json.load(open(path[:-4] + ".json", encoding="utf-8"))
    msg = email.message_from_bytes(raw, policy=email.policy.default)

    def mailboxes(field):
        header = msg[field]
        if header is None:
            return []
        return [[a.display_name, a.addr_spec] for a in header.addresses]

    body = msg.get_body(preferencelist=("html",))
    lines = raw.split(b"\n")
    out = {
        "mail_from": envelope["mail_from"],
        "rcpt_tos": envelope["rcpt_tos"],
        "user": envelope["user"],
        "tls": envelope.get("tls"),
        "from": mailboxes("From"),
        "to": mailboxes("To"),
        "cc": mailboxes("Cc"),
        "subject": str(msg["Subject"]),
        "date": str(msg["Date"]) if msg["Date"] is not None else "",
        "date_parsed": msg["Date"] is not None and msg["Date"].datetime is not None,
        "message_id": str(msg["Message-ID"] or ""),
        "headers": list(msg.keys()),
        "html": body.get_content() if body is not None else None,
        "html_type": body.get_content_type() if body is not None else "",
        "html_charset": body.get_content_charset() if body is not None else "",
        "crlf_only": all(l.endswith(b"\r") for l in lines[:-1]) and lines[-1] == b"",
        "longest_line": max(len(l) for l in lines),
        "defects": [str(d) for d in msg.defects],
    }
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main()
