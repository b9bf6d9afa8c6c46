// Samples of a real device: the main window polls a private snmpd through the SNMP module, and a data
// store pass writes the agent's values into the device's history file; a frozen agent gets no row.
#include "core/state/globa.h"
#include "datastorepass.h"
#include "events/datastorethread.h"
#include "mainwindow/mainwindow.h"
#include "monitorfixture.h"
#include "snmpdrunner.h"
#include "storetest.h"

#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using namespace snmptest;

namespace {

const QString kIp = QStringLiteral("127.0.0.1");

int passWritten(dataStoreThread &store)
{
    const vtest::PassResult pass = vtest::runDataStorePass(store);
    return pass.finished ? pass.written : -1;
}

QList<QStringList> history(const QString &columns)
{
    return vtest::queryRows(Globa::dataLogDir + kIp + QStringLiteral(".db"),
                            QStringLiteral("SELECT %1 FROM Data ORDER BY rowid").arg(columns));
}

} // namespace

class TestDataStoreSnmp : public QObject
{
    Q_OBJECT

    QTemporaryDir agentDir;
    std::unique_ptr<SnmpdRunner> agent;
    std::unique_ptr<Globa> globa;
    std::unique_ptr<MainWindow> window;

    static std::shared_ptr<_UPS> device() { return Globa::getDevByIp(kIp); }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(vardello);
        globa = vtest::startMonitoringState();

        agent = std::make_unique<SnmpdRunner>(agentDir.path());
        QVERIFY2(vtest::startMonitoredAgent(*agent, fullUpsState()), qPrintable(agent->log()));

        window = std::make_unique<MainWindow>();
        QMetaObject::invokeMethod(window.get(), "addDeviceFromSearch", Q_ARG(QString, kIp));
        QVERIFY(device());
        QTRY_VERIFY_WITH_TIMEOUT(device()->upsCommOk.load() == 1 && device()->inputPhases.load() == 3, 15000);
    }

    void cleanupTestCase()
    {
        window.reset();
        agent.reset();
    }

    void agentValuesStored()
    {
        dataStoreThread store;
        QCOMPARE(passWritten(store), 1);
        const auto rows = history(QStringLiteral("inputnum,inputvol,inputfreq,outputnum,battvol,battcurr,battstat,"
                                                 "temphumi1,temphumi2,temphumi3,temphumi4"));
        QCOMPARE(rows.size(), 1);
        const QStringList row = rows.first();
        QCOMPARE(
            row.mid(0, 7),
            (QStringList{QStringLiteral("3"), QStringLiteral("230/231/232"), QStringLiteral("50.0/50.1/50.2"),
                         QStringLiteral("3"), QStringLiteral("54.5"), QStringLiteral("-1.2"), QStringLiteral("2")}));
        // Module 1 talks, module 2 is absent, 3 and 4 are not served.
        QVERIFY2(row.at(7) != QStringLiteral("0/0"), qPrintable(row.at(7)));
        QCOMPARE(row.mid(8), (QStringList{QStringLiteral("0/0"), QStringLiteral("0/0"), QStringLiteral("0/0")}));
    }

    void frozenAgentGetsNoRow()
    {
        dataStoreThread store;
        agent->pause();
        QTRY_COMPARE_WITH_TIMEOUT(device()->upsCommOk.load(), 0, 15000);
        QCOMPARE(passWritten(store), 0);
        QCOMPARE(history(QStringLiteral("count(*)")).value(0).value(0), QStringLiteral("1"));
        agent->resume();
        QTRY_COMPARE_WITH_TIMEOUT(device()->upsCommOk.load(), 1, 15000);
        QCOMPARE(passWritten(store), 1);
        QCOMPARE(history(QStringLiteral("count(*)")).value(0).value(0), QStringLiteral("2"));
    }
};

VARDELLO_TEST_MAIN(TestDataStoreSnmp)
#include "tst_datastore_snmp.moc"
