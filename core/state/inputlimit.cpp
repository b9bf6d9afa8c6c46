#include "core/state/inputlimit.h"

#include <QRegExp>

namespace {
const char namePattern[] = R"re([^~`!@#\$%\^&\*\(\)\+\-=<>\?,\./:\";'\|\}\{\[\]\\]{1,31})re";
const char textPattern[] = R"re([^\\/\"']{1,31})re";
} // namespace

bool InputLimit::isValidName(const QString &name)
{
    if (name.isEmpty())
        return false;
    QRegExp rx(QString::fromLatin1(namePattern), Qt::CaseSensitive, QRegExp::RegExp);
    return rx.exactMatch(name);
}

bool InputLimit::isValidText(const QString &text)
{
    if (text.isEmpty())
        return true;
    QRegExp rx(QString::fromLatin1(textPattern), Qt::CaseSensitive, QRegExp::RegExp);
    return rx.exactMatch(text);
}
