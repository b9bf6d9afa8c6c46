// The main window's side of e-mail: the mail thread it starts, every alarm handed over, the settings
// dialog opened from the menu and saved on accept, and the thread stopped with the window.

#include "mailtestkit.h"
#include "mainwindowkit.h"
#include "sendertestkit.h"

#include "boxtest.h"
#include "logrecorder.h"
#include "mainwindow/mainwindow.h"
#include "notify/emailsettingdialog.h"
#include "storetest.h"
#include "testsupport.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QSettings>
#include <QtTest>

#include <memory>

using smtptest::SmtpTestServer;

class TestEmailMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<Globa> globa;

private slots:
    void initTestCase() { globa = globalsForMainWindow(); }

    void alarmsAndSettingsDialog()
    {
        SmtpTestServer server(vtest::tempRoot() + "/smtp");
        QVERIFY(server.makeCertificates());
        QVERIFY(server.start(SmtpTestServer::Plain));
        mailtest::applySettings("127.0.0.1", server.port(), {{"ops@example.org", "3"}});
        auto window = std::make_unique<MainWindow>();

        // Raised and cleared alike; the sender filters.
        window->ManagerAlarm(smstest::task(3, "192.168.1.20", "UPS-A"));
        window->ManagerAlarm(smstest::task(4, "192.168.1.20", "UPS-A"));
        window->ManagerAlarm(smstest::task(203, "192.168.1.20", "UPS-A"));
        QVERIFY(QTest::qWaitFor([&] { return server.messages().size() >= 2; }, 30000));
        QTest::qWait(500);
        QCOMPARE(server.messages().size(), 2);
        QVERIFY(mailtest::readMail(server.messages().at(1))["html"].toString().contains("System alarm cancel."));

        // Accepted: settings and recipients are written.
        QAction *action = window->findChild<QAction *>(QStringLiteral("emailSettingAction"));
        QVERIFY(action);
        vtest::LogRecorder log;
        vtest::ModalDriver<EmailSettingDialog> accepting([](EmailSettingDialog *d) {
            QVERIFY(d->parent() == nullptr);
            vtest::child<QCheckBox>(d, "cb_enable")->click(); // off
            vtest::click(d, "pbn_ok");
        });
        action->trigger();
        QVERIFY(accepting.driven);
        QVERIFY(log.contains(QStringLiteral("mail setting accept")));
        QSettings ini(Globa::paramPath, QSettings::IniFormat);
        QCOMPARE(ini.value("smtp1").toInt(), 0);
        QCOMPARE(ini.value("smtp4").toString(), QStringLiteral("127.0.0.1"));
        QVERIFY(QString::fromUtf8(vtest::readFile(Globa::smtpUsersPath)).contains("ops@example.org"));

        // Switched off: alarms no longer go out.
        window->ManagerAlarm(smstest::task(3, "192.168.1.20", "UPS-A"));
        QTest::qWait(1500);
        QCOMPARE(server.messages().size(), 2);

        QElapsedTimer clock;
        clock.start();
        window.reset(); // stops the mail thread with the window
        QVERIFY(clock.elapsed() < 60000);
    }
};

VARDELLO_TEST_MAIN(TestEmailMainWindow)
#include "tst_emailmainwindow.moc"
