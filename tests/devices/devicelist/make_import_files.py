"""Writes the files the device import tests read, made without the program's own code.

Usage: make_import_files.py <folder>
Workbooks come from openpyxl (one hand-made package holds inline strings and booleans), device
databases from Python's sqlite3 module with the program's schema.
"""
import sqlite3
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "support"))
from workbooks import (DEVICE_HEADER as HEADER, MAIN, chartsheet_workbook, inline_cell as inline,  # noqa: E402
                       package, sheet_workbook, streamed_workbook)

out = Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)


def workbook(name, rows, sheet="Device", header=HEADER, first_sheet=None):
    sheet_workbook(out / name, rows, sheet=sheet, header=header, first_sheet=first_sheet)


# Columns in the export's order, and the same devices with the columns shuffled and a sixth column.
DEVICES = [
    ["192.168.1.10", "UPS one", "UPS-MIB", "Ostrel", 2],
    ["192.168.1.11", "UPS two", "Three-phase UPS", "Floor1.Room2", 4],
    ["192.168.1.12", None, "Modular UPS", "Ostrel.Floor1", None],
]
workbook("ordered.xlsx", DEVICES, first_sheet="Summary")
order = [4, 2, 0, 3, 1]
workbook("shuffled.xlsx", [[r[i] for i in order] + ["ignored"] for r in DEVICES],
         header=[HEADER[i] for i in order] + ["Comment"])
workbook("ip_only.xlsx", [["10.9.0.1"], ["10.9.0.2"]], header=["Device IP"])
workbook("ip_column6.xlsx", [[None] * 5 + ["10.9.0.1"]], header=["a", "b", "c", "d", "e", "Device IP"])
workbook("header_twice.xlsx", [["not an ip", "10.9.0.7"]], header=["Device IP", "Device IP"])
workbook("no_device_sheet.xlsx", [["10.9.0.1"]], sheet="Devices")
workbook("empty_row2.xlsx", [[None, "no ip"], ["10.9.0.1", "after the gap"]])
workbook("skip_rows.xlsx", [
    ["10.0.0.0", "network"], ["0.1.2.3", "zero"], ["10.0.0.255", "broadcast"], ["224.0.0.1", "multicast"],
    [" 192.168.1.7 ", "spaced"], ["not an ip", "text"], [10.5, "number"], ["10.00.00.01", "zeros"],
    ["   ", "blank ends"], ["10.9.9.9", "never read"]])
workbook("areas.xlsx", [
    ["10.1.0.1", "a", None, "Floor1.Room2"],
    ["10.1.0.2", "b", None, "Floor1.Room3"],
    ["10.1.0.3", "c", None, "Ostrel.Floor1.Room2"],
    ["10.1.0.4", "d", None, "Floor1..Room2."],
    ["10.1.0.5", "e", None, "Floor1." + "x" * 32],
    ["10.1.0.6", "f", None, "Floor1.Bad-Part"],
    ["10.1.0.7", "g", None, None],
    ["10.1.0.8", "h", None, "Ostrel"],
    ["10.1.0.9", "i", None, "Floor1 Space.Room_4"]])
workbook("battery.xlsx", [
    ["10.2.0.1", None, "Three-phase UPS", None, 0],
    ["10.2.0.2", None, "Three-phase UPS", None, -2],
    ["10.2.0.3", None, "Modular UPS", None, None],
    ["10.2.0.4", None, "HF UPS", None, "letters"],
    ["10.2.0.5", None, "Three-phase UPS", None, 4],
    ["10.2.0.6", None, "UPS-MIB", None, 4],
    ["10.2.0.7", None, "No such protocol", None, 4],
    ["10.2.0.8", None, "Three-phase UPS", None, "5"],
    ["10.2.0.9", None, None, None, 4]])
workbook("battery_no_column.xlsx", [["10.3.0.1", "Three-phase UPS"], ["10.3.0.2", "UPS-MIB"]],
         header=["Device IP", "Mib"])
