#pragma once

#include "xlsxabstractsheet.h"
#include "xlsxformat.h"

#include <QVariant>

namespace QXlsx {

// A worksheet: cells addressed by 1-based row (1..1048576) and column (1..16384).
class Worksheet : public AbstractSheet
{
    Q_OBJECT
public:
    ~Worksheet() override;

    // The cell's value: QString for text, double for numbers, bool for booleans; an invalid QVariant
    // for an empty cell or a position outside the sheet.
    QVariant read(int row, int column) const;
    // The last row holding a value; 0 for an empty sheet.
    int lastRow() const;

    // Stores text (QString), a number (any numeric type, kept as double) or a boolean. An invalid
    // QVariant or empty text clears the cell. Text is always text, also when it starts with "=".
    // Refused (false, cell unchanged): a position outside the sheet, text longer than a cell holds,
    // a number that is not finite, or a value of any other type.
    bool write(int row, int column, const QVariant &value, const Format &format = Format());

    // Width of columns colFirst..colLast in characters (0..255), as a spreadsheet shows it.
    bool setColumnWidth(int colFirst, int colLast, double width);

private:
    friend class Document;
    friend class DocumentPrivate;
    Worksheet(const QString &name, Document *parent);
};

} // namespace QXlsx
