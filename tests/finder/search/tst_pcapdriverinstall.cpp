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

int stateOf(const QString &service)
{
    return Registry::value(StoreServiceManager::serviceKey(service), "State", -1).toInt();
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
    // driver: the standard key is only opened, the own key gets its six values and the descriptor.
    void firstStart()
    {
        QVERIFY(manager->captureFacilityBuiltIn());
        vtest::LogRecorder log;
        MyPcapDriverInstall().Init_Driver();

        QVERIFY(Registry::keyExists(NpfKey));
        QVERIFY(!Registry::contains(NpfKey, "ImagePath"));
        QCOMPARE(Registry::value(OwnKey, "DisplayName").toString(), QStringLiteral("npf"));
        QCOMPARE(Registry::value(OwnKey, "ErrorControl").toUInt(), 1u);
        QCOMPARE(Registry::value(OwnKey, "ImagePath").toString(), "\\??\\" + driverPath());
        QCOMPARE(Registry::value(OwnKey, "Start").toUInt(), 1u);
        QCOMPARE(Registry::value(OwnKey, "TimestampMode").toUInt(), 0u);
        QCOMPARE(Registry::value(OwnKey, "Type").toUInt(), 1u);

        const QByteArray sd = Registry::value(SecurityKey, "Security").toByteArray();
        QCOMPARE(sd.size(), 168);
        QCOMPARE(sd.left(4).toHex(), QByteArray("01001480")); // revision 1, self-relative, DACL and SACL
        const QByteArray localSystem = QByteArray::fromHex("010100000000000512000000");
        QCOMPARE(sd.mid(0x90, 12), localSystem); // owner
        QCOMPARE(sd.mid(0x9c, 12), localSystem); // group
        // The four allowed entries with their masks, in order.
        QCOMPARE(sd.mid(0x38, 8).toHex(), QByteArray("00001400fd010200"));
        QCOMPARE(sd.mid(0x4c, 8).toHex(), QByteArray("00001800ff010f00"));
        QCOMPARE(sd.mid(0x64, 8).toHex(), QByteArray("000014008d010200"));
        QCOMPARE(sd.mid(0x78, 8).toHex(), QByteArray("00001800fd010200"));

        const QString service = StoreServiceManager::serviceKey("npf");
        QCOMPARE(Registry::value(service, "BinaryPath").toString(), driverPath());
        QCOMPARE(Registry::value(service, "DisplayName").toString(), QStringLiteral("npf"));
        QCOMPARE(stateOf("npf"), int(ServiceManager::Running));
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

    // Only "ImagePath" of an existing key is touched, and only when it no longer names the driver.
    void existingKey_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("program moved") << "\\??\\C:\\Old\\winpcap_dll\\32\\npf.sys" << true;
        QTest::newRow("still ours") << "\\??\\" + driverPath() << false;
        QTest::newRow("other case is another path") << "\\??\\" + driverPath().toUpper() << true;
        QTest::newRow("none") << QString() << true;
    }
    void existingKey()
    {
        QFETCH(QString, before);
        QFETCH(bool, rewritten);
        QVERIFY(Registry::createKey(OwnKey));
        if (!before.isNull())
            Registry::setValue(OwnKey, "ImagePath", before);
        Registry::setValue(OwnKey, "Start", 3u);
        MyPcapDriverInstall().Init_Driver();
        QCOMPARE(Registry::value(OwnKey, "ImagePath").toString(), rewritten ? "\\??\\" + driverPath() : before);
        QCOMPARE(Registry::value(OwnKey, "Start").toUInt(), 3u);
        QVERIFY(!Registry::contains(OwnKey, "Type"));
        QVERIFY(!Registry::keyExists(SecurityKey));
        QCOMPARE(stateOf("npf"), int(ServiceManager::Running));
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
            QVERIFY(manager->createKernelDriverService("npf", "npf", driverPath()));
            Registry::setValue(StoreServiceManager::serviceKey("npf"), "State", int(ServiceManager::StopPending));
            Registry::setValue(StoreServiceManager::serviceKey("npf"), "Stuck", true);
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