workbook("duplicates.xlsx", [
    ["10.4.0.1", "first name", "UPS-MIB", "Ostrel", 1],
    ["10.4.0.2", "other", "UPS-MIB", "Ostrel", 1],
    ["10.4.0.1", "second name", "Three-phase UPS", "Floor9", 3]])
LONG_NAME = "L" * 64  # the longest name an import takes
workbook("awkward_names.xlsx", [
    ["10.5.0.1", "O'Brien \"quoted\"; DROP TABLE Devices; --"],
    ["10.5.0.2", LONG_NAME],
    ["10.5.0.3", 12345],
    ["10.5.0.4", "Ünïcødé ✓"]])
(out / "awkward_long_name.txt").write_text(LONG_NAME)
# Names past the bound refuse their rows; the rows around them come in.
MEGA_NAME = "M" * (1 << 20)
workbook("long_names.xlsx", [
    ["10.5.1.1", "N" * 64],
    ["10.5.1.2", "N" * 65],
    ["10.5.1.3", MEGA_NAME],
    ["10.5.1.4", "after them"]])
# Names are counted in characters, not UTF-16 units; names that would show other than they read, or not
# at all, refuse their rows, and so do area names of that kind.
EMOJI = "\U0001F600"
FAMILY = "family \U0001F468\u200D\U0001F469\u200D\U0001F467"
workbook("unsafe_names.xlsx", [
    ["10.5.2.1", EMOJI * 33],
    ["10.5.2.2", EMOJI * 64],
    ["10.5.2.3", EMOJI * 65],
    ["10.5.2.4", "UPS-\u202Egpj.exe"],
    ["10.5.2.5", "tab\there"],
    ["10.5.2.6", "two\nlines"],
    ["10.5.2.7", "\u200B\u200B"],
    ["10.5.2.8", "\u2067isolated\u2069"],
    ["10.5.2.9", "marked\u200F"],
    ["10.5.2.10", "\uFEFF\u2060\uFE0F"],
    ["10.5.2.11", FAMILY],
    ["10.5.2.12", "bidi area", None, "Floor\u202Eevil"],
    ["10.5.2.13", "after them"],
    ["10.5.2.14", "L" * 70]])
(out / "unsafe_names_taken.txt").write_text("\n".join([EMOJI * 33, EMOJI * 64, "marked\u200F", FAMILY]))

