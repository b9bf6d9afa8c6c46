#pragma once
// Why something was refused, told twice: to the log in English and to the operator in the language of
// the interface.

#include <QString>
#include <QStringList>

struct Reason {
    QString logged;
    QString shown;

    bool isEmpty() const { return logged.isEmpty(); }
    // What the operator reads below a box's first line: head, then the reason as a sentence of its own.
    QString shownUnder(const QString &head) const;

    // The text (marked with QT_TRANSLATE_NOOP in `context`) with %1, %2, ... filled from args once, so an
    // argument holding "%1" stays as it is.
    static Reason of(const char *context, const char *text, const QStringList &args = {});
    // "head: tail" in both languages.
    static Reason joined(const Reason &head, const Reason &tail);
};
