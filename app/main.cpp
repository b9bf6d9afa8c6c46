#include "core/state/common.h"
#include "core/state/globa.h"
#include "dialogs/appearance.h"
#include "dialogs/logindialog.h"
#include "mainwindow/mainwindow.h"
#include "msgboxes/msgbox.h"
#include "platform/platform.h"
#include "platform/quitsignals.h"
#include "zqutil/outputmessage.h"

#include <QApplication>
#include <QDebug>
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
    Globa globa;

    const QString locale = systemLanguage();
    const int language = installLanguage(translator, locale);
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