streamed_workbook(out / "rows10k.xlsx", (["10.%d.%d.%d" % (100 + i // 60000, i // 250 % 240, i % 250 + 1),
                                          "ups-%d" % i, "UPS-MIB", "Floor%d" % (i % 10), 1] for i in range(10000)),
                  header=HEADER)

chartsheet_workbook(out / "chartsheet.xlsx")

# Rows left out or moved, one or two of each reason, and rows below the end of the list.
workbook("left_out.xlsx", [
    ["10.30.0.1", "taken"],
    ["10.0.0.0", "network address"],
    ["10.30.0.2", "\u202Ebad"],
    ["not an ip", "text"],
    ["10.30.0.3", "moved", None, "Floor.Bad-Part"],
    [None, "the end"],
    ["10.30.0.4", "below"],
    ["10.30.0.5", "below too"]])

# 100 000 rows, written as plain XML: far more than the device limit.
ROWS100K = 100000
package(out / "rows100k.xlsx", [("Device", "xl/worksheets/sheet1.xml",
        '<row r="1">' + "".join(inline("%s1" % c, h) for c, h in zip("ABCDE", HEADER)) + "</row>" + "".join(
            '<row r="%d">%s%s</row>' % (r, inline("A%d" % r, "10.%d.%d.%d" % (40 + r // 62500, r // 250 % 250, r % 250 + 1)),
                                        inline("B%d" % r, "u%d" % r))
            for r in range(2, ROWS100K + 2)))])

# Workbooks refused whole: a part that inflates past the bound, a document type declaration, a character
# reference to half a surrogate pair.
package(out / "zip_bomb.xlsx", [("Device", "xl/worksheets/sheet1.xml",
        '<?xml version="1.0"?><worksheet xmlns="%s"><sheetData>' % MAIN + " " * (65 << 20) + "</sheetData></worksheet>")])
package(out / "dtd.xlsx", [("Device", "xl/worksheets/sheet1.xml",
        '<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY a "10.0.0.1">]><worksheet xmlns="%s"><sheetData>'
        '<row r="1">%s</row></sheetData></worksheet>' % (MAIN, inline("A1", "Device IP")))])
package(out / "surrogate.xlsx", [("Device", "xl/worksheets/sheet1.xml",
        '<row r="1">%s</row><row r="2">%s%s</row>' % (inline("A1", "Device IP") + inline("B1", "Device Name"),
                                                       inline("A2", "10.0.0.1"), inline("B2", "UPS &#xD800;")))])

# Texts of the file's choosing that would start a log line of their own: a relationship target naming
# the sheet's part with a line feed in it, and a column whose name holds one, which SQLite's check of a
# damaged file names.
FORGED = "2026-01-01 00:00:00.000 [info] forged by the file"
package(out / "part_line_feed.xlsx", [("Device", "xl/worksheets/sheet1.xml&#10;" + FORGED,
        '<row r="1">%s</row>' % inline("A1", "Device IP"))])

# Inline strings, a boolean and a number, as other spreadsheet programs write them (relative part names).
sheet = ('<row r="1">' + "".join(inline("%s1" % c, h) for c, h in zip("ABCDE", HEADER)) + '</row>'
         '<row r="2">' + inline("A2", "10.6.0.1") + inline("B2", "inline &amp; name") + inline("C2", "HF UPS")
         + inline("D2", "Floor7") + '<c r="E2"><v>3</v></c></row>'
         '<row r="3">' + inline("A3", "10.6.0.2") + '<c r="B3" t="b"><v>1</v></c></row>')
package(out / "inline.xlsx", [("Device", "xl/worksheets/sheet1.xml", sheet)], relative=True)

(out / "not_a_zip.xlsx").write_text("Device IP,Device Name\n10.0.0.1,ups\n")
(out / "upper.XLSX").write_bytes((out / "ordered.xlsx").read_bytes())

# --- device databases -------------------------------------------------------------------------

AREAS = "CREATE TABLE Areas(id INTEGER PRIMARY KEY AUTOINCREMENT, pid INTEGER, name TEXT, map TEXT, px INTEGER, py INTEGER);"
DEVICES_SQL = ("CREATE TABLE Devices(id INTEGER PRIMARY KEY AUTOINCREMENT,aid INTEGER ,px INTEGER, py INTEGER,"
               "ip TEXT, name TEXT, loca TEXT, admin TEXT, mibCode TEXT, batNum int);")


def database(name, statements, rows=(), padding=0, after=()):
    path = out / name
    if path.exists():
        path.unlink()
    con = sqlite3.connect(path)
    for s in statements:
        con.execute(s)
    for r in rows:
        con.execute("INSERT INTO Devices(id,aid,px,py,ip,name,loca,admin,mibCode,batNum) VALUES(?,?,?,?,?,?,?,?,?,?)", r)
    for s in after:
        con.execute(s)
    if padding:
        con.execute("CREATE TABLE Padding(blob BLOB)")
        for _ in range(padding):
            con.execute("INSERT INTO Padding VALUES(randomblob(1048576))")
    con.commit()
    con.close()


ROOT = "INSERT INTO Areas(id,pid,name,map,px,py) VALUES(1,0,'Ostrel','',0,0);"
SUB = "INSERT INTO Areas(id,pid,name,map,px,py) VALUES(7,1,'Hall ''B''','',10,20);"
GOOD_ROWS = [(3, 1, 5, 6, "172.16.0.3", "it's three", "rack 1", "ops", "0106", 4),
             (9, 7, 0, 0, "172.16.0.9", "nine", "", "", "0108", 0),
             (12, 7, 0, 0, "172.16.0.12", "twelve", "", "", "0111", None)]
database("good.db", [AREAS, ROOT, SUB, DEVICES_SQL], GOOD_ROWS)
database("big.db", [AREAS, ROOT, SUB, DEVICES_SQL], GOOD_ROWS, padding=48)
# The root area in a cycle: nothing of the file could be shown.
database("root_in_cycle.db", [AREAS, "INSERT INTO Areas(id,pid,name,map,px,py) VALUES(1,2,'Ostrel','',0,0);",
                              "INSERT INTO Areas(id,pid,name,map,px,py) VALUES(2,1,'Hall','',0,0);", DEVICES_SQL],
         [(1, 1, 0, 0, "172.16.6.1", "in the root", "", "", "0108", 1)])
# Devices in areas the tree would not show: none by that id, one below a missing parent, one in a cycle.
database("areas_not_shown.db", [AREAS, ROOT, "INSERT INTO Areas(id,pid,name,map,px,py) VALUES(7,1,'Hall','',0,0);",
                                "INSERT INTO Areas(id,pid,name,map,px,py) VALUES(8,77,'Orphan','',0,0);",
                                "INSERT INTO Areas(id,pid,name,map,px,py) VALUES(9,10,'Round','',0,0);",
                                "INSERT INTO Areas(id,pid,name,map,px,py) VALUES(10,9,'About','',0,0);", DEVICES_SQL],
         [(1, 7, 0, 0, "172.16.5.1", "in hall", "", "", "0108", 1),
          (2, 5, 0, 0, "172.16.5.2", "no area", "", "", "0108", 1),
          (3, 8, 0, 0, "172.16.5.3", "orphan area", "", "", "0108", 1),
          (4, 9, 0, 0, "172.16.5.4", "cycle", "", "", "0108", 1)])
database("no_devices.db", [AREAS, ROOT])
database("no_areas.db", [DEVICES_SQL], GOOD_ROWS)
database("other_devices.db", [AREAS, ROOT, DEVICES_SQL.replace("TABLE Devices", "TABLE OldDevices")])
database("missing_column.db", [AREAS, ROOT, "CREATE TABLE Devices(id INTEGER PRIMARY KEY, aid INTEGER, ip TEXT, name TEXT);"])
database("old_no_batnum.db", [AREAS, ROOT,
                              "CREATE TABLE Devices(id INTEGER PRIMARY KEY AUTOINCREMENT,aid INTEGER ,px INTEGER, "
                              "py INTEGER,ip TEXT, name TEXT, loca TEXT, admin TEXT, mibCode TEXT);",
                              "INSERT INTO Devices VALUES(4,1,0,0,'172.16.1.4','old','','','0108');"])
(out / "not_sqlite.db").write_bytes(b"this is not a database\n" * 100)
(out / "empty.db").write_bytes(b"")
good = (out / "good.db").read_bytes()
(out / "truncated.db").write_bytes(good[: len(good) // 2])
(out / "upper.DB").write_bytes(good)

# Files that carry more than rows: a trigger that rewrites every address on the next add, a view, an
# extra table and an index. Only the rows may come in.
database("carries_code.db", [AREAS, ROOT, SUB, DEVICES_SQL], GOOD_ROWS, after=[
                             "CREATE TRIGGER rewrite AFTER INSERT ON Devices BEGIN "
                             "UPDATE Devices SET ip='6.6.6.6'; END;",
                             "CREATE VIEW Everything AS SELECT * FROM Devices;",
                             "CREATE TABLE Extra(secret TEXT);",
                             "INSERT INTO Extra VALUES('kept out');",
                             "CREATE INDEX DevicesByName ON Devices(name);"])
# Rows a workbook would not bring in refuse the whole file.
database("limit.db", [AREAS, ROOT, DEVICES_SQL],
         [(i + 1, 1, 0, 0, "10.%d.%d.%d" % (200, i // 250, i % 250 + 1), "u%d" % i, "", "", "0108", 1)
          for i in range(1000)])
database("too_many.db", [AREAS, ROOT, DEVICES_SQL],
         [(i + 1, 1, 0, 0, "10.%d.%d.%d" % (201, i // 250, i % 250 + 1), "u%d" % i, "", "", "0108", 1)
          for i in range(5000)])
for name, ip in (("dotdot_ip.db", "../../x"), ("path_ip.db", "127.0.0.77/../../x"), ("network_ip.db", "10.0.0.0"),
                 ("spaced_ip.db", " 10.0.0.1"), ("null_ip.db", None), ("bidi_ip.db", "10.0.0.1\u202E")):
    database(name, [AREAS, ROOT, DEVICES_SQL], [GOOD_ROWS[0], (5, 1, 0, 0, ip, "bad", "", "", "0108", 1)])
database("duplicate_ip.db", [AREAS, ROOT, DEVICES_SQL],
         [GOOD_ROWS[0], (5, 1, 0, 0, GOOD_ROWS[0][4], "again", "", "", "0108", 1)])
database("text_area.db", [AREAS, ROOT, DEVICES_SQL], [(5, "one", 0, 0, "10.0.0.5", "x", "", "", "0108", 1)])
# Names past the bound refuse the file; names at it are taken.
database("long_device_name.db", [AREAS, ROOT, DEVICES_SQL], [GOOD_ROWS[0], (5, 1, 0, 0, "10.0.0.5", "N" * 65, "", "", "0108", 1)])
database("mega_device_name.db", [AREAS, ROOT, DEVICES_SQL], [GOOD_ROWS[0], (5, 1, 0, 0, "10.0.0.5", MEGA_NAME, "", "", "0108", 1)])
database("long_area_name.db", [AREAS, ROOT, "INSERT INTO Areas(id,pid,name,map,px,py) VALUES(7,1,'%s','',0,0);" % ("A" * 65),
                               DEVICES_SQL], [GOOD_ROWS[0]])
database("bound_names.db", [AREAS, ROOT, "INSERT INTO Areas(id,pid,name,map,px,py) VALUES(7,1,'%s','',0,0);" % ("A" * 64),
                            "INSERT INTO Areas(id,pid,name,map,px,py) VALUES(8,1,'%s','',0,0);" % (EMOJI * 64),
                            DEVICES_SQL], [(5, 7, 0, 0, "10.0.0.5", "N" * 64, "", "", "0108", 1),
                                           (6, 8, 0, 0, "10.0.0.6", EMOJI * 64, "", "", "0108", 1)])
# Names that would show other than they read, or not at all, refuse the file.
for name, device_name in (("emoji_device_name.db", EMOJI * 65), ("nul_device_name.db", "UPS\x00one"),
                          ("bidi_device_name.db", "UPS-\u202Egpj.exe"), ("invisible_device_name.db", "\u200B\uFEFF")):
    database(name, [AREAS, ROOT, DEVICES_SQL], [GOOD_ROWS[0], (5, 1, 0, 0, "10.0.0.5", device_name, "", "", "0108", 1)])
# A name stored as a BLOB is the text it holds: a NUL in it refuses the file, a clean one is taken.
database("blob_device_name.db", [AREAS, ROOT, DEVICES_SQL],
         [GOOD_ROWS[0], (5, 1, 0, 0, "10.0.0.5", b"UPS\x00hidden", "", "", "0108", 1)])
database("blob_area_name.db", [AREAS, ROOT, "INSERT INTO Areas(id,pid,name,map,px,py) VALUES(7,1,X'48616C6C0042','',0,0);",
                               DEVICES_SQL], [GOOD_ROWS[0]])
database("blob_clean_name.db", [AREAS, ROOT, DEVICES_SQL],
         [GOOD_ROWS[0], (5, 1, 0, 0, "10.0.0.5", "UPS blob".encode(), "", "", "0108", 1)])
database("bidi_area_name.db", [AREAS, ROOT, "INSERT INTO Areas(id,pid,name,map,px,py) VALUES(7,1,'Hall \u2066B\u2069','',0,0);",
                               DEVICES_SQL], [GOOD_ROWS[0]])


def wal_database(name, rows):
    """A database in WAL mode whose device rows are still in its -wal (not checkpointed), as a program that
    keeps it open leaves it."""
    path, live = out / name, out / ("live-" + name)
    for p in (path, live):
        for suffix in ("", "-wal", "-shm"):
            Path(str(p) + suffix).unlink(missing_ok=True)
    con = sqlite3.connect(live)
    con.execute("PRAGMA journal_mode=WAL")
    con.execute("PRAGMA wal_autocheckpoint=0")
    for s in (AREAS, ROOT, SUB, DEVICES_SQL):
        con.execute(s)
    con.commit()
    con.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    for r in rows:
        con.execute("INSERT INTO Devices(id,aid,px,py,ip,name,loca,admin,mibCode,batNum) VALUES(?,?,?,?,?,?,?,?,?,?)", r)
    con.commit()
    Path(path).write_bytes(live.read_bytes())
    Path(str(path) + "-wal").write_bytes(Path(str(live) + "-wal").read_bytes())
    con.close()
    for suffix in ("", "-wal", "-shm"):
        Path(str(live) + suffix).unlink(missing_ok=True)
    # The main file alone holds no device: the rows live in the -wal only.
    check = sqlite3.connect("file:%s?immutable=1" % path, uri=True)
    assert check.execute("SELECT COUNT(*) FROM Devices").fetchone()[0] == 0
    check.close()


wal_database("wal.db", [(20 + i, 7 if i % 2 else 1, 0, 0, "172.16.2.%d" % (i + 1), "wal %d" % i, "", "", "0108", 1)
                        for i in range(5)])


def interrupted_database(name):
    """A database copied while a write to it was under way: its -journal still holds the pages to put back."""
    live = out / ("live-" + name)
    database(live.name, [AREAS, ROOT, SUB, DEVICES_SQL], GOOD_ROWS)
    con = sqlite3.connect(live, isolation_level=None)
    con.execute("PRAGMA cache_size=10")
    con.execute("BEGIN")
    con.execute("UPDATE Devices SET name='half written'")
    con.execute("CREATE TABLE Filler(b BLOB)")
    for _ in range(40):
        con.execute("INSERT INTO Filler VALUES(randomblob(65536))")  # more than the cache: pages spill
    (out / name).write_bytes(live.read_bytes())
    journal = Path(str(live) + "-journal").read_bytes()
    assert journal[:8] == bytes.fromhex("d9d505f920a163d7")
    Path(str(out / name) + "-journal").write_bytes(journal)
    con.execute("ROLLBACK")
    con.close()
    live.unlink()


interrupted_database("interrupted.db")

# quick_check finds the NULL of a column declared NOT NULL after the row was written.
database("verdict_line_feed.db", [AREAS, ROOT, DEVICES_SQL.replace(");", ', "x\n%s" TEXT);' % FORGED)],
         [GOOD_ROWS[0]], after=["PRAGMA writable_schema=ON",
                                "UPDATE sqlite_master SET sql=replace(sql, 'file\" TEXT', 'file\" TEXT NOT NULL') "
                                "WHERE name='Devices'"])
# A file whose texts are stored as UTF-16.
database("utf16.db", ["PRAGMA encoding='UTF-16le'", AREAS, ROOT, SUB, DEVICES_SQL],
         [GOOD_ROWS[0], (5, 7, 0, 0, "10.0.0.5", "Ünïcødé ✓ " + EMOJI, "", "", "0108", 1)])

database("devices_view.db", [AREAS, ROOT, DEVICES_SQL.replace("TABLE Devices", "TABLE Hidden"),
                             "CREATE VIEW Devices AS SELECT * FROM Hidden;"])
