// The whole monitoring road as the program runs it: the main window loads the real SNMP module, a device
// added through the device manager is polled from a private snmpd, and its record fills with the agent's
// values; an SNMPv3 user handed over through the hub lets the same device be polled over SNMPv3; a
// stopped agent takes the device off line and its return brings it back.

#include "core/state/globa.h"
#include "core/state/mydatabase.h"
#include "devices/monitoring/devicepersist.h"
#include "devices/monitoring/zodarovudeviv.h"
#include "mainwindow/mainwindow.h"
#include "monitorfixture.h"
#include "snmpdrunner.h"
#include "testsupport.h"

#include <QTemporaryDir>

using namespace snmptest;

class TestMonitoring : public QObject
{
    Q_OBJECT

    QTemporaryDir agentDir;
    std::unique_ptr<SnmpdRunner> agent;
    std::unique_ptr<Globa> globa;
    std::unique_ptr<MainWindow> window;
    AgentState state;

    static std::shared_ptr<_UPS> device() { return Globa::getDevByIp(QStringLiteral("127.0.0.1")); }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(vardello);
        globa = vtest::startMonitoringState();

        agent = std::make_unique<SnmpdRunner>(agentDir.path());
        agent->addConfig(QStringLiteral("createUser opsuser SHA \"authpass1\" AES \"privpass1\""));
        agent->addConfig(QStringLiteral("rwuser opsuser priv"));
        state = fullUpsState();
        QVERIFY2(vtest::startMonitoredAgent(*agent, state), qPrintable(agent->log()));

        window = std::make_unique<MainWindow>();
    }

    void cleanupTestCase()
    {
        window.reset();
        agent.reset();
    }

    void deviceAddedIsPolled()
    {
        QVERIFY(vtest::addPolledDevice(window.get(), QStringLiteral("127.0.0.1"), 15000));
        auto dev = device();
        QTRY_COMPARE_WITH_TIMEOUT(dev->upsInfo[0].get(), QStringLiteral("BP-3000"), 10000);
        QCOMPARE(dev->upsInfo[1].get(), QStringLiteral("Brenmoor Power"));
        QCOMPARE(dev->agentInfo.get(), QStringLiteral("Vardello test agent"));
        QCOMPARE(dev->battVoltage.load(), 54.5f);
        QCOMPARE(dev->inputPhases.load(), 3);
        QCOMPARE(dev->inputVoltage[0].load(), 230.0f);
    }

    // A change at the agent reaches the record within a few poll periods.
    void changedValueArrives()
    {
        state[QStringLiteral("1.3.6.1.2.1.33.1.2.5.0")] = {QStringLiteral("integer"), QStringLiteral("512")};
        agent->writeState(state);
        QTRY_COMPARE_WITH_TIMEOUT(device()->battVoltage.load(), 51.2f, 10000);
    }

    void snmpV3UserFromTheHub()
    {
        // Stored and announced as the SNMPv3 user dialog does it.
        EUsm user;
        user.MONITOR_HOST_NO = 0;
        user.USM_NO = QStringLiteral("opsuser");
        user.AUTH_MODE = QStringLiteral("HMAC-SHA");
        user.USM_PASS = QString::fromLatin1(QByteArray("authpass1").toBase64());
        user.KEY_MODE = QStringLiteral("AES128");
        user.KEY_PASS = QString::fromLatin1(QByteArray("privpass1").toBase64());
        {
            MyDatabase db(Globa::usmDbPath);
            QVERIFY(user.insertToDB(QSqlDatabase::database(db.getConnectionName(), true)));
        }
        emit zodarovUdeviv.toConfigGuest(QStringLiteral("SNMPModule"), 0, namedVarsToMap(user));

        // The settings page switches to SNMPv3 and has every device rebuilt.
        Globa::snmpSettings.version = 3;
        Globa::snmpSettings.usmUser = QStringLiteral("opsuser");
        Globa::snmpSettings.authLevel = 2;
        Globa::snmpSettings.community = QStringLiteral("no-such-community");
        emit zodarovUdeviv.toLoadGlobalDev();

        state[QStringLiteral("1.3.6.1.2.1.33.1.2.5.0")] = {QStringLiteral("integer"), QStringLiteral("498")};
        agent->writeState(state);
        QTRY_COMPARE_WITH_TIMEOUT(device()->battVoltage.load(), 49.8f, 15000);
        QCOMPARE(device()->online.load(), 1);
    }

    void agentLostAndBack()
    {
        agent->pause();
        QTRY_COMPARE_WITH_TIMEOUT(device()->online.load(), 0, 15000);
        QCOMPARE(device()->upsCommOk.load(), 0);
        agent->resume();
        QTRY_VERIFY_WITH_TIMEOUT(device()->online.load() == 1 && device()->upsCommOk.load() == 1, 15000);
    }
};

VARDELLO_TEST_MAIN(TestMonitoring)
#include "tst_monitoring.moc"
