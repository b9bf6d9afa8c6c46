"""Prints a workbook as openpyxl sees it, as JSON: sheet names, cells with their types, column widths.

Usage: dump_workbook.py <file.xlsx>
"""
import json
import sys

import openpyxl
from openpyxl.utils import get_column_letter

wb = openpyxl.load_workbook(sys.argv[1])
result = {"sheets": wb.sheetnames, "cells": {}, "widths": {}}
for ws in wb.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                cells[c.coordinate] = [type(c.value).__name__, c.value]
    result["cells"][ws.title] = cells
    widths = {}
    for dim in ws.column_dimensions.values():
        if dim.customWidth:
            for col in range(dim.min, dim.max + 1):  # one entry may stand for a range of columns
                widths[get_column_letter(col)] = dim.width
    result["widths"][ws.title] = widths
print(json.dumps(result))
