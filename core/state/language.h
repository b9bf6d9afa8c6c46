#pragma once

#include <QString>

class QTranslator;

// The interface language chosen from the system locale's name in lower case: 1 simplified Chinese for
// "zh_cn", 2 traditional Chinese for "zh_tw", 0 (the English source texts) for any other.
int languageForLocale(const QString &localeName);

// Loads and installs the program's translation (":/language/lang_cn.qm" or ":/language/lang_cn_tw.qm",
// resource vardello_lang) and Qt's own for that language; nothing for English. The translators must
// outlive every window.
void installLanguage(int language, QTranslator &program, QTranslator &qt);
