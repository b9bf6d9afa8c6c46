#!/usr/bin/python3
"""SMTP server for tests: stores every accepted message as a file, in one of several behaviours.

Run with Debian's interpreter (/usr/bin/python3), which sees python3-aiosmtpd.

Modes:
  plain       plain TCP, no TLS offered, no login
  starttls    plain TCP that offers STARTTLS (needs --cert/--key)
  tls         implicit TLS from the first byte (needs --cert/--key)
  auth        login required for one account (--user/--password), also offered over plain TCP;
              with --cert/--key STARTTLS is offered too
  refuse-rcpt every recipient refused with 550 (in the other modes only nobody@...)
  refuse-data the message refused with 554 once its data has arrived
  drop-data   the connection is closed after the first line of the message data
  silent      accepts TCP connections but never greets
  stall-data  takes the message data but never answers it
  hostile-replies
              takes every message, but its greeting and every "250 OK" carry what a terminal or a log
              reader would act on: ESC/OSC sequences, BEL, U+2028, C1 controls, and a bare line feed
              followed by a line that looks like a log line

Each accepted message is written to <spool>/NNNN.eml (the data exactly as received) with
<spool>/NNNN.json beside it holding the envelope (mail_from, rcpt_tos, authenticated user, and tls:
whether the session was encrypted when the data came). Every login attempt appends one JSON line to
<spool>/logins.jsonl (user, ok, and tls: whether the session was encrypted when the login came), so a
test can tell a login sent after STARTTLS from one sent in clear.
--port 0 listens on a free port. Once listening, one line "ready <port>" naming the port it listens on
goes to standard output. SIGTERM or SIGINT stops it.
"""

import argparse
import asyncio
import json
import logging
import os
import signal
import socket
import ssl
import sys
import threading
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def encrypted(server, session):
    """Whether the session runs over TLS: implicit from the first byte, or after STARTTLS."""
    return session.ssl is not None or server.transport.get_extra_info("sslcontext") is not None


class SpoolHandler:
    def __init__(self, spool, mode):
        self.spool = spool
        self.mode = mode
        # Numbering goes on after messages left by an earlier run on the same spool.
        self.count = len([n for n in os.listdir(spool) if n.endswith(".eml")])
        self.lock = threading.Lock()

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        # In every mode the mailbox "nobody" does not exist, so one refused recipient among good ones can be tried.
        if self.mode == "refuse-rcpt" or address.lower().startswith("nobody@"):
            return "550 5.1.1 Recipient refused"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.mode == "refuse-data":
            return "554 5.6.0 Message refused"
        if self.mode == "stall-data":
            await asyncio.sleep(3600)
        with self.lock:
            self.count += 1
            stem = os.path.join(self.spool, "%04d" % self.count)
        # Envelope first, then the message under its final name: a reader that sees the .eml
        # always finds its envelope.
        meta = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": list(envelope.rcpt_tos),
            "user": session.auth_data.login.decode() if isinstance(session.auth_data, LoginPassword) else None,
            "tls": encrypted(server, session),
        }
        with open(stem + ".json", "w", encoding="utf-8") as f:
            json.dump(meta, f)
        with open(stem + ".tmp", "wb") as f:
            f.write(envelope.original_content)
        os.rename(stem + ".tmp", stem + ".eml")
        return "250 OK message stored"


class Authenticator:
    def __init__(self, user, password, spool):
        self.user = user.encode()
        self.password = password.encode()
        self.logins = os.path.join(spool, "logins.jsonl")
        self.lock = threading.Lock()

    def __call__(self, server, session, envelope, mechanism, auth_data):
        if not isinstance(auth_data, LoginPassword):
            return AuthResult(success=False, handled=False)
        ok = auth_data.login == self.user and auth_data.password == self.password
        line = {"user": auth_data.login.decode(errors="replace"), "ok": ok, "tls": encrypted(server, session)}
        with self.lock, open(self.logins, "a", encoding="utf-8") as f:
            f.write(json.dumps(line) + "\n")
        return AuthResult(success=ok, auth_data=auth_data if ok else None)


class DroppingSMTP(SMTP):
    """Answers DATA, takes one line of the message, then hangs up."""

    async def smtp_DATA(self, arg):
        if not self.envelope.rcpt_tos:
            await self.push("503 Error: need RCPT command")
            return
        await self.push("354 End data with <CR><LF>.<CR><LF>")
        await self._reader.readuntil(b"\r\n")
        self.transport.close()


