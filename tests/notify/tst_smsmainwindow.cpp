// The main window's side of SMS: the sender it creates, every alarm handed over, and the settings
// dialog opened from the menu, accepted or cancelled.

#include "modemrig.h"
#include "mainwindowkit.h"
#include "sendertestkit.h"

#include "boxtest.h"
#include "logrecorder.h"
#include "mainwindow/mainwindow.h"
#include "notify/smssettingdialog.h"
#include "storetest.h"
#include "testsupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QSettings>
#include <QtTest>

#include <memory>

using namespace smstest;

class TestSmsMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<Globa> globa;

private slots:
    void initTestCase() { globa = globalsForMainWindow(); }

    void alarmsAndSettingsDialog()
    {
        ModemRig rig;
        QVERIFY(rig.start());
        applySettings(rig.portPath(), 1, {{"8613333333333", "3"}});
        auto window = std::make_unique<MainWindow>();
        QVERIFY(QTest::qWaitFor([] { return modemStatus() == 3; }, 30000));

        // Raised and cleared alike; the sender filters.
        window->ManagerAlarm(task(3, "192.168.1.20", "UPS-A"));
        window->ManagerAlarm(task(4, "192.168.1.20", "UPS-A"));
        window->ManagerAlarm(task(203, "192.168.1.20", "UPS-A"));
        QVERIFY(rig.waitForEvents("sms", 2, 20000));
        QTest::qWait(1500);
        QList<QJsonObject> sms = rig.events("sms");
        QCOMPARE(sms.size(), 2);
        QCOMPARE(sms.at(0).value("text").toString(), SMSSendThread::alarmText(task(3, "192.168.1.20", "UPS-A")));
        QCOMPARE(sms.at(1).value("text").toString(), SMSSendThread::alarmText(task(203, "192.168.1.20", "UPS-A")));
        // Each message sent is in the SMS log, written by the window's log writer.
        const QString logged = QStringLiteral("SELECT ip,name,phone,eid,status FROM SMS ORDER BY rowid");
        QTRY_COMPARE(vtest::queryRows(Globa::smsDbPath, logged).size(), 2);
        QCOMPARE(vtest::queryRows(Globa::smsDbPath, logged),
                 QList<QStringList>({{"192.168.1.20", "UPS-A", "8613333333333", "3", "1"},
                                     {"192.168.1.20", "UPS-A", "8613333333333", "203", "1"}}));

        // Cancelled after choosing another port and asking for a test message: the message still goes
        // out and the sender returns to the stored port.
        QAction *action = window->findChild<QAction *>(QStringLiteral("smsSettingAction"));
        QVERIFY(action);
        bool wentAway = false;
        vtest::ModalDriver<SMSSettingDialog> cancelling([&wentAway](SMSSettingDialog *d) {
            QVERIFY(d->parent() == nullptr);
            vtest::setText(d, "TestNumber", "8613900000005");
            vtest::click(d, "Sendbtn");
            vtest::choose(vtest::child<QComboBox>(d, "ComPort"), 0);
            wentAway = QTest::qWaitFor([] { return modemStatus() == 1; }, 30000);
            vtest::click(d, "pbn_cancel");
        }, 10000);
        action->trigger();
        QVERIFY(cancelling.driven);
        QVERIFY(wentAway);
        QCOMPARE(Globa::smsSettings.portName, rig.portPath());
        QCOMPARE(SMSSettingDialog::editCopy.portName, rig.portPath());
        QVERIFY(QTest::qWaitFor([] { return modemStatus() == 3; }, 30000));
        QVERIFY(rig.waitForEvents("sms", 3, 20000));
        QCOMPARE(rig.events("sms").at(2).value("number").toString(), QStringLiteral("8613900000005"));

        // Accepted: settings and recipients are written.
        vtest::LogRecorder log;
        vtest::ModalDriver<SMSSettingDialog> accepting([](SMSSettingDialog *d) {
            vtest::child<QCheckBox>(d, "SMSEnabled")->click(); // off
            vtest::click(d, "pbn_ok");
        });
        action->trigger();
        QVERIFY(accepting.driven);
        QVERIFY(log.contains(QStringLiteral("sms setting accept")));
        QSettings ini(Globa::paramPath, QSettings::IniFormat);
        QCOMPARE(ini.value("sms1").toInt(), 0);
        QCOMPARE(ini.value("sms2").toString(), rig.portPath());
        QCOMPARE(ini.value("sms4").toString(), QStringLiteral("8613900000005"));
        QCOMPARE(QString::fromUtf8(vtest::readFile(Globa::smsUsersPath)), QStringLiteral("8613333333333::3\n"));

        // Switched off: alarms no longer go out.
        window->ManagerAlarm(task(3, "192.168.1.20", "UPS-A"));
        QTest::qWait(2500);
        QCOMPARE(rig.events("sms").size(), 3);
        window.reset(); // stops the sender with the window
    }
};

VARDELLO_TEST_MAIN(TestSmsMainWindow)
#include "tst_smsmainwindow.moc"
