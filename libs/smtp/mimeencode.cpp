/*
 * Builds header values and Base64 bodies for mail. Printable ASCII text goes out plain or quoted,
 * while other text, overlong text or text holding "=?" passes through utf8Chunks into
 * encodedWords. The two fit checks are separate from the encoders, which do not call them, so
 * unfit text has to be refused before it is encoded.
 */
#include "mimeencode.h"

#include "emailaddress.h"

#include <QLocale>

namespace mimeencode {

namespace {

bool isPrintableAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// Splits UTF-8 bytes into chunks of at most `limit` bytes without cutting a character.
QList<QByteArray> utf8Chunks(const QByteArray &utf8, int limit)
{
    QList<QByteArray> chunks;
    int start = 0;
    while (start < utf8.size()) {
        // With a limit of 39, twenty two-byte characters make 40 bytes: byte 39 continues the last
        // character, so the cut moves to 38 and the chunks hold 38 and 2 bytes.
        int end = qMin(start + limit, utf8.size());
        // Back off while the byte at `end` continues the character before it.
        while (end < utf8.size() && end > start && (static_cast<unsigned char>(utf8.at(end)) & 0xC0) == 0x80)
            --end;
        // Backing off reached the start, as when the limit is smaller than one character: cutting
        // there anyway keeps the loop advancing.
        if (end == start)
            end = qMin(start + limit, utf8.size());
        chunks << utf8.mid(start, end - start);
        start = end;
    }
    return chunks;
}

} // namespace

QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    // Room for a CRLF per line: 100 characters make lines of 76 and 24, and 100 + 2 + 2 = 104
    // bytes.
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (int i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + "\r\n";
    return out;
}

QByteArray encodedWords(const QString &text)
{
    // 39 bytes give 52 Base64 characters; with "=?utf-8?B?", "?=" and a field name such as "Subject: "
    // each line stays within 78 characters.
    const QList<QByteArray> chunks = utf8Chunks(text.toUtf8(), 39);
    QByteArray out;
    for (const QByteArray &chunk : chunks) {
        // Folds onto a continuation line; readers drop the white space between adjacent encoded
        // words, so the text joins up again.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?utf-8?B?" + chunk.toBase64() + "?=";
    }
    return out;
}

// Plain text holding "=?" is encoded too, since a reader could take it for an encoded word.
QByteArray subjectValue(const QString &subject)
{
    // A raw header line may not pass 998 characters; "Subject: " takes 9.
    if (isPrintableAscii(subject) && subject.size() <= 900 && !subject.contains(QLatin1String("=?")))
        return subject.toLatin1();
    return encodedWords(subject);
}

QByteArray mailbox(const EmailAddress &address)
{
    // Characters outside Latin-1 would be lost here; fitAsAddress admits ASCII only.
    const QByteArray addr = address.getAddress().toLatin1();
    const QString name = address.getName();
    if (name.isEmpty())
        return addr;
    QByteArray phrase;
    if (isPrintableAscii(name) && name.size() <= 200 && !name.contains(QLatin1String("=?"))) {
        phrase = "\"";
        for (const QChar c : name) {
            if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
                phrase += '\\';
            phrase += static_cast<char>(c.unicode());
        }
        phrase += "\"";
    } else {
        phrase = encodedWords(name);
    }
    return phrase + " <" + addr + ">";
}

QByteArray dateValue(const QDateTime &when)
{
    const int offset = when.offsetFromUtc();
    // The sign is handled apart from the size: -12600 seconds give 210 minutes, written "-0330".
    const int minutes = qAbs(offset) / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                             .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    // The C locale keeps day and month names English whatever the user's language.
    return (QLocale::c().toString(when, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")) + zone).toLatin1();
}

// Refuses control characters and line separators, since a line break would let text start a header
// of its own. Other non-ASCII passes, as encodedWords can carry it.
bool fitForHeader(const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7f || u == 0x2028 || u == 0x2029 || u == 0x85)
            return false;
    }
    return true;
}

bool fitAsAddress(const QString &address)
{
    if (address.isEmpty() || address.size() > 254)
        return false;
    for (const QChar c : address) {
        const ushort u = c.unicode();
        if (u <= 0x20 || u >= 0x7f)
            return false;
        if (QStringLiteral("<>(),;\"\\").contains(c))
            return false;
    }
    return true;
}

} // namespace mimeencode
