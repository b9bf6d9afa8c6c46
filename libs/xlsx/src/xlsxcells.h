#pragma once

#include "xlsxabstractsheet.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringView>
#include <QVariant>

namespace QXlsx {
namespace detail {

constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;
constexpr int MaxTextLength = 32767; // characters a cell holds, counted as stored (escapes included)

inline bool isValidCell(int row, int column)
{
    return row >= 1 && row <= MaxRows && column >= 1 && column <= MaxColumns;
}

// Row and column packed into one key: 20 bits of row above 14 bits of column.
inline quint64 cellKey(int row, int column)
{
    return (quint64(row) << 14) | quint64(column - 1);
}
inline int keyRow(quint64 key) { return int(key >> 14); }
inline int keyColumn(quint64 key) { return int(key & 0x3FFF) + 1; }

// The contents of one worksheet: values are QString, double or bool, never empty.
struct SheetCells
{
    QHash<quint64, QVariant> values;
    QMap<int, double> widths; // column -> width in characters
};

struct SheetData
{
    enum class Load { Ready, Pending, Broken };

    QString name;
    AbstractSheet::SheetType type = AbstractSheet::ST_WorkSheet;
    SheetCells cells;
    QString partName; // part inside the package, for a sheet read from a file
    Load load = Load::Ready;
};

// Parses an A1-style reference ("B7", "XFD1048576"); false for anything else or outside the sheet.
bool parseCellReference(QStringView ref, int *row, int *column);

// Parses a row number attribute (1..1048576).
bool parseRowNumber(QStringView text, int *row);

// Text in a workbook escapes characters XML cannot carry as "_xHHHH_" (and a literal "_xHHHH_" as
// "_x005F_xHHHH_"). These turn cell text into stored text and back.
QString escapeCellText(const QString &text);
QString unescapeCellText(const QString &text);

bool isValidSheetName(const QString &name);

} // namespace detail
} // namespace QXlsx
