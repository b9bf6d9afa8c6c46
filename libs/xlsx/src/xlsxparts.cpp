/*
 * Pulls relationships, sheet entries, shared strings and cells out of package parts with a
 * streaming XML reader. The part parsers share one shape: clear the output, check the root with
 * enterRoot, walk the wanted children with nextChild, and let finish read the rest so that a late
 * XML error still refuses the part. The one reader moves forward through all the helpers, so a
 * helper that handles an element must leave the reader on that element's end. Shared strings have
 * to be parsed before a worksheet, whose cells refer to them by index.
 */
#include "xlsxparts.h"

#include <QDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <cmath>

namespace QXlsx {
namespace detail {

namespace {

// Why the part is refused: the reader's own error where it has one, else `what`; false.
bool refuse(const QXmlStreamReader &xml, Fault *why, const Fault &what)
{
    *why = Fault::of(QT_TRANSLATE_NOOP("QXlsx", "line %1: %2"), Fault::as(QString::number(xml.lineNumber())),
                     xml.hasError() ? Fault::as(xml.errorString()) : what);
    return false;
}

// Moves to the root element and checks its name. Parts never carry a DTD; refusing one keeps entity
// declarations (and their expansion) out of the reader.
bool enterRoot(QXmlStreamReader &xml, QLatin1String root, Fault *why)
{
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            return refuse(xml, why, Fault::of(QT_TRANSLATE_NOOP("QXlsx", "a document type declaration")));
        case QXmlStreamReader::StartElement:
            // name() is the local name, so a namespace prefix on the root makes no difference.
            return xml.name() == root
                || refuse(
                       xml, why,
                       Fault::of(QT_TRANSLATE_NOOP("QXlsx", "the root element is not <%1>"), Fault::as(QString(root))));
        default:
            break;
        }
    }
    // Also reached when the XML breaks before a root element; refuse then reports the reader's
    // error in place of this text.
    return refuse(xml, why, Fault::of(QT_TRANSLATE_NOOP("QXlsx", "no root element")));
}

// Moves to the next child element of that name, skipping any other; false at the end of the parent.
bool nextChild(QXmlStreamReader &xml, QLatin1String name)
{
    // The reader must stand on the parent's start or on the end of the previous child. A caller
    // that stayed on a child's start would descend into that child here, which is why the loops
    // below end with skipCurrentElement or a helper that consumes the element.
    while (xml.readNextStartElement()) {
        if (xml.name() == name)
            return true;
        xml.skipCurrentElement();
    }
    // An XML error ends the walk in the same way as the parent's end; the callers find out through
    // finish.
    return false;
}

// Reads to the end of the document, which must be well formed.
bool finish(QXmlStreamReader &xml, Fault *why)
{
    while (!xml.atEnd())
        xml.readNext();
    // The empty Fault is not shown, because refuse is called here just when the reader has an
    // error of its own.
    return !xml.hasError() || refuse(xml, why, Fault());
}

// Reads the text of a string item (<si> or <is>, the reader standing on its start): the plain <t>, or
// the <t> of every run; phonetic runs are not part of the value.
bool readStringItem(QXmlStreamReader &xml, QString *text)
{
    text->clear();
    // Counts open wrapper elements. <t> and <rPh> are consumed whole and leave it alone, so in
    // <si><r><t>a</t></r></si> the <r> raises it to 1, </r> brings it back to 0, and </si> is met
    // at 0 and ends the item.
    int depth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == QLatin1String("t"))
                *text += xml.readElementText();
            else if (xml.name() == QLatin1String("rPh"))
                xml.skipCurrentElement();
            else
                ++depth;
            break;
        case QXmlStreamReader::EndElement:
            if (depth-- == 0) {
                *text = unescapeCellText(*text);
                return true;
            }
            break;
        default:
            break;
        }
    }
    // The document ended or broke before the item was closed.
    return false;
}

