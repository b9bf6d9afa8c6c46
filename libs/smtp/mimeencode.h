#pragma once
// Header and body encodings of the mail layer (internal).

#include <QByteArray>
#include <QDateTime>
#include <QString>

class EmailAddress;

namespace mimeencode {

// Base64 of data in lines of 76 characters, each ending in CR LF.
QByteArray base64Lines(const QByteArray &data);

// A header text as RFC 2047 encoded words (UTF-8, Base64), each word at most 75 characters, words
// separated by CR LF and a blank so that the header folds between them.
QByteArray encodedWords(const QString &text);

// Subject header value: printable ASCII as it is, anything else as encoded words.
QByteArray subjectValue(const QString &subject);

// "name <address>" for a header, the name quoted or encoded as its characters need; the bare address
// when the name is empty.
QByteArray mailbox(const EmailAddress &address);

// Date header value, e.g. "Sat, 12 Dec 2026 20:30:00 +0100".
QByteArray dateValue(const QDateTime &when);

// True when the text can stand in a header at all: no control characters (CR and LF above all).
bool fitForHeader(const QString &text);
// True when the text is an address we put into an envelope and a header: printable ASCII without
// blanks or the characters that delimit addresses in a header.
bool fitAsAddress(const QString &address);

} // namespace mimeencode
