#pragma once
// SMS-SUBMIT PDUs for a modem in PDU mode: the GSM default alphabet (with its escape table) packed in
// septets, or UCS2 for texts the alphabet cannot carry. Long texts become independent messages.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace smspdu {

constexpr int kSeptetsPerMessage = 160;
constexpr int kUcs2UnitsPerMessage = 70;

// Whether every character of the text has a place in the GSM default alphabet or its escape table.
bool fitsGsm7Bit(const QString &text);

// Septet values of a text; a character of the escape table gives two (0x1B and its code). A character
// outside the alphabet gives "?" (callers choose UCS2 for such texts).
QVector<quint8> toSeptets(const QString &text);

// "001100" + address length + "91" + semi-octet address + "000001" (7-bit) or "000801" (UCS2).
QString buildPduHeader(const QString &number, bool ucs2);
// User data length (septets or octets, 2 hex digits) followed by the user data.
QString buildUserData(const QString &segment, bool ucs2);
// The text's septets packed as GSM 03.38 prescribes, lower-case hex.
QString packGsm7Bit(const QString &text);
// UTF-16 code units, 4 lower-case hex digits each, big-endian.
QString toUcs2Hex(const QString &text);

// The text cut into message-sized pieces (160 septets or 70 code units) without splitting an escape
// pair or a surrogate pair; an empty text is one empty piece.
QStringList splitSegments(const QString &text, bool ucs2);

// head + user data + Ctrl-Z, and the "AT+CMGS=%03d\r" command announcing it.
QByteArray buildPdu(const QString &head, const QString &userData);
QByteArray buildSendCommand(const QByteArray &pdu);

} // namespace smspdu
