// The finder's capture-driver set-up against the platform's key/value store and its service manager:
// the service "npf" is registered and started at every start, whatever the system offers by itself.

#include "countingservicemanager.h"
#include "finder/search/mypcapdriverinstall.h"
#include "logrecorder.h"
#include "platform/registry.h"
#include "platform/servicemanager.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QtTest>

#include <memory>

using platform::Registry;
using platform::ServiceManager;
using platform::StoreServiceManager;

namespace {

const QString NpfKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\NPF");
const QString OwnKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\ZQNPF");
const QString SecurityKey = OwnKey + QStringLiteral("\\Security");

QString driverPath()
{
    return QString(QCoreApplication::applicationDirPath() + "/winpcap_dll/32/npf.sys").replace('/', '\\');
}

} // namespace

class TestFinderPcapDriverInstall : public QObject
{
    Q_OBJECT

    std::unique_ptr<vtest::CountingServiceManager> manager;

private slots:
    void init()
    {
        vtest::freshAppData();
        manager = std::make_unique<vtest::CountingServiceManager>(true);
        ServiceManager::setInstance(manager.get());
    }
    void cleanup()
    {
        ServiceManager::setInstance(nullptr);
        manager.reset();
    }

    // Even where the system's capture facility is built in, the finder registers and starts its
    // driver: the standard key is only opened, the own key is the shared one (tests/libs/capturekit) under
    // the name "npf".
    void firstStart()
    {
        QVERIFY(manager->captureFacilityBuiltIn());
        vtest::LogRecorder log;
        MyPcapDriverInstall().Init_Driver();

        QVERIFY(Registry::keyExists(NpfKey));
        QVERIFY(!Registry::contains(NpfKey, "ImagePath"));
        QCOMPARE(Registry::value(OwnKey, "DisplayName").toString(), QStringLiteral("npf"));
        QCOMPARE(Registry::value(OwnKey, "ImagePath").toString(), "\\??\\" + driverPath());
        QCOMPARE(Registry::value(SecurityKey, "Security").toByteArray().size(), 168);

        const QString service = StoreServiceManager::serviceKey("npf");
        QCOMPARE(Registry::value(service, "BinaryPath").toString(), driverPath());
        QCOMPARE(Registry::value(service, "DisplayName").toString(), QStringLiteral("npf"));
        QCOMPARE(vtest::serviceState("npf"), int(ServiceManager::Running));
        QVERIFY(!Registry::keyExists(StoreServiceManager::serviceKey("zqnpf")));
        QCOMPARE(manager->creates, 1);
        QCOMPARE(manager->starts, 1);

        const QString quoted = QStringLiteral("\"%1\"").arg(QString(driverPath()).replace("\\", "\\\\"));
        QCOMPARE(log.matching("Start driver"), QStringList{"Start driver " + quoted + " " + quoted});
        QVERIFY(!log.contains("driver start failed"));

        // The next start finds the service running: no further create or start call.
        MyPcapDriverInstall().Init_Driver();
        QCOMPARE(manager->creates, 1);
        QCOMPARE(manager->starts, 1);
        QCOMPARE(MyPcapDriverInstall::startDriverService("npf", driverPath().toLatin1().constData()), 0);
        QCOMPARE(manager->starts, 1);
    }

    // An existing key goes through the shared registration; the service is started all the same.
    void existingKey()
    {
        QVERIFY(Registry::createKey(OwnKey));
        Registry::setValue(OwnKey, "ImagePath", "\\??\\C:\\Old\\winpcap_dll\\32\\npf.sys");
        MyPcapDriverInstall().Init_Driver();
        QCOMPARE(Registry::value(OwnKey, "ImagePath").toString(), "\\??\\" + driverPath());
        QVERIFY(!Registry::keyExists(SecurityKey));
        QCOMPARE(vtest::serviceState("npf"), int(ServiceManager::Running));
    }

    // A refused service manager or a service stuck in a pending state: the keys are written, the
    // failure is logged, nothing is shown.
    void startFails_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("manager refused") << true;
        QTest::newRow("stuck service") << false;
    }
    void startFails()
    {
        QFETCH(bool, refused);
        if (refused) {
            manager->allowed = false;
        } else {
            vtest::seedService("npf", driverPath(), ServiceManager::StopPending, true);
        }
        vtest::LogRecorder log;
        MyPcapDriverInstall().Init_Driver();
        QCOMPARE(Registry::value(OwnKey, "DisplayName").toString(), QStringLiteral("npf"));
        QCOMPARE(log.matching("Start driver").size(), 1);
        QCOMPARE(log.matching("driver start failed").size(), 1);
        QCOMPARE(manager->starts, 0);
    }

    // A store that cannot be written ends the set-up before anything else happens.
    void storeNotWritable()
    {
        QVERIFY(QDir().mkpath(Registry::storePath())); // a folder where the store file belongs
        vtest::LogRecorder log;
        MyPcapDriverInstall().Init_Driver();
        QVERIFY(!Registry::keyExists(OwnKey));
        QCOMPARE(manager->creates, 0);
        QVERIFY(log.matching("Start driver").isEmpty());
        QVERIFY(QDir().rmdir(Registry::storePath()));
    }
};

VARDELLO_TEST_MAIN(TestFinderPcapDriverInstall)
#include "tst_pcapdriverinstall.moc"
