/*
 * Opens a workbook, hands out its sheets by name and saves them again. Loading follows the
 * package's links: root relationships to the workbook part, the workbook's own relationships, the
 * shared strings, then one sheet object per entry. Cells are not parsed at that point;
 * loadWorksheet does so when sheet() or saveAs() first needs them, which is why the zip and the
 * shared strings stay in DocumentPrivate. A failed read leaves its reason in the shared error
 * field.
 */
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

// Relationship types are matched by their ending because the URIs of transitional and strict
// workbooks begin differently.
bool endsWith(const QString &type, const char *suffix)
{
    return type.endsWith(QLatin1String(suffix));
}

} // namespace

// Holds the state behind Document and does the reading. The sheets list gives the order of the
// workbook and of saving, while the objects in it belong to q as QObject children.
class DocumentPrivate
{
public:
    explicit DocumentPrivate(Document *q) : q(q) {}

    bool load(const QString &path);
    bool loadWorksheet(AbstractSheet *sheet);
    // Reads a part whole; false with `error` set when it cannot be read.
    bool readPart(const QString &name, QByteArray *data);
    // False with `error` naming the part and why.
    bool refused(const QString &part, const detail::Fault &why);

    Document *q;
    QVector<AbstractSheet *> sheets; // owned through QObject parenthood
    // Stays false for a document created without a file.
    bool loaded = false;
    std::unique_ptr<detail::ZipReader> zip; // kept open while sheets wait to be parsed
    QVector<QString> sharedStrings;
    detail::Fault error;
};

bool DocumentPrivate::readPart(const QString &name, QByteArray *data)
{
    if (zip->read(name, MaxPartBytes, data) == detail::ZipReader::Status::Ok)
        return true;
    error = zip->lastError();
    return false;
}

bool DocumentPrivate::refused(const QString &part, const detail::Fault &why)
{
    error = detail::Fault::of(QT_TRANSLATE_NOOP("QXlsx", "%1, %2"), detail::Fault::as(part), why);
    return false;
}

// Reads what is needed to list the sheets and stops at the first failure with error set. Sheets
// created before a failure stay in the list; the Document constructor deletes them.
bool DocumentPrivate::load(const QString &path)
{
    using detail::ZipReader;
    zip.reset(new ZipReader(path));
    if (!zip->isOpen()) {
        error = detail::Fault::of(QT_TRANSLATE_NOOP("QXlsx", "not a zip file"));
        return false;
    }

    QByteArray data;
    QVector<detail::Relationship> rels;
    detail::Fault why;
    const QString packageRels = QStringLiteral("_rels/.rels");
    if (!readPart(packageRels, &data))
        return false;
    if (!detail::parseRelationships(data, QString(), &rels, &why))
        return refused(packageRels, why);
    QString workbookPart;
    for (const detail::Relationship &rel : qAsConst(rels)) {
        if (!rel.external && endsWith(rel.type, "/officeDocument")) {
            workbookPart = rel.target;
            break;
        }
    }
    QVector<detail::SheetEntry> entries;
    if (workbookPart.isEmpty())
        return refused(packageRels, detail::Fault::of(QT_TRANSLATE_NOOP("QXlsx", "no workbook named")));
    if (!readPart(workbookPart, &data))
        return false;
    if (!detail::parseWorkbook(data, &entries, &why))
        return refused(workbookPart, why);
    const QString workbookRels = detail::relationshipsPartFor(workbookPart);
    if (!readPart(workbookRels, &data))
        return false;
    // Replaces the package's relationships in rels, as the parser clears its output first. From
    // here on the ids are those of the workbook part.
    if (!detail::parseRelationships(data, workbookPart, &rels, &why))
        return refused(workbookRels, why);

    // A workbook without this relationship is accepted and leaves the list empty; a cell that
    // refers to a shared string is then refused when its sheet is parsed.
    for (const detail::Relationship &rel : qAsConst(rels)) {
        if (!rel.external && endsWith(rel.type, "/sharedStrings")) {
            if (!readPart(rel.target, &data))
                return false;
            if (!detail::parseSharedStrings(data, &sharedStrings, &why))
                return refused(rel.target, why);
            break;
        }
    }

    for (const detail::SheetEntry &entry : qAsConst(entries)) {
        // The workbook part gives just a name and an id; the matching relationship supplies the
        // part name and, by its type, the kind of sheet.
        auto rel = std::find_if(rels.cbegin(), rels.cend(),
                                [&](const detail::Relationship &r) { return r.id == entry.relId; });
        if (rel == rels.cend() || rel->external || entry.name.isEmpty())
            return refused(workbookPart,
                           detail::Fault::of(QT_TRANSLATE_NOOP("QXlsx", "a sheet without a name or part")));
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
            return refused(workbookPart, detail::Fault::of(QT_TRANSLATE_NOOP("QXlsx", "a sheet of an unknown kind")));
        sheet->d->partName = rel->target;
        // Set for all kinds, but loadWorksheet acts on worksheets alone, so the others remain
        // Pending.
        sheet->d->load = detail::SheetData::Load::Pending;
        sheets.append(sheet);
    }
    return true;
}

