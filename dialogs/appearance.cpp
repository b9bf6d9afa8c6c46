#include "dialogs/appearance.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QTranslator>

namespace {

QString readStyleSheet()
{
    QFile file(QStringLiteral(":/qss/style.css"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray data = file.readAll();
    file.close();
    const int nul = data.indexOf('\0');
    if (nul >= 0)
        data.truncate(nul);
    return QString::fromUtf8(data);
}

} // namespace

void applyAppearance(QApplication &app)
{
    app.setStyleSheet(readStyleSheet());
    // The forms are laid out at fixed positions for a compact dialog font; the default 9 pt sans of
    // Linux desktops is wider and clips their labels, 8 pt fits them.
    QFont font = QApplication::font();
    font.setPointSize(8);
    QApplication::setFont(font);
}

int installLanguage(QTranslator &translator, const QString &locale)
{
    const QString name = locale.toLower();
    const int language = name == QLatin1String("zh_cn") ? 1 : name == QLatin1String("zh_tw") ? 2 : 0;
    if (language == 0)
        return 0;
    translator.load(language == 1 ? QStringLiteral(":/language/lang_cn.qm")
                                  : QStringLiteral(":/language/lang_cn_tw.qm"));
    QCoreApplication::installTranslator(&translator);
    return language;
}
