#pragma once

#include <QString>

namespace QXlsx {
namespace detail {

// Why a workbook or one of its parts is not read: in English for the log, and in the interface's
// language (context "QXlsx") for the operator. Texts the reader does not make (part names, the XML
// reader's own error) are the same in both.
struct Fault {
    QString logged;
    QString shown;

    bool isEmpty() const { return logged.isEmpty(); }

    // A text of the file or of another library, the same in both languages.
    static Fault as(const QString &text) { return {text, text}; }
    // The text (marked with QT_TRANSLATE_NOOP("QXlsx", ...)) with %1 and %2 filled in one pass, so an
    // argument holding "%1" stays as it is.
    static Fault of(const char *text, const Fault &a1 = Fault(), const Fault &a2 = Fault());
};

} // namespace detail
} // namespace QXlsx
