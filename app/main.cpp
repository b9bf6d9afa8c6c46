#include "core/state/common.h"
#include "core/state/globa.h"
#include "core/state/language.h"
#include "dialogs/appearance.h"
#include "dialogs/logindialog.h"
#include "mainwindow/mainwindow.h"
#include "msgboxes/msgbox.h"
#include "platform/platform.h"
#include "platform/quitsignals.h"
#include "zqutil/outputmessage.h"
#include "zqutil/pathconfig.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <memory>

namespace {

// The system locale's name in lower case: "zh_cn", "zh_tw", "en_us", ...
QString systemLanguage()
{
    return QLocale::system().name().toLower();
}

// One instance per machine: the lock of the platform layer, named after the product, inside the
// owner-only data folder.
bool checkSingleInstance()
{
    return platform::acquireSingleInstance(Globa::dataDir, PRODUCT_NAME);
}

void showAlreadyRunning()
{
    QMessageBox box(QMessageBox::Critical, QObject::tr("Error"), QObject::tr("Program is running."),
                    QMessageBox::Ok, nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    msgBoxButtonTexts(QMessageBox::Ok, &box);
    box.setFixedSize(400, 600);
    runMessageBox(box);
}


} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(vardello);
    Q_INIT_RESOURCE(vardello_lang);

    Globa::initPaths();
    qInstallMessageHandler(zq::outputMessage);
    QTranslator translator;
    QTranslator qtTranslator;
    const QString locale = systemLanguage();
    const int language = languageForLocale(locale);

    // A folder that cannot be read or written would pass for an empty site and a wrong password, and the
    // instance lock would not be taken: nothing is started in it.
    const QPair<QString, QString> unusable = Globa::unusableFolder();
    if (!unusable.first.isEmpty()) {
        installLanguage(language, translator, qtTranslator);
        const QString text = QObject::tr("The data folder %1 cannot be used: %2")
                                 .arg(QDir::toNativeSeparators(unusable.first), unusable.second);
        // A log folder in or below the refused one gets nothing: the line goes to standard error only.
        if (PathConfig::getLogDir().startsWith(unusable.first))
            PathConfig::initPath(QString());
        qCritical().noquote() << text;
        msgCritical(nullptr, PRODUCT_NAME, text, QMessageBox::Ok);
        return 1;
    }

    Globa globa;
    installLanguage(language, translator, qtTranslator);
    qInfo().noquote() << QStringLiteral("system locale %1, language %2").arg(locale).arg(language);

    if (!checkSingleInstance()) {
        showAlreadyRunning();
        return 0;
    }
    Globa::language = language;
    // Globa built its name tables before any translator was installed; rebuild them in the chosen language.
    if (language != 0) {
        Globa::initAlarmNames();
        Globa::initAuthorityNames();
    }

    applyAppearance(app);

    // Unusable data files were logged by Globa; the operator must not take an empty site for a quiet one.
    const QString damage = Globa::damageText();
    if (!damage.isEmpty())
        msgCritical(nullptr, PRODUCT_NAME, damage, QMessageBox::Ok);

    LoginDialog login;
    if (login.autoLogin() > 0 && login.exec() != QDialog::Accepted)
        return 0;

    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>();
    // A session end (logout, shutdown, kill) runs the same orderly quit as the menu, without the question.
    platform::QuitSignals quitSignals;
    QObject::connect(&quitSignals, &platform::QuitSignals::quitRequested, window.get(), &MainWindow::quitOnSignal,
                     Qt::QueuedConnection);
    window->show();
    const int code = app.exec();
    window.reset();
    return code;
}
