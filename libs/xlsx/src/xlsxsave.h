#pragma once

#include "xlsxcells.h"

#include <QString>
#include <QVector>

namespace QXlsx {
namespace detail {

struct SheetToSave
{
    QString name;
    const SheetCells *cells;
};

// Writes the sheets as a workbook to a temporary file beside path and moves it over path once
// complete. False, with nothing left behind, when any step fails.
bool saveWorkbook(const QString &path, const QVector<SheetToSave> &sheets);

} // namespace detail
} // namespace QXlsx