// Reads one <c> element through to its end and stores its value. On entry *column is the column of
// the previous cell in the row, 0 for none; on success it is this cell's column, so the next cell
// without a reference can follow on. False makes parseWorksheet refuse the whole sheet.
bool readCell(QXmlStreamReader &xml, const QVector<QString> &sharedStrings, int row, int *column, SheetCells *cells)
{
    // Kept as a local copy because type below refers into it while the reader moves on.
    const QXmlStreamAttributes attrs = xml.attributes();
    int r = row;
    // Without a reference the cell goes right of the previous one: after C7 comes D7.
    int c = *column + 1;
    if (attrs.hasAttribute(QLatin1String("r"))) {
        if (!parseCellReference(attrs.value(QLatin1String("r")), &r, &c))
            return false;
    } else if (c > MaxColumns) {
        return false;
    }
    *column = c;
    const QStringRef type = attrs.value(QLatin1String("t"));

    QString v;
    QString inlineText;
    bool hasValue = false;
    bool hasInline = false;
    // Just direct children count as the value: any other child, such as a formula, raises the
    // depth until it closes, and the end tag met at depth 0 is the cell's own.
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (depth == 0 && xml.name() == QLatin1String("v")) {
                v = xml.readElementText();
                hasValue = true;
            } else if (depth == 0 && xml.name() == QLatin1String("is")) {
                if (!readStringItem(xml, &inlineText))
                    return false;
                hasInline = true;
            } else {
                ++depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth-- == 0)
                break;
        }
    }
    // Stops a cell cut off by an XML error from being stored with a partial value.
    if (xml.hasError())
        return false;

    QVariant value;
    if (type == QLatin1String("inlineStr")) {
        if (hasInline)
            value = inlineText;
    } else if (!hasValue) {
        // A cell with a style only.
    } else if (type.isEmpty() || type == QLatin1String("n")) {
        // An empty <v> in a number cell counts as no value, not as an error.
        if (!v.isEmpty()) {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (!ok || !std::isfinite(d))
                return false;
            value = d;
        }
    } else if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = v.toInt(&ok);
        // The index is zero-based, so with 3 shared strings 0 to 2 are valid.
        if (!ok || index < 0 || index >= sharedStrings.size())
            return false;
        value = sharedStrings.at(index);
    } else if (type == QLatin1String("b")) {
        const QString b = v.trimmed();
        if (b == QLatin1String("1") || b == QLatin1String("true"))
            value = true;
        else if (b == QLatin1String("0") || b == QLatin1String("false"))
            value = false;
        else
            return false;
    } else if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("d")) {
        // Formula text, error codes ("#N/A") and ISO dates read as their text.
        value = type == QLatin1String("str") ? unescapeCellText(v) : v;
    } else {
        return false;
    }

    const quint64 key = cellKey(r, c);
    // Keeps the rule that SheetCells holds no empty values. If a cell appears twice the later one
    // wins, and a later empty one removes the earlier value.
    if (value.isValid() && !(value.type() == QVariant::String && value.toString().isEmpty()))
        cells->values.insert(key, value);
    else
        cells->values.remove(key);
    return true;
}

} // namespace

QString relationshipsPartFor(const QString &partName)
{
    // Without a slash lastIndexOf gives -1, so the folder is empty and the whole name is the file;
    // "" thus becomes "_rels/.rels".
    const int slash = partName.lastIndexOf(QLatin1Char('/'));
    return partName.left(slash + 1) + QLatin1String("_rels/") + partName.mid(slash + 1) + QLatin1String(".rels");
}

