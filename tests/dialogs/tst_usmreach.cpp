// An SNMPv3 user kept in the user table reaches the SNMP monitor module through the hub and the
// device-monitoring controller, in the same form in which the controller hands the stored users over
// at start. The module is a test plug-in that records every call.

#include "core/state/common.h"
#include "devices/monitoring/maincontrollor.h"
#include "devices/monitoring/zodarovudeviv.h"
#include "dialogs/myinputdialog.h"
#include "dialogs/v3usermanagerdialog.h"
#include "testplugin/testjournal.h"
#include "usertestkit.h"
#include "usmtable.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QThread>

namespace {

int moduleDirs = 0;

// A module folder holding only the SNMP test plug-in.
void snmpModuleOnly()
{
    const QString dir = vtest::tempRoot() + QStringLiteral("/modules-%1").arg(++moduleDirs);
    QDir().mkpath(dir);
    const QString target = dir + QStringLiteral("/snmp") + MainControllor::moduleFileFilter().mid(1);
    QVERIFY(QFile::copy(QStringLiteral(TEST_SNMP_PLUGIN), target));
    qputenv("VARDELLO_MODULE_DIR", QFile::encodeName(dir));
}

QStringList configureCalls()
{
    QStringList calls;
    for (const QString &e : testjournal::entries(SNMP_MODULE_NAME + QStringLiteral(" configure ")))
        calls << e.mid(SNMP_MODULE_NAME.size() + 1);
    return calls;
}

QString configureCall(int command, const QVariantMap &map)
{
    return QStringLiteral("configure %1 %2").arg(command).arg(testjournal::describe(map));
}

// The controller in its own thread, wired to the hub as the main window wires it.
class RunningController
{
public:
    RunningController()
    {
        snmpModuleOnly();
        controller = new MainControllor;
        QObject::connect(&zodarovUdeviv, &ZodarovUdeviv::toInitCtrllor, controller, &MainControllor::init,
                         Qt::QueuedConnection);
        QObject::connect(&zodarovUdeviv, &ZodarovUdeviv::toFinishCtrllor, controller, &MainControllor::finish,
                         Qt::QueuedConnection);
        QObject::connect(&zodarovUdeviv, &ZodarovUdeviv::toConfigGuest, controller, &MainControllor::configGuest,
                         Qt::QueuedConnection);
        controller->moveToThread(&thread);
        thread.start(QThread::InheritPriority);
        emit zodarovUdeviv.toInitCtrllor();
    }
    ~RunningController()
    {
        emit zodarovUdeviv.toFinishCtrllor();
        // Failures are recorded without leaving early: the thread must still be ended before it is destroyed.
        const bool released = QTest::qWaitFor(
            [] { return testjournal::entries(SNMP_MODULE_NAME + QStringLiteral(" releaseModule")).size() == 1; }, 30000);
        QTest::qVerify(released, "released", "the plug-in is released once at finish", __FILE__, __LINE__);
        thread.quit();
        if (!thread.wait(60000))
            qFatal("the controller's thread did not end");
        delete controller;
        zodarovUdeviv.disconnect();
    }
    MainControllor *controller = nullptr;
    QThread thread;
};

} // namespace

class TestUsmReach : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        utk::freshInstallation(3);
        testjournal::clear();
    }

    void addedUserReachesTheModule()
    {
        QVariantMap added;
        {
            RunningController running;
            QTRY_VERIFY(!testjournal::entries(SNMP_MODULE_NAME + QStringLiteral(" prepareGuest")).isEmpty());
            testjournal::clear();

            V3UserManagerDialog dialog(nullptr);
            vtest::ModalDriver<MyInputDialog> input([](MyInputDialog *in) {
                vtest::setText(in, "le_value", QStringLiteral("ops"));
                vtest::click(in, "pbn_ok");
            });
            vtest::click(&dialog, "pbn_adduser");
            QVERIFY(input.driven);
            vtest::choose(dialog.findChild<QComboBox *>(QStringLiteral("cbb_auth")), 2);
            QTest::keyClicks(vtest::child<QLineEdit>(&dialog, "le_authpsw"), QStringLiteral("authPass9"));
            vtest::choose(dialog.findChild<QComboBox *>(QStringLiteral("cbb_priv")), 2);
            QTest::keyClicks(vtest::child<QLineEdit>(&dialog, "le_privpsw"), QStringLiteral("privPass9"));
            vtest::click(&dialog, "pbn_ok");

            const QVariantMap fresh{{"USM_NO", "ops"}, {"AUTH_MODE", "NONE"}, {"USM_PASS", QByteArray()},
                                    {"KEY_MODE", "NONE"}, {"KEY_PASS", QByteArray()}};
            added = QVariantMap{{"USM_NO", "ops"}, {"AUTH_MODE", "HMAC-SHA"}, {"USM_PASS", QByteArray("authPass9")},
                                {"KEY_MODE", "AES128"}, {"KEY_PASS", QByteArray("privPass9")}};
            QTRY_COMPARE(configureCalls(), (QStringList{configureCall(0, fresh), configureCall(0, added)}));
        }
        QCOMPARE(utk::usmRows(), (QList<utk::UsmRow>{{"ops", "HMAC-SHA", utk::b64("authPass9"), "AES128",
                                                     utk::b64("privPass9")}}));

        // At the next start the controller hands the stored user over in the very same form.
        testjournal::clear();
        {
            RunningController restarted;
            QTRY_VERIFY(!testjournal::entries(SNMP_MODULE_NAME + QStringLiteral(" prepareGuest")).isEmpty());
            const QStringList calls = configureCalls();
            QVERIFY2(calls.contains(configureCall(0, added)), qPrintable(calls.join(QLatin1Char('\n'))));

            // Deleting it tells the running module as well.
            testjournal::clear();
            V3UserManagerDialog dialog(nullptr);
            vtest::click(&dialog, "pbn_deluser");
            const QVariantMap deleted{{"USM_NO", "ops"}, {"AUTH_MODE", ""}, {"USM_PASS", QByteArray()},
                                      {"KEY_MODE", ""}, {"KEY_PASS", QByteArray()}};
            QTRY_COMPARE(configureCalls(), QStringList{configureCall(1, deleted)});
        }
        QVERIFY(utk::usmRows().isEmpty());
    }
};

VARDELLO_TEST_MAIN(TestUsmReach)
#include "tst_usmreach.moc"
