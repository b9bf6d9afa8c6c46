"""Writes the workbooks the reader tests open, made without the code under test.

Usage: make_workbooks.py <folder>
openpyxl makes the ordinary workbooks; the zipfile module makes the ones openpyxl cannot
(inline strings, rich text, parts in unusual places) and the damaged ones.
"""
import sys
import zipfile
from pathlib import Path

import openpyxl

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "support"))
from workbooks import (DEVICE_HEADER, MAIN, chartsheet_workbook, package as write_package,  # noqa: E402
                       streamed_workbook)

out = Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)

LONG_TEXT = "".join(chr(ord("a") + i % 26) for i in range(100000))

# --- openpyxl workbooks -----------------------------------------------------------------------

wb = openpyxl.Workbook()
first = wb.active
first.title = "First"
first["A1"] = "not this one"
dev = wb.create_sheet("Device")
dev.append(DEVICE_HEADER)
dev.append(["192.168.1.7", "UPS one", "UPS-MIB", "Root.Floor1", 2])
dev.append([" 10.1.2.3 ", 12345, None, "Root", 2.5])
dev["A5"] = "10.0.0.9"          # row 4 left out
dev["C5"] = True
dev["D5"] = False
dev["E5"] = -7
dev["B6"] = "Ünïcødé ✓ 😀"
dev["C6"] = 1e300
dev["D6"] = "  spaced  "
dev["E6"] = 0.1
dev["F7"] = LONG_TEXT
dev["A8"] = "=1+2"              # a formula without a cached value
wb.create_sheet("Empty")
wb.save(out / "mixed.xlsx")

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Device"
ws["A1"] = "first"
ws["XFD1048576"] = "corner"
wb.save(out / "corner.xlsx")

chartsheet_workbook(out / "chartsheet.xlsx")

