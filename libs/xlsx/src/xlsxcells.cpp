/*
 * Turns the text forms found in workbook parts into checked values and back: row numbers and A1
 * references become 1-based integers, and cell text is converted to and from its escaped stored
 * form. Both text directions recognise an escape through escapeAt, so mustEscape guards the same
 * pattern that unescapeCellText decodes. The functions keep no state, and the two reference
 * parsers set their output arguments after the whole input has passed.
 */
#include "xlsxcells.h"

namespace QXlsx {
namespace detail {

namespace {

int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// Length of an escape "_xHHHH_" at position i (7), or 0; the code unit goes to *value.
int escapeAt(const QString &text, int i, ushort *value)
{
    // The length test comes first because at() must not be called past the end.
    if (i + 7 > text.size() || text.at(i) != QLatin1Char('_') || text.at(i + 1) != QLatin1Char('x')
        || text.at(i + 6) != QLatin1Char('_'))
        return 0;
    int v = 0;
    for (int k = 2; k < 6; ++k) {
        const int h = hexValue(text.at(i + k));
        if (h < 0)
            return 0;
        v = v * 16 + h;
    }
    *value = ushort(v);
    return 7;
}

// Decides for one UTF-16 unit by looking at its neighbours. Controls other than tab and newline
// (so a carriage return too), U+FFFE, U+FFFF and unpaired surrogates need an escape, and so does
// an underscore that starts something already shaped like one.
bool mustEscape(const QString &text, int i)
{
    const ushort u = text.at(i).unicode();
    if (u < 0x20)
        return u != '\t' && u != '\n';
    if (u == 0xFFFE || u == 0xFFFF)
        return true;
    if (QChar::isHighSurrogate(u))
        return !(i + 1 < text.size() && text.at(i + 1).isLowSurrogate());
    if (QChar::isLowSurrogate(u))
        return !(i > 0 && text.at(i - 1).isHighSurrogate());
    ushort ignored;
    return escapeAt(text, i, &ignored) != 0;
}

} // namespace

bool parseRowNumber(QStringView text, int *row)
{
    // Seven digits are enough for 1048576 and keep the sum below well inside an int. Refusing a
    // leading zero also rules out row 0.
    if (text.isEmpty() || text.size() > 7 || text.front() == QLatin1Char('0'))
        return false;
    int value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    if (value > MaxRows)
        return false;
    *row = value;
    return true;
}

bool parseCellReference(QStringView ref, int *row, int *column)
{
    int i = 0;
    int col = 0;
    while (i < ref.size() && ref.at(i) >= QLatin1Char('A') && ref.at(i) <= QLatin1Char('Z')) {
        if (i == 3)
            return false;
        // Base 26 with digits 1 to 26 and no zero: "XFD" gives 24, then 24 * 26 + 6 = 630, then
        // 630 * 26 + 4 = 16384, the last column.
        col = col * 26 + (ref.at(i).unicode() - 'A' + 1);
        ++i;
    }
    if (i == 0 || col > MaxColumns)
        return false;
    int r = 0;
    if (!parseRowNumber(ref.mid(i), &r))
        return false;
    *row = r;
    *column = col;
    return true;
}

QString escapeCellText(const QString &text)
{
    int first = 0;
    while (first < text.size() && !mustEscape(text, first))
        ++first;
    if (first == text.size())
        return text;
    QString out = text.left(first);
    for (int i = first; i < text.size(); ++i) {
        if (mustEscape(text, i)) {
            // A literal escape only needs its leading "_" escaped.
            static const char digits[] = "0123456789ABCDEF";
            const ushort u = text.at(i).unicode();
            out += QLatin1String("_x");
            // Four hex digits, highest first: U+001F gives 0, 0, 1, F.
            for (int shift = 12; shift >= 0; shift -= 4)
                out += QLatin1Char(digits[(u >> shift) & 0xF]);
            out += QLatin1Char('_');
        } else {
            out += text.at(i);
        }
    }
    return out;
}

QString unescapeCellText(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size();) {
        ushort value;
        // A decoded unit is not scanned again, so "_x005F_x0041_" becomes the literal "_x0041_"
        // and not "A".
        if (const int n = escapeAt(text, i, &value)) {
            out += QChar(value);
            i += n;
        } else {
            out += text.at(i++);
        }
    }
    return out;
}

bool isValidSheetName(const QString &name)
{
    if (name.isEmpty() || name.size() > 31 || name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        return false;
    for (QChar c : name) {
        if (c < QLatin1Char(' ') || QStringLiteral("[]:*?/\\").contains(c))
            return false;
    }
    return true;
}

} // namespace detail
} // namespace QXlsx
