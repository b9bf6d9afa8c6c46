#pragma once
// Name and text checks for what operators type into the user dialogs and what the device import reads.

#include "core/state/reason.h"

#include <QObject>
#include <QString>

class QLineEdit;

class InputLimit : public QObject
{
    Q_OBJECT
public:
    // The longest device or area name a device import takes, in characters (the dialogs take 31;
    // hand-made workbooks carry somewhat longer ones). A row with a longer name is refused.
    static constexpr int MaxNameLength = 64;
    // A stored name as views, lists and messages show it: names longer than MaxNameLength characters
    // (stored before the bound, or made outside the program) are cut there and end in an ellipsis, so no
    // view ever lays out a name of any length.
    static QString shownName(const QString &name);
    // A character as its code, "U+202E": how a refusal names a character that cannot be shown.
    static QString codePointText(uint c);
    // A text of a file's or a peer's choosing as a log line or box may show it: every control or format
    // character (a NUL, a line feed, a direction override) written as its code, so nothing in it breaks
    // or reorders the line.
    static QString escaped(const QString &text);
    // Characters as a reader counts them: a character outside the basic plane is one, not two.
    static int characterCount(const QString &name);
    // Why a device or area name would show other than it reads, or not at all (empty when it would not):
    // a control character (NUL, a tab, a line break), an unpaired surrogate, an embedding, override or
    // isolate (U+202A to U+202E, U+2066 to U+2069), or nothing but invisible characters. Direction marks
    // (U+061C, U+200E, U+200F) pass: each acts as an invisible letter of its direction, so it reorders
    // what a right-to-left letter in its place would ("UPS" U+200F "1 2" shows as "UPS 2 1") and
    // nothing beyond, as ordinary right-to-left names need. The name dialogs and the device import
    // apply the same rule, so a name a dialog takes is one an export carries and an import takes back.
    static Reason nameFault(const QString &name);
    // Why a device import refuses a device or area name: nameFault, or more than MaxNameLength characters.
    static Reason importFault(const QString &name);

    // 1 to 31 characters, none of ~ ` ! @ # $ % ^ & * ( ) + - = < > ? , . / : " ; ' | } { [ ] and backslash.
    static bool isValidName(const QString &name);
    static bool isValidName(QLineEdit *edit);
    // The same characters, 1 to maxLength of them: an edit of a stored name longer than 31.
    static bool isValidName(const QString &name, int maxLength);
    // Empty, or 1 to 31 characters without backslash, slash, double or single quote.
    static bool isValidText(const QString &text);
    static bool isValidText(QLineEdit *edit);

    // A device address as it is stored, matched and polled: each octet the decimal number it reads as,
    // in ASCII digits without a leading zero ("10.4.0.02" gives "10.4.0.2"), so one address is one
    // device whatever its spelling, and the SNMP library, which reads a leading zero as octal, polls the
    // address the operator meant. Empty when the text is no device address: the address pattern refuses
    // it, or refuses its plain form (a last octet "00" reads as 0).
    static QString plainAddress(const QString &text);

    InputLimit() = delete;
};
