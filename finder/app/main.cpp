/*
 * Starts the finder: settles the interface language, loads translations, turns away a second copy
 * and runs the main window until the event loop ends. The lower-cased system locale drives the
 * language choices and is handed to setUiLanguage before any window is built. The translators are
 * installed ahead of the instance check because the refusal box already shows translated text.
 * Resources are registered before the first ":/" path is opened.
 */
#include "finder/dialogs/uilanguage.h"
#include "finder/window/mainwindow.h"
#include "msgboxes/msgbox.h"
#include "platform/platform.h"

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <memory>

namespace {

QString currentLanguage()
{
    // QLocale gives "zh_CN"; lower case makes it "zh_cn", the spelling the comparisons here and in
    // the about box expect.
    return QLocale::system().name().toLower();
}

// One finder per machine: the platform layer's lock in the machine-wide application-data folder,
// dropped by the kernel when the process ends.
bool isAlreadyRunning()
{
    return !platform::acquireSingleInstance(platform::appDataDir(), QStringLiteral("quillby"));
}

QString readStyleSheet()
{
    QFile file(QStringLiteral(":/qss/style.css"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray data = file.readAll();
    // The sheet ends at the first zero byte: "a{}" followed by a zero byte and more data yields
    // just "a{}".
    const int nul = data.indexOf('\0');
    if (nul >= 0)
        data.truncate(nul);
    return QString::fromLatin1(data);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(quillby);
    Q_INIT_RESOURCE(quillby_lang);
    // installTranslator stores only the pointer, so both translators have to outlive the event
    // loop; as locals of main they do.
    QTranslator qtTranslator;
    QTranslator finderTranslator;

    const QString language = currentLanguage();
    setUiLanguage(language);
    // Qt's own texts come from Qt's installed translations; a missing file leaves
    // them English.
    const QString qtFolder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    if (language == QLatin1String("zh_cn") || language == QLatin1String("zh_tw")) {
        // Qt's file names carry the region in capitals: "zh_cn" loads "qt_zh_CN" here, but
        // ":/language/zh_cn.qm" for the finder's own texts.
        const QString suffix = language == QLatin1String("zh_cn") ? QStringLiteral("zh_CN") : QStringLiteral("zh_TW");
        if (qtTranslator.load(QStringLiteral("qt_") + suffix, qtFolder))
            app.installTranslator(&qtTranslator);
        if (finderTranslator.load(QStringLiteral(":/language/") + language + QStringLiteral(".qm")))
            app.installTranslator(&finderTranslator);
    }

    if (isAlreadyRunning()) {
        QMessageBox box(QMessageBox::Critical, QCoreApplication::translate("main", "Error"),
                        QCoreApplication::translate("main", "Program is already running."), QMessageBox::Ok, nullptr,
                        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
        msgBoxButtonTexts(QMessageBox::Ok, &box);
        box.setFixedSize(400, 600);
        box.setModal(true);
        runMessageBox(box);
        return 0;
    }

    app.setStyleSheet(readStyleSheet());

    auto window = std::make_unique<MainWindow>();
    window->setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint);
    // The fixed-size hint has no effect on X11.
    window->setFixedSize(640, 480);
    window->show();
    const int code = app.exec();
    // Destroys the window while the application and the translators still exist.
    window.reset();
    return code;
}