streamed_workbook(out / "rows10k.xlsx", (["10.%d.%d.%d" % (i // 65536, i // 256 % 256, i % 256), "ups-%d" % i,
                                          "UPS-MIB", "Root.Floor%d" % (i % 10), i % 7] for i in range(10000)),
                  header=DEVICE_HEADER)

# --- hand-made packages -----------------------------------------------------------------------


def package(name, sheets, **options):
    write_package(out / name, sheets, **options)


SHARED = ('<si><t>plain</t></si>'
          '<si><r><rPr><b/></rPr><t xml:space="preserve">Rich </t></r><r><t>text</t></r>'
          '<rPh sb="0" eb="1"><t>PHONETIC</t></rPh><phoneticPr fontId="1"/></si>'
          '<si><t>cr_x000D_lf_x005F_x0041_</t></si>'
          '<si><t>%s</t></si>' % LONG_TEXT)

package("handmade.xlsx", [
    ("Other", "book/sheets/other.xml", '<row r="1"><c r="A1" t="s"><v>0</v></c></row>'),
    ("Device", "book/sheets/data.xml",
     '<row r="3"><c r="C3" t="inlineStr"><is><t>inline C3</t></is></c><c r="A3"><v>42</v></c></row>'
     '<row r="1"><c r="B1" t="s"><v>1</v></c><c r="A1" t="inlineStr"><is><r><t>in</t></r><r><t>line</t></r></is></c></row>'
     '<row><c t="s"><v>2</v></c><c/><c t="str"><f>A1</f><v>formula text</v></c><c t="e"><v>#N/A</v></c></row>'
     '<row r="5"><c r="B5" t="b"><v>1</v></c><c r="C5" t="s"><v>3</v></c><c r="D5" t="inlineStr">'
     '<is><t>%s</t></is></c><c r="E5"/><c r="F5"><v>-1.25E-3</v></c></row>' % LONG_TEXT),
], shared=SHARED, workbook_part="book/main.xml")

# Each of these refuses the sheet "Device" while the package itself opens.
BAD_SHEETS = {
    "ref_A0": '<row r="1"><c r="A0"><v>1</v></c></row>',
    "ref_1A": '<row r="1"><c r="1A"><v>1</v></c></row>',
    "ref_XFE1": '<row r="1"><c r="XFE1"><v>1</v></c></row>',
    "ref_A1048577": '<row r="1"><c r="A1048577"><v>1</v></c></row>',
    "ref_AAAA1": '<row r="1"><c r="AAAA1"><v>1</v></c></row>',
    "ref_lower": '<row r="1"><c r="a1"><v>1</v></c></row>',
    "ref_empty": '<row r="1"><c r=""><v>1</v></c></row>',
    "ref_huge_digits": '<row r="1"><c r="A99999999999999999999"><v>1</v></c></row>',
    "row_zero": '<row r="0"><c><v>1</v></c></row>',
    "row_too_far": '<row r="1048577"><c><v>1</v></c></row>',
    "column_past_end": '<row r="1"><c r="XFD1"><v>1</v></c><c><v>2</v></c></row>',
    "shared_index_past_end": '<row r="1"><c r="A1" t="s"><v>4</v></c></row>',
    "shared_index_negative": '<row r="1"><c r="A1" t="s"><v>-1</v></c></row>',
    "number_not_number": '<row r="1"><c r="A1"><v>12abc</v></c></row>',
    "bool_not_bool": '<row r="1"><c r="A1" t="b"><v>2</v></c></row>',
    "unknown_type": '<row r="1"><c r="A1" t="q"><v>1</v></c></row>',
    "malformed_xml": '<row r="1"><c r="A1"><v>1</v></c></row><row',
    "unclosed_cell": '<row r="1"><c r="A1"><v>1</v></row>',
    "entity_undeclared": '<row r="1"><c r="A1" t="inlineStr"><is><t>&boom;</t></is></c></row>',
    "dtd": ('<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY a "aaaaaaaaaa">'
            '<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]>'
            '<worksheet xmlns="%s"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&c;</t></is></c></row>'
            '</sheetData></worksheet>' % MAIN),
    "wrong_root": '<?xml version="1.0"?><chartsheet xmlns="%s"/>' % MAIN,
}
# Larger than any part the reader takes (64 MiB), though it compresses to little.
BAD_SHEETS["oversized"] = '<row r="1"><c r="A1"><v>1</v></c></row>' + " " * (65 << 20)
for key, body in BAD_SHEETS.items():
    package("bad_%s.xlsx" % key, [("Device", "xl/worksheets/sheet1.xml", body)], shared=SHARED)

GOOD_ROW = '<row r="1"><c r="A1" t="inlineStr"><is><t>Device IP</t></is></c></row>'
package("bad_sheet_part_missing.xlsx", [("Device", "xl/worksheets/sheet1.xml", GOOD_ROW)],
        omit=("xl/worksheets/sheet1.xml",))
package("stored.xlsx", [("Device", "xl/worksheets/sheet1.xml", GOOD_ROW)], stored=True)
# Stored uncompressed so one changed byte of the sheet leaves a CRC mismatch behind.
package("bad_crc.xlsx", [("Device", "xl/worksheets/sheet1.xml", GOOD_ROW)], stored=True)
data = bytearray((out / "bad_crc.xlsx").read_bytes())
pos = data.index(b"Device IP")
data[pos] = ord("d")
(out / "bad_crc.xlsx").write_bytes(bytes(data))

# Packages that do not open as a workbook at all.
package("nopkg_no_workbook_rels.xlsx", [("Device", "xl/worksheets/sheet1.xml", GOOD_ROW)],
        omit=("xl/_rels/workbook.xml.rels",))
package("nopkg_no_workbook.xlsx", [("Device", "xl/worksheets/sheet1.xml", GOOD_ROW)], omit=("xl/workbook.xml",))
package("nopkg_no_root_rels.xlsx", [("Device", "xl/worksheets/sheet1.xml", GOOD_ROW)], omit=("_rels/.rels",))
package("nopkg_bad_shared_strings.xlsx", [("Device", "xl/worksheets/sheet1.xml", GOOD_ROW)],
        shared="<si><t>open</si>")
with zipfile.ZipFile(out / "nopkg_plain_zip.xlsx", "w") as z:
    z.writestr("readme.txt", "just a zip")
(out / "nopkg_text.xlsx").write_text("Device IP,Device Name\n10.0.0.1,ups\n")
(out / "nopkg_empty.xlsx").write_bytes(b"")
whole = (out / "mixed.xlsx").read_bytes()
(out / "nopkg_truncated.xlsx").write_bytes(whole[: len(whole) // 2])
(out / "nopkg_truncated_tail.xlsx").write_bytes(whole[:-10])
