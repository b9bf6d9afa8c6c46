#!/usr/bin/python3
"""A session with Python's ftplib against the finder's FTP server; prints one "key value" line per step.
Listings are left out: the server answers LIST and MLSD without the preliminary 150 that ftplib waits for.

    ftplib_session.py <host> <port> <upload file> <wrong password>
"""
import ftplib
import hashlib
import sys

host, port, upload = sys.argv[1], int(sys.argv[2]), sys.argv[3]
wrong = sys.argv[4]


def say(key, value):
    print(key, value, flush=True)


# ftplib's login() would go on with ACCT, which gets no answer before login: the two steps by hand.
bad = ftplib.FTP()
bad.connect(host, port, timeout=20)
bad.sendcmd("USER rovor")
say("wrong-login", bad.sendcmd("PASS " + wrong))
bad.close()

ftp = ftplib.FTP()
say("welcome", ftp.connect(host, port, timeout=20))
say("login", ftp.login("rovor", "rovor"))
say("pwd", ftp.pwd())
say("cwd", ftp.cwd("sub"))
say("pwd-sub", ftp.pwd())
say("size-sub", ftp.size("inner.txt"))
say("cdup", ftp.sendcmd("CDUP"))
say("size", ftp.size("firmware.bin"))
digest = hashlib.sha256()
ftp.retrbinary("RETR firmware.bin", digest.update)
say("retr-sha256", digest.hexdigest())
with open(upload, "rb") as f:
    say("stor", ftp.storbinary("STOR uploaded.bin", f))
say("size-uploaded", ftp.size("uploaded.bin"))
say("mdtm-set", ftp.sendcmd("MDTM 20240229123456 uploaded.bin"))
say("mdtm", ftp.sendcmd("MDTM uploaded.bin"))
say("delete", ftp.delete("uploaded.bin"))
try:
    ftp.retrbinary("RETR ../outside/sentinel", lambda b: say("leak", len(b)))
    say("outside", "served")
except ftplib.error_perm as e:
    say("outside", str(e).strip())
say("quit", ftp.quit())
