#include "core/state/inputlimit.h"

#include "core/state/common.h"

#include <QRegExp>
#include <QStringList>

namespace {
// One character of a name; the length is bounded apart.
const char nameCharacter[] = R"re([^~`!@#\$%\^&\*\(\)\+\-=<>\?,\./:\";'\|\}\{\[\]\\])re";
const char textPattern[] = R"re([^\\/\"']{1,31})re";

// UTF-16 units of the character at `at`: two for a whole surrogate pair.
int unitsAt(const QString &text, int at)
{
    return at + 1 < text.size() && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
}

uint codePointAt(const QString &text, int at, int units)
{
    return units == 2 ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1)) : text.at(at).unicode();
}

// Embeddings, overrides and isolates: each sets the order of all the text up to its end or the next
// pop. The marks (U+061C, U+200E, U+200F) are not among them: a mark orders the digits and blanks next
// to it as a letter of its direction would, no further than such a letter reaches.
bool reordersText(uint c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Characters that draw nothing: format characters (zero-width spaces and joiners, the byte order mark,
// tags) and the other ignorable ones (variation selectors, fillers).
bool isInvisible(uint c)
{
    return QChar::category(c) == QChar::Other_Format || c == 0x034F || c == 0x115F || c == 0x1160 || c == 0x17B4
        || c == 0x17B5 || (c >= 0x180B && c <= 0x180F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFFA0
        || (c >= 0xFFF0 && c <= 0xFFF8) || (c >= 0xE0000 && c <= 0xE0FFF);
}

} // namespace

QString InputLimit::codePointText(uint c)
{
    return QStringLiteral("U+") + QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

QString InputLimit::escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (int at = 0, units = 1; at < text.size(); at += units) {
        units = unitsAt(text, at);
        const uint c = codePointAt(text, at, units);
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_Control || category == QChar::Other_Format || category == QChar::Other_Surrogate
            || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            out += codePointText(c);
        else
            out += text.midRef(at, units);
    }
    return out;
}

QString InputLimit::shownName(const QString &name)
{
    // No more units than the bound, so no more characters either.
    if (name.size() <= MaxNameLength)
        return name;
    int at = 0;
    for (int count = 0; at < name.size(); ++count) {
        if (count == MaxNameLength)
            return name.left(at) + QChar(0x2026);
        at += unitsAt(name, at);
    }
    return name;
}

int InputLimit::characterCount(const QString &name)
{
    int count = 0;
    for (int at = 0; at < name.size(); at += unitsAt(name, at))
        ++count;
    return count;
}

Reason InputLimit::nameFault(const QString &name)
{
    const auto fault = [](const char *text, uint c) { return Reason::of("InputLimit", text, {codePointText(c)}); };
    bool visible = name.isEmpty();
    for (int at = 0, units = 0; at < name.size(); at += units) {
        units = unitsAt(name, at);
        const uint c = codePointAt(name, at, units);
        if (reordersText(c))
            return fault(QT_TRANSLATE_NOOP("InputLimit", "name holds the direction control %1"), c);
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return fault(QT_TRANSLATE_NOOP("InputLimit", "name holds the control character %1"), c);
        case QChar::Other_Surrogate:
            return fault(QT_TRANSLATE_NOOP("InputLimit", "name holds the unpaired surrogate %1"), c);
        default:
            break;
        }
        if (!isInvisible(c))
            visible = true;
    }
    return visible ? Reason()
                   : Reason::of("InputLimit", QT_TRANSLATE_NOOP("InputLimit", "name has no visible character"));
}

Reason InputLimit::importFault(const QString &name)
{
    const int count = characterCount(name);
    if (count > MaxNameLength)
        return Reason::of("InputLimit", QT_TRANSLATE_NOOP("InputLimit", "name of %1 characters, more than %2"),
                          {QString::number(count), QString::number(MaxNameLength)});
    return nameFault(name);
}

bool InputLimit::isValidName(const QString &name)
{
    return isValidName(name, 31);
}

bool InputLimit::isValidName(const QString &name, int maxLength)
{
    // The bound, tested first: a name of megabytes is not walked.
    if (name.isEmpty() || name.size() > maxLength)
        return false;
    QRegExp rx(QString::fromLatin1(nameCharacter) + QLatin1Char('+'), Qt::CaseSensitive, QRegExp::RegExp);
    return rx.exactMatch(name);
}

bool InputLimit::isValidText(const QString &text)
{
    if (text.isEmpty())
        return true;
    QRegExp rx(QString::fromLatin1(textPattern), Qt::CaseSensitive, QRegExp::RegExp);
    return rx.exactMatch(text);
}

QString InputLimit::plainAddress(const QString &text)
{
    if (!matchesIpv4Pattern(text))
        return QString();
    // The pattern's digits are any decimal digits (Arabic-Indic, full-width), not only ASCII ones.
    QStringList octets;
    for (const QString &octet : text.split(QLatin1Char('.'))) {
        int value = 0;
        for (const QChar c : octet)
            value = value * 10 + c.digitValue();
        octets << QString::number(value);
    }
    const QString plain = octets.join(QLatin1Char('.'));
    return matchesIpv4Pattern(plain) ? plain : QString();
}
