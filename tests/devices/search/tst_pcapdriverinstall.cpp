// The device search's capture-driver set-up against the platform's key/value store and its service
// manager: when the standard driver counts as present, and the service "zqnpf" set up through the shared
// pieces otherwise (those are tested in tests/libs/capturekit).

#include "countingservicemanager.h"
#include "devices/search/mypcapdriverinstall.h"
#include "platform/registry.h"
#include "platform/servicemanager.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QtTest>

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

class TestPcapDriverInstall : public QObject
{
    Q_OBJECT

    std::unique_ptr<vtest::CountingServiceManager> manager;

private slots:
    void init()
    {
        // A fresh store and system folder for every case (tempRoot() would point the store back).
        const QString systemDir = vtest::tempRoot() + "/system32";
        vtest::freshAppData();
        QDir(systemDir).removeRecursively();
        QDir().mkpath(systemDir);
        manager = std::make_unique<vtest::CountingServiceManager>(false);
        manager->setSystemDirectory(systemDir);
        ServiceManager::setInstance(manager.get());
    }
    void cleanup()
    {
        ServiceManager::setInstance(nullptr);
        manager.reset();
    }

    // On Linux libpcap needs no driver: the probe leaves its empty key and nothing else happens.
    void linuxNeedsNoDriver()
    {
        ServiceManager::setInstance(nullptr);
        QVERIFY(ServiceManager::instance().captureFacilityBuiltIn());
        MyPcapDriverInstall().Init_Driver();
        QVERIFY(Registry::keyExists(NpfKey));
        QVERIFY(!Registry::contains(NpfKey, "ImagePath"));
        QVERIFY(!Registry::keyExists(OwnKey));
        QVERIFY(!ServiceManager::instance().serviceExists("zqnpf"));
    }

    // Whether the standard driver counts as present decides whether the own service is set up.
    void standardDriverProbe_data()
    {
        QTest::addColumn<QString>("imagePath");  // "-": no standard key at all
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<bool>("ownSetUp");
        QTest::newRow("present") << "\\SystemRoot\\system32\\drivers\\npf.sys" << true << false;
        QTest::newRow("present, other case") << "System32\\DRIVERS\\NPF.SYS" << true << false;
        QTest::newRow("file missing") << "system32\\drivers\\npf.sys" << false << true;
        QTest::newRow("other image") << "system32\\drivers\\other.sys" << true << true;
        QTest::newRow("key without image") << "" << true << true;
        QTest::newRow("no key") << "-" << true << true;
    }
    void standardDriverProbe()
    {
        QFETCH(QString, imagePath);
        QFETCH(bool, fileThere);
        QFETCH(bool, ownSetUp);
        if (imagePath != "-") {
            QVERIFY(Registry::createKey(NpfKey));
            if (!imagePath.isEmpty())
                Registry::setValue(NpfKey, "ImagePath", imagePath);
        }
        if (fileThere) {
            QFile f(manager->systemDirectory() + "/npf.sys");
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        MyPcapDriverInstall().Init_Driver();
        QVERIFY(Registry::keyExists(NpfKey));
        QCOMPARE(Registry::keyExists(OwnKey), ownSetUp);
        QCOMPARE(manager->serviceExists("zqnpf"), ownSetUp);
        QCOMPARE(manager->starts, ownSetUp ? 1 : 0);
    }

    // A first set-up registers the key and the kernel driver "zqnpf" with the plain path through the shared
    // pieces (tests/libs/capturekit) and starts it; a second run finds it all in place and starts nothing.
    void firstSetUp()
    {
        MyPcapDriverInstall().Init_Driver();
        QCOMPARE(Registry::value(OwnKey, "DisplayName").toString(), QStringLiteral("zqnpf"));
        QCOMPARE(Registry::value(OwnKey, "ImagePath").toString(), "\\??\\" + driverPath());
        QCOMPARE(Registry::value(SecurityKey, "Security").toByteArray().size(), 168);
        QVERIFY(driverPath().endsWith("\\winpcap_dll\\32\\npf.sys"));

        const QString service = StoreServiceManager::serviceKey("zqnpf");
        QCOMPARE(Registry::value(service, "BinaryPath").toString(), driverPath());
        QCOMPARE(Registry::value(service, "Type").toInt(), 1);
        QCOMPARE(Registry::value(service, "Start").toInt(), 1);
        QCOMPARE(vtest::serviceState("zqnpf"), int(ServiceManager::Running));
        QCOMPARE(manager->creates, 1);
        QCOMPARE(manager->starts, 1);

        MyPcapDriverInstall().Init_Driver();
        QCOMPARE(manager->creates, 1);
        QCOMPARE(manager->starts, 1);
    }

    // An existing key of a moved program gets its path back, and a running service is left running, not
    // restarted.
    void existingKeyRunningService()
    {
        QVERIFY(Registry::createKey(OwnKey));
        Registry::setValue(OwnKey, "ImagePath", "\\??\\C:\\Old\\winpcap_dll\\32\\npf.sys");
        vtest::seedService("zqnpf", driverPath(), ServiceManager::Running);
        MyPcapDriverInstall().Init_Driver();
        QCOMPARE(Registry::value(OwnKey, "ImagePath").toString(), "\\??\\" + driverPath());
        QCOMPARE(manager->stops, 0);
        QCOMPARE(manager->starts, 0);
    }

    void refusedOrMissingArguments()
    {
        QCOMPARE(MyPcapDriverInstall::installDriverService(nullptr, "x"), -1);
        QCOMPARE(MyPcapDriverInstall::installDriverService("zqnpf", nullptr), -1);
        QCOMPARE(MyPcapDriverInstall::startDriverService(nullptr, nullptr), -1);
        manager->allowed = false;
        QCOMPARE(MyPcapDriverInstall::installDriverService("zqnpf", "C:\\drv\\npf.sys"), -1);
        QCOMPARE(MyPcapDriverInstall::startDriverService("zqnpf", "C:\\drv\\npf.sys"), -1);
        MyPcapDriverInstall().Init_Driver();
        QCOMPARE(manager->creates, 0);
        QCOMPARE(manager->starts, 0);
    }
};

VARDELLO_TEST_MAIN(TestPcapDriverInstall)
#include "tst_pcapdriverinstall.moc"
