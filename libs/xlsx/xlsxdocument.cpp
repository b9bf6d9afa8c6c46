#include "xlsxdocument.h"

#include "xlsxcells.h"
#include "xlsxparts.h"
#include "xlsxsave.h"
#include "xlsxzipreader.h"

#include <QVector>

#include <algorithm>
#include <memory>

namespace QXlsx {

namespace {

// A device list of 10 000 rows takes about 3 MB; this only bounds what a hostile file costs.
constexpr qint64 MaxPartBytes = 64 * 1024 * 1024;

bool endsWith(const QString &type, const char *suffix)
{
    return type.endsWith(QLatin1String(suffix));
}

} // namespace

class DocumentPrivate
{
public:
    explicit DocumentPrivate(Document *q) : q(q) {}

    bool load(const QString &path);
    bool loadWorksheet(AbstractSheet *sheet);

    Document *q;
    QVector<AbstractSheet *> sheets; // owned through QObject parenthood
    bool loaded = false;
    std::unique_ptr<detail::ZipReader> zip; // kept open while sheets wait to be parsed
    QVector<QString> sharedStrings;
};

bool DocumentPrivate::load(const QString &path)
{
    using detail::ZipReader;
    zip.reset(new ZipReader(path));
    if (!zip->isOpen())
        return false;

    QByteArray data;
    QVector<detail::Relationship> rels;
    if (zip->read(QStringLiteral("_rels/.rels"), MaxPartBytes, &data) != ZipReader::Status::Ok
        || !detail::parseRelationships(data, QString(), &rels))
        return false;
    QString workbookPart;
    for (const detail::Relationship &rel : qAsConst(rels)) {
        if (!rel.external && endsWith(rel.type, "/officeDocument")) {
            workbookPart = rel.target;
            break;
        }
    }
    QVector<detail::SheetEntry> entries;
    if (workbookPart.isEmpty() || zip->read(workbookPart, MaxPartBytes, &data) != ZipReader::Status::Ok
        || !detail::parseWorkbook(data, &entries))
        return false;
    if (zip->read(detail::relationshipsPartFor(workbookPart), MaxPartBytes, &data) != ZipReader::Status::Ok
        || !detail::parseRelationships(data, workbookPart, &rels))
        return false;

    for (const detail::Relationship &rel : qAsConst(rels)) {
        if (!rel.external && endsWith(rel.type, "/sharedStrings")) {
            if (zip->read(rel.target, MaxPartBytes, &data) != ZipReader::Status::Ok
                || !detail::parseSharedStrings(data, &sharedStrings))
                return false;
            break;
        }
    }

    for (const detail::SheetEntry &entry : qAsConst(entries)) {
        auto rel = std::find_if(rels.cbegin(), rels.cend(),
                                [&](const detail::Relationship &r) { return r.id == entry.relId; });
        if (rel == rels.cend() || rel->external || entry.name.isEmpty())
            return false;
        AbstractSheet *sheet;
        if (endsWith(rel->type, "/worksheet"))
            sheet = new Worksheet(entry.name, q);
        else if (endsWith(rel->type, "/chartsheet"))
            sheet = new AbstractSheet(entry.name, AbstractSheet::ST_ChartSheet, q);
        else if (endsWith(rel->type, "/dialogsheet"))
            sheet = new AbstractSheet(entry.name, AbstractSheet::ST_DialogSheet, q);
        else if (endsWith(rel->type, "/xlMacrosheet"))
            sheet = new AbstractSheet(entry.name, AbstractSheet::ST_MacroSheet, q);
        else
            return false;
        sheet->d->partName = rel->target;
        sheet->d->load = detail::SheetData::Load::Pending;
        sheets.append(sheet);
    }
    return true;
}

bool DocumentPrivate::loadWorksheet(AbstractSheet *sheet)
{
    detail::SheetData &s = *sheet->d;
    if (s.load == detail::SheetData::Load::Pending && s.type == AbstractSheet::ST_WorkSheet) {
        QByteArray data;
        const bool ok = zip && zip->read(s.partName, MaxPartBytes, &data) == detail::ZipReader::Status::Ok
                        && detail::parseWorksheet(data, sharedStrings, &s.cells);
        s.load = ok ? detail::SheetData::Load::Ready : detail::SheetData::Load::Broken;
        if (!ok)
            s.cells = detail::SheetCells();
    }
    return s.load == detail::SheetData::Load::Ready;
}

Document::Document(QObject *parent) : QObject(parent), d(new DocumentPrivate(this)) {}

Document::Document(const QString &xlsxName, QObject *parent) : Document(parent)
{
    d->loaded = d->load(xlsxName);
    if (!d->loaded) {
        qDeleteAll(d->sheets);
        d->sheets.clear();
        d->sharedStrings.clear();
        d->zip.reset();
    }
}

Document::~Document()
{
    // The sheets go with their QObject parent; drop the list first so nothing points at them.
    d->sheets.clear();
}

bool Document::isLoadPackage() const
{
    return d->loaded;
}

bool Document::addSheet(const QString &name)
{
    if (!detail::isValidSheetName(name))
        return false;
    for (const AbstractSheet *sheet : qAsConst(d->sheets)) {
        if (sheet->sheetName().compare(name, Qt::CaseInsensitive) == 0)
            return false;
    }
    d->sheets.append(new Worksheet(name, this));
    return true;
}

AbstractSheet *Document::sheet(const QString &sheetName) const
{
    for (AbstractSheet *sheet : qAsConst(d->sheets)) {
        if (sheet->sheetName() == sheetName) {
            // A worksheet whose part cannot be read is not handed out; other kinds carry no cells.
            if (sheet->sheetType() == AbstractSheet::ST_WorkSheet && !d->loadWorksheet(sheet))
                return nullptr;
            return sheet;
        }
    }
    return nullptr;
}

bool Document::saveAs(const QString &xlsxName) const
{
    QVector<detail::SheetToSave> toSave;
    for (AbstractSheet *sheet : qAsConst(d->sheets)) {
        // Only worksheets can be written; saving without a sheet read from the file would lose it.
        if (sheet->sheetType() != AbstractSheet::ST_WorkSheet || !d->loadWorksheet(sheet))
            return false;
        toSave.append({sheet->sheetName(), &sheet->d->cells});
    }
    return detail::saveWorkbook(xlsxName, toSave);
}

} // namespace QXlsx
