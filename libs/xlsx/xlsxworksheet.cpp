/*
 * Stores cell values under one packed key per row and column and holds nothing for an empty cell.
 * write() reduces every accepted value to QString, double or bool, so read() returns one of those
 * three or an invalid QVariant. Both check the position before they build a key.
 */
#include "xlsxworksheet.h"
#include "xlsxdocument.h"

#include "xlsxcells.h"

#include <cmath>

namespace QXlsx {

Worksheet::Worksheet(const QString &name, Document *parent) : AbstractSheet(name, ST_WorkSheet, parent) {}

Worksheet::~Worksheet() = default;

QVariant Worksheet::read(int row, int column) const
{
    if (!detail::isValidCell(row, column))
        return QVariant();
    return d->cells.values.value(detail::cellKey(row, column));
}

// Scans every stored value, so the cost grows with the number of filled cells. Cleared cells are
// removed from the store and do not count: with values in rows 2 and 9 the result is 9, and after
// clearing row 9 it is 2.
int Worksheet::lastRow() const
{
    int last = 0;
    for (auto it = d->cells.values.cbegin(); it != d->cells.values.cend(); ++it)
        last = qMax(last, detail::keyRow(it.key()));
    return last;
}

bool Worksheet::write(int row, int column, const QVariant &value, const Format &format)
{
    Q_UNUSED(format) // only the default format exists
    if (!detail::isValidCell(row, column))
        return false;
    const quint64 key = detail::cellKey(row, column);
    switch (value.userType()) {
    case QMetaType::UnknownType:
        d->cells.values.remove(key);
        return true;
    case QMetaType::QString:
    case QMetaType::QChar: {
        const QString text = value.toString();
        if (text.isEmpty()) {
            d->cells.values.remove(key);
            return true;
        }
        // The limit applies to the escaped form, so text that fits unescaped can still be refused.
        if (detail::escapeCellText(text).size() > detail::MaxTextLength)
            return false;
        d->cells.values.insert(key, text);
        return true;
    }
    case QMetaType::Bool:
        d->cells.values.insert(key, value.toBool());
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double: {
        // Integers beyond 2^53 lose precision here: 9007199254740993 is kept as 9007199254740992.
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return false;
        d->cells.values.insert(key, number);
        return true;
    }
    default:
        return false;
    }
}

bool Worksheet::setColumnWidth(int colFirst, int colLast, double width)
{
    // The negated range test also refuses NaN, for which both comparisons are false.
    if (colFirst < 1 || colLast > detail::MaxColumns || colFirst > colLast || !(width >= 0 && width <= 255))
        return false;
    for (int col = colFirst; col <= colLast; ++col)
        d->cells.widths.insert(col, width);
    return true;
}

} // namespace QXlsx
