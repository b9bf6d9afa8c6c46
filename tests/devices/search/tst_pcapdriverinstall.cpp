// Capture driver set-up against the platform's key/value store and its service manager.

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

void seedService(const QString &binary, ServiceManager::State state, bool stuck = false)
{
    StoreServiceManager seed(false);
    QVERIFY(seed.createKernelDriverService("zqnpf", "zqnpf", binary));
    Registry::setValue(StoreServiceManager::serviceKey("zqnpf"), "State", int(state));
    Registry::setValue(StoreServiceManager::serviceKey("zqnpf"), "Stuck", stuck);
}

int stateOf(const QString &service)
{
    return Registry::value(StoreServiceManager::serviceKey(service), "State", -1).toInt();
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

    // A first set-up writes the whole service key, its security descriptor, and registers and starts
    // the kernel driver with the plain path.
    void firstSetUp()
    {
        MyPcapDriverInstall().Init_Driver();
        QCOMPARE(Registry::value(OwnKey, "DisplayName").toString(), QStringLiteral("zqnpf"));
        QCOMPARE(Registry::value(OwnKey, "ErrorControl").toUInt(), 1u);
        QCOMPARE(Registry::value(OwnKey, "ImagePath").toString(), "\\??\\" + driverPath());
        QCOMPARE(Registry::value(OwnKey, "Start").toUInt(), 1u);
        QCOMPARE(Registry::value(OwnKey, "TimestampMode").toUInt(), 0u);
        QCOMPARE(Registry::value(OwnKey, "Type").toUInt(), 1u);
        QVERIFY(driverPath().endsWith("\\winpcap_dll\\32\\npf.sys"));
        QVERIFY(!driverPath().contains('/'));

        const QByteArray sd = Registry::value(SecurityKey, "Security").toByteArray();
        QCOMPARE(sd.size(), 168);
        QCOMPARE(sd.left(4).toHex(), QByteArray("01001480"));  // revision 1, self-relative, DACL and SACL
        // Owner and group are LocalSystem, S-1-5-18.
        const QByteArray localSystem = QByteArray::fromHex("010100000000000512000000");
        QCOMPARE(sd.mid(0x90, 12), localSystem);
        QCOMPARE(sd.mid(0x9c, 12), localSystem);

        const QString service = StoreServiceManager::serviceKey("zqnpf");
        QCOMPARE(Registry::value(service, "BinaryPath").toString(), driverPath());
        QCOMPARE(Registry::value(service, "Type").toInt(), 1);
        QCOMPARE(Registry::value(service, "Start").toInt(), 1);
        QCOMPARE(stateOf("zqnpf"), int(ServiceManager::Running));
        QCOMPARE(manager->creates, 1);
        QCOMPARE(manager->starts, 1);

        // A second run finds it all in place and starts nothing.
        MyPcapDriverInstall().Init_Driver();
        QCOMPARE(manager->creates, 1);
        QCOMPARE(manager->starts, 1);
    }

    // Only "ImagePath" of an existing key is touched, and only when it no longer names the driver.
    void existingKey_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("program moved") << "\\??\\C:\\Old\\winpcap_dll\\32\\npf.sys" << true;
        QTest::newRow("still ours") << "\\??\\" + driverPath() << false;
        QTest::newRow("other case is another path") << "\\??\\" + driverPath().toUpper() << true;
    }
    void existingKey()
    {
        QFETCH(QString, before);
        QFETCH(bool, rewritten);
        QVERIFY(Registry::createKey(OwnKey));
        Registry::setValue(OwnKey, "ImagePath", before);
        Registry::setValue(OwnKey, "Start", 3u);
        seedService(driverPath(), ServiceManager::Running);
        MyPcapDriverInstall().Init_Driver();
        QCOMPARE(Registry::value(OwnKey, "ImagePath").toString(), rewritten ? "\\??\\" + driverPath() : before);
        QCOMPARE(Registry::value(OwnKey, "Start").toUInt(), 3u);
        QVERIFY(!Registry::contains(OwnKey, "Type"));
        QVERIFY(!Registry::keyExists(SecurityKey));
        // A running service is left running, not restarted.
        QCOMPARE(manager->stops, 0);
        QCOMPARE(manager->starts, 0);
    }

    // The service's state decides what installing and starting do.
    void serviceStates_data()
    {
        QTest::addColumn<int>("state");  // 0: no service yet
        QTest::addColumn<bool>("stuck");
        QTest::addColumn<int>("installResult");
        QTest::addColumn<int>("startResult");
        QTest::addColumn<int>("stops");
        QTest::addColumn<int>("starts");
        QTest::addColumn<int>("finalState");
        QTest::newRow("new") << 0 << false << 0 << 0 << 0 << 1 << int(ServiceManager::Running);
        QTest::newRow("stopped") << int(ServiceManager::Stopped) << false << 0 << 0 << 0 << 1 << int(ServiceManager::Running);
        QTest::newRow("running") << int(ServiceManager::Running) << false << 0 << 0 << 0 << 0 << int(ServiceManager::Running);
        QTest::newRow("start pending") << int(ServiceManager::StartPending) << false << 0 << 0 << 1 << 1
                                       << int(ServiceManager::Running);
        QTest::newRow("paused") << int(ServiceManager::Paused) << false << 0 << 0 << 1 << 1 << int(ServiceManager::Running);
        QTest::newRow("stuck pending") << int(ServiceManager::StopPending) << true << -1 << -1 << 2 << 0
                                       << int(ServiceManager::StopPending);
    }
    void serviceStates()
    {
        QFETCH(int, state);
        QFETCH(bool, stuck);
        QFETCH(int, installResult);
        QFETCH(int, startResult);
        QFETCH(int, stops);
        QFETCH(int, starts);
        QFETCH(int, finalState);
        if (state)
            seedService("C:\\drv\\npf.sys", ServiceManager::State(state), stuck);
        QCOMPARE(MyPcapDriverInstall::installDriverService("zqnpf", "C:\\drv\\npf.sys"), installResult);
        if (stuck)
            QCOMPARE(manager->interrogations, 11);  // one look, ten polls
        // Installing once more finds a settled service (or the same stuck one).
        QCOMPARE(MyPcapDriverInstall::startDriverService("zqnpf", "C:\\drv\\npf.sys"), startResult);
        QCOMPARE(manager->stops, stops);
        QCOMPARE(manager->starts, starts);
        QCOMPARE(stateOf("zqnpf"), finalState);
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
