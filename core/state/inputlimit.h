#pragma once
// Name and text checks for what operators type into the user dialogs and what the device import reads.

#include <QObject>
#include <QString>

class QLineEdit;

class InputLimit : public QObject
{
    Q_OBJECT
public:
    // 1 to 31 characters, none of ~ ` ! @ # $ % ^ & * ( ) + - = < > ? , . / : " ; ' | } { [ ] and backslash.
    static bool isValidName(const QString &name);
    static bool isValidName(QLineEdit *edit);
    // Empty, or 1 to 31 characters without backslash, slash, double or single quote.
    static bool isValidText(const QString &text);
    static bool isValidText(QLineEdit *edit);

    InputLimit() = delete;
};
