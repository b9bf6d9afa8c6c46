/*
 * Holds one interface language string for the process and joins or shortens texts around
 * full-width punctuation. Both text functions work on copies and share one list of marks.
 */
#include "finder/dialogs/uilanguage.h"

#include <QRegularExpression>

namespace {

const QString kFullWidthMarks = QStringLiteral("\uFF1A\u3002\uFF0C\uFF1B\uFF1F\uFF01");

bool endsInFullWidthMark(const QString &text)
{
    return !text.isEmpty() && kFullWidthMarks.contains(text.back());
}

QString &languageText()
{
    static QString text;
    return text;
}

} // namespace

QString uiLanguage()
{
    return languageText();
}

void setUiLanguage(const QString &language)
{
    languageText() = language;
}

QString labelled(const QString &label, const QString &value)
{
    static const QRegularExpression trailingBlanks(QStringLiteral("[ \\t]+$"));
    static const QRegularExpression leadingBlanks(QStringLiteral("^[ \\t]+"));
    // "Name： " with " x" gives "Name：x", while "Name: " with "x" keeps its blank.
    const QString bare = QString(label).remove(trailingBlanks);
    if (!endsInFullWidthMark(bare))
        return label + value;
    return bare + QString(value).remove(leadingBlanks);
}

QString statusBarText(const QString &text)
{
    static const QRegularExpression breakAfterMark(QStringLiteral("([%1])[ \\t]*\\n[ \\t]*").arg(kFullWidthMarks));
    // The captured mark is put back; only the break and the blanks around it go.
    return QString(text).replace(breakAfterMark, QStringLiteral("\\1"));
}
