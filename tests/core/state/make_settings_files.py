"""Writes settings files that must be refused on import, made without the program's own code.

Usage: make_settings_files.py <folder>. Every file is named after its case; good.ovcx is a sound one.
"""
import io
import os
import sys
import zipfile

import openpyxl

PARAM = b"[General]\nversion=1.0.17.1110\nsys2=17\n"


def archive(path, entries):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            z.writestr(zipfile.ZipInfo(name), data, zipfile.ZIP_DEFLATED)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    at = lambda name: os.path.join(folder, name)
    good = [("param.ini", PARAM), ("smtpusers.txt", b"a@example.org::1/2\n"), ("smsusers.txt", b"123::1\n")]
    archive(at("good.ovcx"), good)
    raw = open(at("good.ovcx"), "rb").read()

    open(at("empty.ovcx"), "wb").close()
    open(at("text.ovcx"), "wb").write(b"param.ini\nversion=1\n")
    open(at("truncated.ovcx"), "wb").write(raw[: len(raw) // 2])
    # Flip bytes inside the first entry's compressed data: the local header stays readable.
    damaged = bytearray(raw)
    for i in range(40, 50):
        damaged[i] ^= 0xFF
    open(at("corrupt.ovcx"), "wb").write(bytes(damaged))
    wb = openpyxl.Workbook()
    wb.active.title = "Device"
    wb.active.append(["Device IP", "Device Name"])
    wb.save(at("workbook.ovcx"))

    archive(at("userdb.ovcx"), [("param.ini", PARAM), ("user.db", b"SQLite format 3\0forged")])
    archive(at("areadb.ovcx"), [("param.ini", PARAM), ("area_device.db", b"SQLite format 3\0forged")])
    archive(at("cryptkey.ovcx"), [("param.ini", PARAM), ("Real/crypt.key", b"k" * 32)])
    archive(at("dotdot.ovcx"), [("../param.ini", PARAM)])
    archive(at("absolute.ovcx"), [("/tmp/param.ini", PARAM)])
    archive(at("backslash.ovcx"), [("Real\\param.ini", PARAM)])
    archive(at("noparam.ovcx"), good[1:])
    archive(at("duplicate.ovcx"), [("param.ini", PARAM), ("param.ini", PARAM)])
    archive(at("noversion.ovcx"), [("param.ini", b"[General]\nsys2=17\n")] + good[1:])
    archive(at("notsettings.ovcx"), [("param.ini", b"\xff\xfe binary \x00 junk [[[")] + good[1:])
    # Each entry is under the bound, together they are not.
    pad = b"#" * (1536 * 1024) + b"\n"
    archive(at("bigtogether.ovcx"),
            [("param.ini", PARAM + pad), ("smtpusers.txt", pad), ("smsusers.txt", pad)])


if __name__ == "__main__":
    main(sys.argv[1])