class HostileSMTP(SMTP):
    """Greeting and "250 OK" replies carrying terminal controls, separators and a bare line feed."""

    FAKE = "[2026-12-15 11:11:11.111] [warning] FAKE-line"

    async def push(self, status):
        if isinstance(status, str) and status.startswith("220 "):
            status = "220 smtp.test \x1b]0;owned\x07\x1b[2J\x1b[31mready\x9b0m"
        elif isinstance(status, str) and status.startswith("250 OK"):
            status = ("250-\x1b[1;31mALERT\x07\u2028second\u2029third\n" + self.FAKE + "\r\n"
                      "250-S: " + self.FAKE + "\n\n\r\n" + status)
        response = status.encode("utf-8") if isinstance(status, str) else status
        self._writer.write(response + b"\r\n")
        await self._writer.drain()


class ModeController(Controller):
    """Listens on a socket bound here, so port 0 gives a free port that nobody can take in between."""

    def __init__(self, handler, smtp_class, **kwargs):
        self.smtp_class = smtp_class
        super().__init__(handler, **kwargs)
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind((self.hostname, self.port))
        self.port = self.listener.getsockname()[1]

    def _create_server(self):
        return self.loop.create_server(self._factory_invoker, sock=self.listener, ssl=self.ssl_context)

    def factory(self):
        return self.smtp_class(self.handler, **self.SMTP_kwargs)


def server_context(cert, key):
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(cert, key)
    return ctx


def when_stdin_closes(action):
    """Runs action once standard input reaches its end: the test that started us is gone."""
    def watch():
        # The raw descriptor: a buffered reader would hold its lock and stall the interpreter's exit.
        while os.read(0, 4096):
            pass
        action()
    threading.Thread(target=watch, daemon=True).start()


def run_silent(host, port, exit_with_stdin):
    """Listens and keeps every connection open without a word."""
    loop = asyncio.new_event_loop()
    held = []

    async def hold(reader, writer):
        held.append(writer)
        try:
            while await reader.read(4096):
                pass
        except ConnectionError:
            pass

    server = loop.run_until_complete(asyncio.start_server(hold, host, port))
    print("ready %d" % server.sockets[0].getsockname()[1], flush=True)
    loop.add_signal_handler(signal.SIGTERM, loop.stop)
    loop.add_signal_handler(signal.SIGINT, loop.stop)
    if exit_with_stdin:
        when_stdin_closes(lambda: loop.call_soon_threadsafe(loop.stop))
    loop.run_forever()
    server.close()


def main():
    # aiosmtpd warns about AUTH over plain TCP and its own deprecations; the plain-TCP login is wanted here.
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--mode", default="plain",
                   choices=["plain", "starttls", "tls", "auth", "refuse-rcpt", "refuse-data", "drop-data", "stall-data",
                            "silent", "hostile-replies"])
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--spool", help="folder for stored messages")
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--user", default="alarm")
    p.add_argument("--password", default="secret")
    p.add_argument("--exit-with-stdin", action="store_true",
                   help="stop when standard input closes (so a crashed test leaves no server behind)")
    a = p.parse_args()

    if a.mode == "silent":
        run_silent(a.host, a.port, a.exit_with_stdin)
        return 0
    if not a.spool:
        p.error("--spool is required")
    os.makedirs(a.spool, exist_ok=True)
    if a.mode in ("starttls", "tls") and not (a.cert and a.key):
        p.error("--cert and --key are required for %s" % a.mode)

    kwargs = {"hostname": a.host, "port": a.port, "server_hostname": "smtp.test"}
    tls = server_context(a.cert, a.key) if a.cert and a.key else None
    if a.mode == "tls":
        kwargs["ssl_context"] = tls
    elif tls is not None:
        kwargs["tls_context"] = tls
    if a.mode == "auth":
        kwargs["authenticator"] = Authenticator(a.user, a.password, a.spool)
        kwargs["auth_required"] = True
        kwargs["auth_require_tls"] = False
    smtp_class = {"drop-data": DroppingSMTP, "hostile-replies": HostileSMTP}.get(a.mode, SMTP)

    controller = ModeController(SpoolHandler(a.spool, a.mode), smtp_class, **kwargs)
    controller.start()
    print("ready %d" % controller.port, flush=True)

    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    signal.signal(signal.SIGINT, lambda *_: done.set())
    if a.exit_with_stdin:
        when_stdin_closes(done.set)
    done.wait()
    controller.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
