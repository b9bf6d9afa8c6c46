/*
 * Builds the shown text one code point at a time, copying it or turning it into an escape, and
 * adds a piece only when it fits whole, so a cut never splits an escape.
 */
#include "shownname.h"

#include <QVector>

namespace {

void appendEscaped(QString *out, uint code)
{
    switch (code) {
    case '\\':
        *out += QLatin1String("\\\\");
        return;
    case '\r':
        *out += QLatin1String("\\r");
        return;
    case '\n':
        *out += QLatin1String("\\n");
        return;
    case '\t':
        *out += QLatin1String("\\t");
        return;
    default:
        break;
    }
    *out += code < 0x100 ? QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'))
                         : QStringLiteral("\\u{%1}").arg(code, 4, 16, QLatin1Char('0'));
}

bool shownAsIs(uint code)
{
    if (code == '\\')
        return false;
    switch (QChar::category(code)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

} // namespace

QString ftpShownName(const QString &name, int length)
{
    QString shown;
    const QVector<uint> codes = name.toUcs4();
    for (int i = 0; i < codes.size(); ++i) {
        QString piece;
        if (shownAsIs(codes.at(i)))
            piece = QString::fromUcs4(&codes.at(i), 1);
        else
            appendEscaped(&piece, codes.at(i));
        // Counted in UTF-16 units, with the ellipsis on top: at length 32, 30 units shown plus a
        // four-unit \x1b stop at 30 and the ellipsis.
        if (shown.size() + piece.size() > length)
            return shown + QChar(0x2026);
        shown += piece;
    }
    return shown;
}