// Parses a pending worksheet once and remembers the result in its load state. A Broken sheet is
// not tried again, and one made by addSheet starts out Ready.
bool DocumentPrivate::loadWorksheet(AbstractSheet *sheet)
{
    detail::SheetData &s = *sheet->d;
    if (s.load == detail::SheetData::Load::Pending && s.type == AbstractSheet::ST_WorkSheet) {
        QByteArray data;
        detail::Fault why;
        // Each way to fail past the zip test sets error: readPart does so itself, and refused
        // records why the parser gave up and returns false, which makes ok false.
        const bool ok = zip && readPart(s.partName, &data)
            && (detail::parseWorksheet(data, sharedStrings, &s.cells, &why) || refused(s.partName, why));
        s.load = ok ? detail::SheetData::Load::Ready : detail::SheetData::Load::Broken;
        // Drops the cells read before the failure, so a broken sheet holds no partial contents.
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
        // Removes the sheets created before the failure, so a document that did not load lists
        // none. The error is kept for errorString().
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

// Filled by a failed load, and later by sheet() or saveAs() when a worksheet's part turns out
// unreadable.
QString Document::errorString() const
{
    return d->error.logged;
}

QString Document::shownErrorString() const
{
    return d->error.shown;
}

bool Document::addSheet(const QString &name)
{
    if (!detail::isValidSheetName(name))
        return false;
    for (const AbstractSheet *sheet : qAsConst(d->sheets)) {
        // Sheet names have to differ by more than case: with "Data" present, "data" is refused,
        // whatever the kind of the existing sheet.
        if (sheet->sheetName().compare(name, Qt::CaseInsensitive) == 0)
            return false;
    }
    d->sheets.append(new Worksheet(name, this));
    return true;
}

AbstractSheet *Document::sheet(const QString &sheetName) const
{
    for (AbstractSheet *sheet : qAsConst(d->sheets)) {
        // Exact match, unlike the check in addSheet: asking for "data" does not find "Data".
        if (sheet->sheetName() == sheetName) {
            // A worksheet whose part cannot be read is not handed out; other kinds carry no cells.
            if (sheet->sheetType() == AbstractSheet::ST_WorkSheet && !d->loadWorksheet(sheet))
                return nullptr;
            return sheet;
        }
    }
    return nullptr;
}

// Parses all sheets still pending before saveWorkbook starts, so an unreadable part ends the save
// before the target is touched.
bool Document::saveAs(const QString &xlsxName) const
{
    QVector<detail::SheetToSave> toSave;
    for (AbstractSheet *sheet : qAsConst(d->sheets)) {
        // Only worksheets can be written; saving without a sheet read from the file would lose it.
        if (sheet->sheetType() != AbstractSheet::ST_WorkSheet || !d->loadWorksheet(sheet))
            return false;
        // Passes a pointer to the cells, not a copy; the sheets outlive toSave, which is gone when
        // this call returns.
        toSave.append({sheet->sheetName(), &sheet->d->cells});
    }
    return detail::saveWorkbook(xlsxName, toSave);
}

} // namespace QXlsx
