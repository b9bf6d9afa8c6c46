#include "finder/dialogs/uilanguage.h"

namespace {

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
