#include "core/state/inputlimit.h"

#include <QRegExp>

namespace {
const char namePattern[] = R"re([^~`!@#\$%\^&\*\(\)\+\-=<>\?,\./:\";'\|\}\{\[\]\\]{1,31})re";
const char textPattern[] = R"re([^\\/\"']{1,31})re";
} // namespace

QString InputLimit::shownName(const QString &name)
{
    if (name.size() <= MaxNameLength)
        return name;
    int keep = MaxNameLength;
    if (name.at(keep - 1).isHighSurrogate())
        --keep;
    return name.left(keep) + QChar(0x2026);
}

bool InputLimit::isValidName(const QString &name)
{
    // The pattern's own bound, tested first: a name of megabytes is not walked.
    if (name.isEmpty() || name.size() > 31)
        return false;
    QRegExp rx(QString::fromLatin1(namePattern), Qt::CaseSensitive, QRegExp::RegExp);
    return rx.exactMatch(name);
}

bool InputLimit::isValidName(const QString &name, int maxLength)
{
    if (name.isEmpty() || name.size() > maxLength)
        return false;
    // One pattern says which characters a name holds; a longer name is checked in pieces it can take.
    for (int at = 0; at < name.size(); at += 31)
        if (!isValidName(name.mid(at, 31)))
            return false;
    return true;
}

bool InputLimit::isValidText(const QString &text)
{
    if (text.isEmpty())
        return true;
    QRegExp rx(QString::fromLatin1(textPattern), Qt::CaseSensitive, QRegExp::RegExp);
    return rx.exactMatch(text);
}
