/*
 * Writes worksheets with libxlsxwriter and puts the finished file in place of the target.
 * saveWorkbook reserves a temporary name in the target's folder, writeWorkbook fills that file
 * sheet by sheet through writeColumns and writeCells, and a rename then replaces the target. An
 * existing file at the path is therefore untouched until the new one is complete. Rows and columns
 * are 1-based in SheetCells and 0-based in the library, so they are shifted at the calls.
 */
#include "xlsxsave.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>

namespace QXlsx {
namespace detail {

namespace {

bool writeColumns(lxw_worksheet *ws, const QMap<int, double> &widths)
{
    // Neighbouring columns of one width become one range, so no two ranges overlap.
    auto it = widths.constBegin();
    while (it != widths.constEnd()) {
        const int first = it.key();
        const double width = it.value();
        int last = first;
        ++it;
        // Widths {1: 10, 2: 10, 3: 12, 5: 12} give the ranges 1-2, 3-3 and 5-5: both a gap and a
        // new width end a range.
        while (it != widths.constEnd() && it.key() == last + 1 && it.value() == width) {
            last = it.key();
            ++it;
        }
        if (worksheet_set_column(ws, lxw_col_t(first - 1), lxw_col_t(last - 1), width, nullptr) != LXW_NO_ERROR)
            return false;
    }
    return true;
}

bool writeCells(lxw_worksheet *ws, const SheetCells &cells)
{
    // Sorted, so the shared strings come out in sheet order and equal input gives equal files.
    QVector<quint64> keys;
    keys.reserve(cells.values.size());
    for (auto it = cells.values.constBegin(); it != cells.values.constEnd(); ++it)
        keys.append(it.key());
    // The row sits in the high bits of the key, so plain numeric order is row by row, then column
    // by column.
    std::sort(keys.begin(), keys.end());

    for (quint64 key : qAsConst(keys)) {
        const QVariant &value = cells.values[key];
        const lxw_row_t row = lxw_row_t(keyRow(key) - 1);
        const lxw_col_t col = lxw_col_t(keyColumn(key) - 1);
        lxw_error err;
        if (value.type() == QVariant::Bool)
            err = worksheet_write_boolean(ws, row, col, value.toBool() ? 1 : 0, nullptr);
        else if (value.type() == QVariant::Double)
            err = worksheet_write_number(ws, row, col, value.toDouble(), nullptr);
        else
            err = worksheet_write_string(ws, row, col, escapeCellText(value.toString()).toUtf8().constData(), nullptr);
        if (err != LXW_NO_ERROR)
            return false;
    }
    return true;
}

bool writeWorkbook(const QByteArray &file, const QVector<SheetToSave> &sheets)
{
    lxw_workbook *wb = workbook_new(file.constData());
    if (!wb)
        return false;
    bool ok = true;
    for (const SheetToSave &sheet : sheets) {
        lxw_worksheet *ws = workbook_add_worksheet(wb, sheet.name.toUtf8().constData());
        if (!ws || !writeColumns(ws, sheet.cells->widths) || !writeCells(ws, *sheet.cells)) {
            ok = false;
            break;
        }
    }
    // Freeing drops the workbook without writing it out, which workbook_close would do.
    if (!ok) {
        lxw_workbook_free(wb);
        return false;
    }
    // workbook_close writes the file and frees wb whether or not it succeeds, so wb must not be
    // freed again.
    return workbook_close(wb) == LXW_NO_ERROR;
}

} // namespace

bool saveWorkbook(const QString &path, const QVector<SheetToSave> &sheets)
{
    const QFileInfo target(path);
    if (target.fileName().isEmpty() || target.isDir())
        return false;
    // In the same folder as the target, since rename cannot move a file between file systems.
    QTemporaryFile tmp(target.absolutePath() + QLatin1String("/.") + target.fileName() + QLatin1String(".XXXXXX"));
    if (!tmp.open())
        return false;
    // The library opens the file by name itself; closing leaves it on disk under that name.
    tmp.close();
    const QByteArray tmpName = QFile::encodeName(tmp.fileName());
    if (!writeWorkbook(tmpName, sheets))
        return false;
    // The temporary file is private; the workbook is an ordinary document.
    tmp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                       | QFileDevice::ReadOther);
    if (std::rename(tmpName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return false;
    // Until here each early return lets the QTemporaryFile destructor delete the file. After the
    // rename that name no longer belongs to us.
    tmp.setAutoRemove(false);
    return true;
}

} // namespace detail
} // namespace QXlsx
