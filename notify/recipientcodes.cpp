#include "notify/recipientcodes.h"

#include <QVector>

QList<int> recipientCodes(const QString &codes)
{
    QList<int> result;
    const QVector<QStringRef> pieces = codes.splitRef(QLatin1Char('/'));
    for (const QStringRef &raw : pieces) {
        const QStringRef piece = raw.trimmed();
        // Two digits cover the range; a longer piece can only be out of it (or overflow).
        if (piece.isEmpty() || piece.size() > 3)
            continue;
        bool digits = true;
        for (const QChar c : piece)
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!digits)
            continue;
        const int code = piece.toInt();
        if (code <= kRecipientCodeMax)
            result.append(code);
    }
    return result;
}
