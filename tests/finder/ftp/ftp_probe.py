#!/usr/bin/python3
"""Raw control connections to an FTP server, for clients the tests run in other network namespaces.

    ftp_probe.py commands <host> <line>...   one connection: prints the greeting, then sends each line
                                             (backslash escapes such as \\r are applied, CR LF added) and
                                             prints the reply; a line "PASV+" also connects to the port
                                             the reply names. Ends with the connection.
    ftp_probe.py hold <host> <count>         opens <count> connections at once, logs each in and prints
                                             every reply; holds them until standard input closes.
    ftp_probe.py slowfetch <host> <name> <bytes per second>
                                             fetches the file as a small card does, through a 32 KiB
                                             receive window at that pace; prints "receiving" once data
                                             comes, then the final reply.
    ftp_probe.py partfetch <host> <name> <bytes>
                                             fetches the file as fast as it comes through a 256 KiB
                                             receive window until at least <bytes> have come, prints
                                             "received <count>" and ends at once, its connections closed
                                             with data still unread.

    ftp_probe.py tries <host> <name> <count>
                                             tries <count> connections, four at a time, each given a
                                             second to connect; where one is greeted it logs in and
                                             fetches the file. Prints "greeted <n> bytes <total>".

Every reply is printed on one line as "<connection> <reply>", the reply's CR LF left out.
"""
import os
import re
import socket
import sys
import time


def reply(conn):
    data = b""
    while not data.endswith(b"\r\n"):
        try:
            chunk = conn.recv(4096)
        except OSError as error:
            return "<%s>" % (error.strerror or error)
        if not chunk:
            return data.decode("latin-1") + "<closed>"
        data += chunk
    return data[:-2].decode("latin-1")


def say(index, text):
    print(index, text, flush=True)


def commands(host, lines):
    conn = socket.create_connection((host, 21), timeout=10)
    say(0, reply(conn))
    data = []
    for line in lines:
        passive = line == "PASV+"
        raw = ("PASV" if passive else line).encode("latin-1").decode("unicode_escape").encode("latin-1")
        conn.sendall(raw + b"\r\n")
        text = reply(conn)
        say(0, text)
        match = re.search(r"\((\d+),(\d+),(\d+),(\d+),(\d+),(\d+)\)", text)
        if passive and match:
            numbers = [int(n) for n in match.groups()]
            data.append(socket.create_connection((".".join(map(str, numbers[:4])), numbers[4] * 256 + numbers[5]),
                                                 timeout=10))
    conn.close()


def hold(host, count):
    conns = []
    for index in range(count):
        try:
            conns.append((index, socket.create_connection((host, 21), timeout=10)))
        except OSError as error:
            say(index, "<%s>" % (error.strerror or error))
    for index, conn in conns:
        say(index, reply(conn))
    for index, conn in conns:
        for line in (b"USER rovor\r\n", b"PASS rovor\r\n"):
            try:
                conn.sendall(line)
            except OSError as error:
                say(index, "<%s>" % (error.strerror or error))
                break
            say(index, reply(conn))
    print("holding", flush=True)
    sys.stdin.read()


def windowed_fetch(host, name, window=32768):
    """Logs in and asks for the file over a data connection with that receive window."""
    conn = socket.create_connection((host, 21), timeout=60)
    reply(conn)
    for line in (b"USER rovor\r\n", b"PASS rovor\r\n", b"TYPE I\r\n"):
        conn.sendall(line)
        reply(conn)
    conn.sendall(b"PASV\r\n")
    numbers = [int(n) for n in re.search(r"\((\d+),(\d+),(\d+),(\d+),(\d+),(\d+)\)", reply(conn)).groups()]
    data = socket.socket()
    data.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, window)
    data.settimeout(60)
    data.connect((".".join(map(str, numbers[:4])), numbers[4] * 256 + numbers[5]))
    conn.sendall(b"RETR " + name.encode("latin-1") + b"\r\n")
    return conn, data


def partfetch(host, name, wanted):
    conn, data = windowed_fetch(host, name, 256 * 1024)
    reply(conn)
    count = 0
    while count < wanted:
        chunk = data.recv(4096)
        if not chunk:
            break
        count += len(chunk)
    print("received", count, flush=True)
    os._exit(0)


def slowfetch(host, name, rate):
    conn, data = windowed_fetch(host, name)
    say(0, reply(conn))
    step = 4096
    first = True
    while True:
        try:
            chunk = data.recv(step)
        except OSError as error:
            say(0, "<%s>" % (error.strerror or error))
            break
        if not chunk:
            break
        if first:
            print("receiving", flush=True)
            first = False
        time.sleep(len(chunk) / rate)
    data.close()
    say(0, reply(conn))


def one_try(host, name):
    """Greeted (0 or 1) and the bytes of the file fetched on one connection."""
    try:
        conn = socket.create_connection((host, 21), timeout=1)
    except OSError:
        return 0, 0
    conn.settimeout(5)
    if not reply(conn).startswith("220"):
        return 0, 0
    got = 0
    try:
        for line in (b"USER rovor\r\n", b"PASS rovor\r\n", b"TYPE I\r\n", b"PASV\r\n"):
            conn.sendall(line)
            text = reply(conn)
        numbers = [int(n) for n in re.search(r"\((\d+),(\d+),(\d+),(\d+),(\d+),(\d+)\)", text).groups()]
        data = socket.create_connection((".".join(map(str, numbers[:4])), numbers[4] * 256 + numbers[5]), timeout=5)
        conn.sendall(b"RETR " + name.encode("latin-1") + b"\r\n")
        while True:
            chunk = data.recv(65536)
            if not chunk:
                break
            got += len(chunk)
    except (OSError, AttributeError):
        pass
    return 1, got


def tries(host, name, count):
    import concurrent.futures
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        results = list(pool.map(lambda _: one_try(host, name), range(count)))
    print("greeted", sum(r[0] for r in results), "bytes", sum(r[1] for r in results), flush=True)


if sys.argv[1] == "tries":
    tries(sys.argv[2], sys.argv[3], int(sys.argv[4]))
elif sys.argv[1] == "commands":
    commands(sys.argv[2], sys.argv[3:])
elif sys.argv[1] == "partfetch":
    partfetch(sys.argv[2], sys.argv[3], int(sys.argv[4]))
elif sys.argv[1] == "slowfetch":
    slowfetch(sys.argv[2], sys.argv[3], int(sys.argv[4]))
else:
    hold(sys.argv[2], int(sys.argv[3]))
