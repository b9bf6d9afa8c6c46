/*
 * Encodes a phone number and a text as the hex PDU and the AT command a GSM modem expects. The
 * caller picks the alphabet with fitsGsm7Bit, cuts the text with splitSegments, then joins
 * buildPduHeader and buildUserData in buildPdu and derives buildSendCommand from the result. The
 * same ucs2 choice must go to each of these steps, because header, length unit and packing depend
 * on it. The functions keep no state apart from a lookup table built on first use.
 */
#include "notify/smspdu.h"

#include <QHash>

namespace smspdu {
namespace {

constexpr quint8 kEscape = 0x1B;

// The GSM default alphabet, by septet value (0x1B is the escape to the extension table).
const char16_t kDefaultAlphabet[128] = {
    u'@',    u'\u00A3', u'$',      u'\u00A5', u'\u00E8', u'\u00E9', u'\u00F9', u'\u00EC',
    u'\u00F2', u'\u00C7', u'\n',   u'\u00D8', u'\u00F8', u'\r',     u'\u00C5', u'\u00E5',
    u'\u0394', u'_',      u'\u03A6', u'\u0393', u'\u039B', u'\u03A9', u'\u03A0', u'\u03A8',
    u'\u03A3', u'\u0398', u'\u039E', 0,        u'\u00C6', u'\u00E6', u'\u00DF', u'\u00C9',
    u' ',    u'!',      u'"',      u'#',      u'\u00A4', u'%',      u'&',      u'\'',
    u'(',    u')',      u'*',      u'+',      u',',      u'-',      u'.',      u'/',
    u'0',    u'1',      u'2',      u'3',      u'4',      u'5',      u'6',      u'7',
    u'8',    u'9',      u':',      u';',      u'<',      u'=',      u'>',      u'?',
    u'\u00A1', u'A',    u'B',      u'C',      u'D',      u'E',      u'F',      u'G',
    u'H',    u'I',      u'J',      u'K',      u'L',      u'M',      u'N',      u'O',
    u'P',    u'Q',      u'R',      u'S',      u'T',      u'U',      u'V',      u'W',
    u'X',    u'Y',      u'Z',      u'\u00C4', u'\u00D6', u'\u00D1', u'\u00DC', u'\u00A7',
    u'\u00BF', u'a',    u'b',      u'c',      u'd',      u'e',      u'f',      u'g',
    u'h',    u'i',      u'j',      u'k',      u'l',      u'm',      u'n',      u'o',
    u'p',    u'q',      u'r',      u's',      u't',      u'u',      u'v',      u'w',
    u'x',    u'y',      u'z',      u'\u00E4', u'\u00F6', u'\u00F1', u'\u00FC', u'\u00E0',
};

// The alphabet turned round, from character to code, so that encoding needs a hash lookup instead
// of a scan of the table.
struct Gsm7Map {
    QHash<char16_t, quint8> base;
    QHash<char16_t, quint8> extension;
    Gsm7Map()
    {
        for (int i = 0; i < 128; ++i) {
            // The escape's slot holds 0 in the table; inserting it would map U+0000 to the escape
            // code.
            if (i != kEscape)
                base.insert(kDefaultAlphabet[i], quint8(i));
        }
        const struct {
            char16_t c;
            quint8 code;
        } ext[] = {{u'\f', 0x0A}, {u'^', 0x14}, {u'{', 0x28}, {u'}', 0x29}, {u'\\', 0x2F},
                   {u'[', 0x3C},  {u'~', 0x3D}, {u']', 0x3E}, {u'|', 0x40}, {u'\u20AC', 0x65}};
        for (const auto &e : ext)
            extension.insert(e.c, e.code);
    }
};

const Gsm7Map &gsm7()
{
    static const Gsm7Map map;
    return map;
}

// Septets (7-bit) or code units (UCS2) a character at `i` takes, and how many QChars it spans.
int unitCost(const QString &text, int i, bool ucs2, int *span)
{
    const QChar c = text.at(i);
    const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    *span = pair ? 2 : 1;
    if (ucs2)
        return *span;
    // An extension character costs two septets because toSeptets puts the escape in front of its
    // code.
    return gsm7().extension.contains(c.unicode()) ? 2 : 1;
}

QString hexByte(int value)
{
    // The mask matters to packGsm7Bit, which passes values wider than eight bits and wants only
    // the low octet.
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0'));
}

} // namespace

bool fitsGsm7Bit(const QString &text)
{
    const Gsm7Map &map = gsm7();
    for (const QChar c : text) {
        if (!map.base.contains(c.unicode()) && !map.extension.contains(c.unicode()))
            return false;
    }
    return true;
}

QVector<quint8> toSeptets(const QString &text)
{
    const Gsm7Map &map = gsm7();
    QVector<quint8> septets;
    septets.reserve(text.size());
    for (const QChar c : text) {
        const auto base = map.base.constFind(c.unicode());
        if (base != map.base.constEnd()) {
            septets.append(base.value());
            continue;
        }
        const auto ext = map.extension.constFind(c.unicode());
        if (ext != map.extension.constEnd()) {
            septets.append(kEscape);
            septets.append(ext.value());
            continue;
        }
        septets.append(0x3F);
    }
    return septets;
}

QString buildPduHeader(const QString &number, bool ucs2)
{
    // Digits are swapped in pairs, an odd count being filled with F first: 12345 becomes 12345F
    // and then 2143F5.
    QString address = number;
    if (address.size() % 2)
        address.append(QLatin1Char('F'));
    QString swapped;
    swapped.reserve(address.size());
    for (int i = 0; i + 1 < address.size(); i += 2) {
        swapped.append(address.at(i + 1));
        swapped.append(address.at(i));
    }
    // The length is that of the number as given, without the filling F, so 12345 announces 05.
    return QStringLiteral("001100") + hexByte(number.size()) + QStringLiteral("91") + swapped +
           (ucs2 ? QStringLiteral("000801") : QStringLiteral("000001"));
}

QString buildUserData(const QString &segment, bool ucs2)
{
    if (ucs2) {
        const QString data = toUcs2Hex(segment);
        // Two hex digits make an octet, so a full segment of 70 code units announces 140.
        return hexByte(data.size() / 2) + data;
    }
    // The length counts septets, not packed octets: eight septets announce 08 but take seven
    // octets.
    return hexByte(toSeptets(segment).size()) + packGsm7Bit(segment);
}

QString packGsm7Bit(const QString &text)
{
    const QVector<quint8> septets = toSeptets(text);
    QString hex;
    hex.reserve((septets.size() * 7 / 8 + 1) * 2);
    int carry = 0;
    for (int i = 0; i < septets.size(); ++i) {
        const int septet = septets.at(i) & 0x7F;
        const int shift = i % 8;
        // Eight septets fill exactly seven octets, so each ninth one starts again on an octet
        // boundary with nothing to combine.
        if (shift == 0) {
            carry = septet;
            continue;
        }
        // The free high bits of the octet take the low bits of the next septet. For "hi", 0x68 |
        // (0x69 << 7) gives 0x34E8, whose low octet is e8; the carry 0x69 >> 1 is 34, so the
        // result is "e834".
        hex += hexByte(carry | (septet << (8 - shift)));
        carry = septet >> shift;
    }
    // A group of eight ends with no bits left over; otherwise the last septet's rest is an octet.
    if (septets.size() % 8 != 0)
        hex += hexByte(carry);
    return hex;
}

QString toUcs2Hex(const QString &text)
{
    QString hex;
    hex.reserve(text.size() * 4);
    for (const QChar c : text)
        hex += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return hex;
}

QStringList splitSegments(const QString &text, bool ucs2)
{
    const int limit = ucs2 ? kUcs2UnitsPerMessage : kSeptetsPerMessage;
    QStringList segments;
    QString current;
    int used = 0;
    for (int i = 0; i < text.size();) {
        int span = 1;
        const int cost = unitCost(text, i, ucs2, &span);
        // The cost is checked before the character is added. With 159 septets used, a "{" costing
        // 2 opens a new segment, and the old one stays at 159.
        if (used + cost > limit) {
            segments.append(current);
            current.clear();
            used = 0;
        }
        current += text.midRef(i, span);
        used += cost;
        i += span;
    }
    // The rest is appended even when empty, so callers get at least one segment.
    segments.append(current);
    return segments;
}

QByteArray buildPdu(const QString &head, const QString &userData)
{
    QByteArray pdu = QStringLiteral("%1%2").arg(head, userData).toLatin1();
    // Ctrl-Z tells the modem that the PDU is complete; without it the modem keeps waiting for
    // input.
    pdu.append(char(0x1A));
    return pdu;
}

QByteArray buildSendCommand(const QByteArray &pdu)
{
    // Octets after the service-centre length octet; the Ctrl-Z drops out of the division.
    const int octets = (pdu.size() - 2) / 2;
    // For "hi" to 12345 the PDU has 28 hex digits and the Ctrl-Z: (29 - 2) / 2 is 13, sent as
    // "AT+CMGS=013".
    return QString::asprintf("AT+CMGS=%03d\r", octets).toLatin1();
}

} // namespace smspdu
