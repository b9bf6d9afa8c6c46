#include "core/state/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

int languageForLocale(const QString &localeName)
{
    if (localeName == QLatin1String("zh_cn"))
        return 1;
    if (localeName == QLatin1String("zh_tw"))
        return 2;
    return 0;
}

void installLanguage(int language, QTranslator &program, QTranslator &qt)
{
    if (language != 1 && language != 2)
        return;
    const bool simplified = language == 1;
    // Qt's own texts (file, print and progress dialogs, standard buttons) come from Qt's installed
    // translations; a missing file leaves them English.
    if (qt.load(simplified ? QStringLiteral("qt_zh_CN") : QStringLiteral("qt_zh_TW"),
                QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qt);
    // Installed last, so the program's texts win over Qt's where a context is shared; a file that
    // cannot be loaded leaves the English source texts.
    program.load(simplified ? QStringLiteral(":/language/lang_cn.qm") : QStringLiteral(":/language/lang_cn_tw.qm"));
    QCoreApplication::installTranslator(&program);
}
