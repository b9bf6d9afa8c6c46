#include "dialogs/appearance.h"

#include <QApplication>
#include <QFile>
#include <QFont>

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
    // Latin text and signs stay in the Latin sans whatever the locale, Chinese comes from Qt's fallback:
    // under a Chinese locale fontconfig would put WenQuanYi Micro Hei first for everything, and its "℃"
    // (U+2103) is an empty glyph, so the temperatures lost their unit.
    font.setFamily(QStringLiteral("DejaVu Sans"));
    QApplication::setFont(font);
}