bool parseRelationships(const QByteArray &data, const QString &sourcePart, QVector<Relationship> *out, Fault *why)
{
    out->clear();
    QXmlStreamReader xml(data);
    if (!enterRoot(xml, QLatin1String("Relationships"), why))
        return false;
    // Keeps the trailing slash: "xl/workbook.xml" gives "xl/", and an empty source part gives "".
    const QString folder = sourcePart.left(sourcePart.lastIndexOf(QLatin1Char('/')) + 1);
    while (nextChild(xml, QLatin1String("Relationship"))) {
        const QXmlStreamAttributes attrs = xml.attributes();
        Relationship rel;
        rel.id = attrs.value(QLatin1String("Id")).toString();
        rel.type = attrs.value(QLatin1String("Type")).toString();
        rel.external = attrs.value(QLatin1String("TargetMode")) == QLatin1String("External");
        const QString target = QUrl::fromPercentEncoding(attrs.value(QLatin1String("Target")).toUtf8());
        if (!rel.external) {
            // Targets are relative to the source part's folder unless they start at the package root.
            const QString joined = target.startsWith(QLatin1Char('/')) ? target : folder + target;
            // Resolves "." and "..": from "xl/", the target "../a.xml" becomes "a.xml". The
            // leading slashes go afterwards, as part names here are written without one.
            rel.target = QDir::cleanPath(joined);
            while (rel.target.startsWith(QLatin1Char('/')))
                rel.target.remove(0, 1);
        }
        out->append(rel);
        xml.skipCurrentElement();
    }
    return finish(xml, why);
}

bool parseWorkbook(const QByteArray &data, QVector<SheetEntry> *out, Fault *why)
{
    out->clear();
    QXmlStreamReader xml(data);
    if (!enterRoot(xml, QLatin1String("workbook"), why))
        return false;
    while (nextChild(xml, QLatin1String("sheets"))) {
        while (nextChild(xml, QLatin1String("sheet"))) {
            SheetEntry entry;
            // The relationship id is the "id" attribute that has a namespace, whatever its prefix,
            // so the attributes are told apart by namespace as well as name. A missing name stays
            // empty here and DocumentPrivate::load refuses it.
            for (const QXmlStreamAttribute &attr : xml.attributes()) {
                if (attr.name() == QLatin1String("name") && attr.namespaceUri().isEmpty())
                    entry.name = attr.value().toString();
                else if (attr.name() == QLatin1String("id") && !attr.namespaceUri().isEmpty())
                    entry.relId = attr.value().toString();
            }
            out->append(entry);
            xml.skipCurrentElement();
        }
    }
    return finish(xml, why);
}

bool parseSharedStrings(const QByteArray &data, QVector<QString> *out, Fault *why)
{
    out->clear();
    QXmlStreamReader xml(data);
    if (!enterRoot(xml, QLatin1String("sst"), why))
        return false;
    while (nextChild(xml, QLatin1String("si"))) {
        QString text;
        if (!readStringItem(xml, &text))
            return refuse(xml, why, Fault::of(QT_TRANSLATE_NOOP("QXlsx", "a string item ends early")));
        // Empty items are appended too, since dropping one would shift the index of those after
        // it.
        out->append(text);
    }
    return finish(xml, why);
}

// Fills cells row by row and stops at the first thing it cannot place. Values stored before a
// refusal remain in *cells; DocumentPrivate::loadWorksheet throws them away.
bool parseWorksheet(const QByteArray &data, const QVector<QString> &sharedStrings, SheetCells *cells, Fault *why)
{
    cells->values.clear();
    QXmlStreamReader xml(data);
    if (!enterRoot(xml, QLatin1String("worksheet"), why))
        return false;
    while (nextChild(xml, QLatin1String("sheetData"))) {
        int row = 0;
        while (nextChild(xml, QLatin1String("row"))) {
            // Rows and cells may leave out their numbers; they then follow the previous one.
            const QStringRef r = xml.attributes().value(QLatin1String("r"));
            if (r.isNull()) {
                if (++row > MaxRows)
                    return refuse(xml, why, Fault::of(QT_TRANSLATE_NOOP("QXlsx", "a row past the last")));
            } else if (!parseRowNumber(r, &row)) {
                return refuse(xml, why, Fault::of(QT_TRANSLATE_NOOP("QXlsx", "a row number that cannot be read")));
            }
            // Restarts for each row, so a first cell without a reference lands in column 1.
            int column = 0;
            while (nextChild(xml, QLatin1String("c"))) {
                if (!readCell(xml, sharedStrings, row, &column, cells))
                    return refuse(xml, why, Fault::of(QT_TRANSLATE_NOOP("QXlsx", "a cell that cannot be read")));
            }
        }
    }
    return finish(xml, why);
}

} // namespace detail
} // namespace QXlsx
