"""Workbook makers shared by the scripts that write test workbooks, made without the program's own code.

openpyxl makes the ordinary workbooks; the zipfile module makes the packages openpyxl cannot (inline
strings, parts in unusual places, damaged packages).
"""
import zipfile

import openpyxl
from openpyxl.chart import BarChart, Reference

# The header row of the program's device export.
DEVICE_HEADER = ["Device IP", "Device Name", "Mib", "Full Area Name", "Battery Number"]


def sheet_workbook(path, rows, sheet="Device", header=None, first_sheet=None):
    """One sheet of rows under an optional header; `first_sheet` names an empty sheet placed before it."""
    wb = openpyxl.Workbook()
    ws = wb.active
    if first_sheet:
        ws.title = first_sheet
        ws = wb.create_sheet(sheet)
    else:
        ws.title = sheet
    if header is not None:
        ws.append(header)
    for row in rows:
        ws.append(row)
    wb.save(path)


def streamed_workbook(path, rows, sheet="Device", header=None):
    """Like sheet_workbook, written row by row (for large workbooks)."""
    wb = openpyxl.Workbook(write_only=True)
    ws = wb.create_sheet(sheet)
    if header is not None:
        ws.append(header)
    for row in rows:
        ws.append(row)
    wb.save(path)


def chartsheet_workbook(path, name="Device"):
    """A data sheet and a chart sheet called `name`: a sheet of that name that holds no cells."""
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    ws.append([1, 2, 3])
    chart = BarChart()
    chart.add_data(Reference(ws, min_col=1, max_col=3, min_row=1, max_row=1))
    wb.create_chartsheet(name).add_chart(chart)
    wb.save(path)


# --- hand-made packages -------------------------------------------------------------------------

CT_HEAD = ('<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
           '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
           '<Default Extension="xml" ContentType="application/xml"/>')
CT_SHEET = "application/vnd.openxmlformats-officedocument.spreadsheetml.%s+xml"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"


def inline_cell(ref, text):
    """A cell holding an inline string."""
    return '<c r="%s" t="inlineStr"><is><t xml:space="preserve">%s</t></is></c>' % (ref, text)


def package(path, sheets, shared=None, workbook_part="xl/workbook.xml", omit=(), stored=False, relative=False):
    """Writes a workbook package by hand.

    sheets: list of (sheet name, part name, xml body of sheetData or whole part when it starts with '<?').
    shared: body of the shared strings part, or None for none. omit: parts left out of the package.
    Relationship targets are absolute part names ("/xl/workbook.xml") and the content types come last;
    with `relative`, targets are relative to the part that holds them and the content types come first,
    as other spreadsheet programs write them.
    """
    folder = workbook_part.rsplit("/", 1)[0]

    def target(part, base=""):
        if not relative:
            return "/" + part
        return part[len(base) + 1:] if base and part.startswith(base + "/") else part

    overrides = [(workbook_part, "sheet.main")]
    files = {"[Content_Types].xml": None} if relative else {}  # filled in last, written first
    files["_rels/.rels"] = ('<?xml version="1.0"?><Relationships xmlns="%s">'
                            '<Relationship Id="rId1" Type="%s/officeDocument" Target="%s"/></Relationships>'
                            % (PKG, REL, target(workbook_part)))
    sheet_elems, rels = [], []
    for i, (sname, part, body) in enumerate(sheets, start=1):
        overrides.append((part, "worksheet"))
        sheet_elems.append('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (sname, i, i))
        rels.append('<Relationship Id="rId%d" Type="%s/worksheet" Target="%s"/>' % (i, REL, target(part, folder)))
        files[part] = body if body.startswith("<?") else (
            '<?xml version="1.0"?><worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>' % (MAIN, body))
    if shared is not None:
        rels.append('<Relationship Id="rIdS" Type="%s/sharedStrings" Target="strings/shared.xml"/>' % REL)
        overrides.append((folder + "/strings/shared.xml", "sharedStrings"))
        files[folder + "/strings/shared.xml"] = '<?xml version="1.0"?><sst xmlns="%s">%s</sst>' % (MAIN, shared)
    files[workbook_part] = ('<?xml version="1.0"?><workbook xmlns="%s" xmlns:r="%s"><sheets>%s</sheets></workbook>'
                            % (MAIN, REL, "".join(sheet_elems)))
    files[folder + "/_rels/" + workbook_part.rsplit("/", 1)[1] + ".rels"] = (
        '<?xml version="1.0"?><Relationships xmlns="%s">%s</Relationships>' % (PKG, "".join(rels)))
    declaration = '<?xml version="1.0"?>' if relative else '<?xml version="1.0" encoding="UTF-8"?>'
    files["[Content_Types].xml"] = declaration + CT_HEAD + "".join(
        '<Override PartName="/%s" ContentType="%s"/>' % (part, CT_SHEET % kind) for part, kind in overrides) + "</Types>"
    with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED) as z:
        for part, text in files.items():
            if part not in omit:
                z.writestr(part, text.encode("utf-8") if isinstance(text, str) else text)
