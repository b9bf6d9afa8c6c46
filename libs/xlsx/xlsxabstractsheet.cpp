/*
 * Stores a sheet's name and kind in a SheetData it owns and reads them back from there.
 */
#include "xlsxabstractsheet.h"
#include "xlsxdocument.h"

#include "xlsxcells.h"

namespace QXlsx {

AbstractSheet::AbstractSheet(const QString &name, SheetType type, Document *parent)
    : QObject(parent), d(new detail::SheetData)
{
    d->name = name;
    d->type = type;
}

// Defaulted here because unique_ptr needs the full SheetData type to delete it, and the header
// just declares it.
AbstractSheet::~AbstractSheet() = default;

QString AbstractSheet::sheetName() const
{
    return d->name;
}

AbstractSheet::SheetType AbstractSheet::sheetType() const
{
    return d->type;
}

} // namespace QXlsx
