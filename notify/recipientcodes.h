#pragma once

#include <QList>
#include <QString>

// Highest event code a recipient can subscribe to (the 45 alarm names).
constexpr int kRecipientCodeMax = 44;

// The event codes of a recipient's codes text ("0/3/12"), in order, a code listed twice kept twice.
// Pieces are trimmed; a piece that is then empty, not a plain decimal number or outside 0..44 names
// nothing (it must never read as code 0).
QList<int> recipientCodes(const QString &codes);
