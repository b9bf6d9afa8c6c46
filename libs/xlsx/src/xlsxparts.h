#pragma once

#include "xlsxcells.h"
#include "xlsxfault.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// Parsers of the package parts a workbook reader needs. Each refuses (returns false) malformed XML, a
// document type declaration, an unexpected root element or a value it cannot place.
namespace QXlsx {
namespace detail {

struct Relationship
{
    QString id;
    QString type;
    QString target; // part name for internal targets
    bool external = false;
};

struct SheetEntry
{
    QString name;
    QString relId;
};

// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"; the package's own relationships for "".
QString relationshipsPartFor(const QString &partName);

// Each parser puts why it refused the part into *why ("line 3: ...").
// Relationships of the part sourcePart, targets resolved to part names.
bool parseRelationships(const QByteArray &xml, const QString &sourcePart, QVector<Relationship> *out, Fault *why);
bool parseWorkbook(const QByteArray &xml, QVector<SheetEntry> *out, Fault *why);
bool parseSharedStrings(const QByteArray &xml, QVector<QString> *out, Fault *why);
bool parseWorksheet(const QByteArray &xml, const QVector<QString> &sharedStrings, SheetCells *cells, Fault *why);

} // namespace detail
} // namespace QXlsx
