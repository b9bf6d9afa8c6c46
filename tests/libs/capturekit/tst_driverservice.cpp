// The capture-driver service both programs set up through the platform layer's key/value store and
// service manager: the service key with its values and security descriptor, the rewriting of a moved
// driver's path, and the install and start sequences for every state the service can be in.

#include "capturekit/driverservice.h"
#include "countingservicemanager.h"
#include "platform/registry.h"
#include "platform/servicemanager.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QtTest>

#include <memory>

using platform::Registry;
using platform::ServiceManager;
using platform::StoreServiceManager;

namespace {

const QString Key = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\ZQNPF");
const QString SecurityKey = Key + QStringLiteral("\\Security");
const char *const Driver = "C:\\drv\\npf.sys";

} // namespace

class TestDriverService : public QObject
{
    Q_OBJECT

    std::unique_ptr<vtest::CountingServiceManager> manager;

private slots:
    void init()
    {
        vtest::freshAppData();
        manager = std::make_unique<vtest::CountingServiceManager>(false);
        ServiceManager::setInstance(manager.get());
    }
    void cleanup()
    {
        ServiceManager::setInstance(nullptr);
        manager.reset();
    }

    // The driver file below the program folder, in the backslash form the service manager keeps.
    void driverPathForm()
    {
        QVERIFY(!capturekit::isWow64());
        const QString path = capturekit::driverPath(false);
        QVERIFY(path.endsWith("\\winpcap_dll\\32\\npf.sys"));
        QVERIFY(capturekit::driverPath(true).endsWith("\\winpcap_dll\\64\\npf.sys"));
        QVERIFY(!path.contains('/'));
        QCOMPARE(path, QString(QCoreApplication::applicationDirPath() + "/winpcap_dll/32/npf.sys").replace('/', '\\'));
    }

    // A new key gets the six service values under the caller's display name and the descriptor.
    void newKey_data()
    {
        QTest::addColumn<QString>("displayName");
        QTest::newRow("the monitor's service") << "zqnpf";
        QTest::newRow("the finder's service") << "npf";
    }
    void newKey()
    {
        QFETCH(QString, displayName);
        const QString driver = capturekit::driverPath(false);
        QVERIFY(capturekit::registerServiceKey(Key, displayName, driver));
        QCOMPARE(Registry::value(Key, "DisplayName").toString(), displayName);
        QCOMPARE(Registry::value(Key, "ErrorControl").toUInt(), 1u);
        QCOMPARE(Registry::value(Key, "ImagePath").toString(), "\\??\\" + driver);
        QCOMPARE(Registry::value(Key, "Start").toUInt(), 1u);
        QCOMPARE(Registry::value(Key, "TimestampMode").toUInt(), 0u);
        QCOMPARE(Registry::value(Key, "Type").toUInt(), 1u);

        const QByteArray sd = Registry::value(SecurityKey, "Security").toByteArray();
        QCOMPARE(sd, capturekit::securityDescriptor());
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
        // Registering is all: no service is created or started here.
        QCOMPARE(manager->creates, 0);
        QCOMPARE(manager->starts, 0);
    }

    // Only "ImagePath" of an existing key is touched, and only when it no longer names the driver.
    void existingKey_data()
    {
        QTest::addColumn<QString>("before"); // null: the key has no "ImagePath"
        QTest::addColumn<bool>("rewritten");
        const QString driver = capturekit::driverPath(false);
        QTest::newRow("program moved") << "\\??\\C:\\Old\\winpcap_dll\\32\\npf.sys" << true;
        QTest::newRow("still ours") << "\\??\\" + driver << false;
        QTest::newRow("other case is another path") << "\\??\\" + driver.toUpper() << true;
        QTest::newRow("none") << QString() << true;
    }
    void existingKey()
    {
        QFETCH(QString, before);
        QFETCH(bool, rewritten);
        const QString driver = capturekit::driverPath(false);
        QVERIFY(Registry::createKey(Key));
        if (!before.isNull())
            Registry::setValue(Key, "ImagePath", before);
        Registry::setValue(Key, "Start", 3u);
        QVERIFY(capturekit::registerServiceKey(Key, QStringLiteral("zqnpf"), driver));
        QCOMPARE(Registry::value(Key, "ImagePath").toString(), rewritten ? "\\??\\" + driver : before);
        QCOMPARE(Registry::value(Key, "Start").toUInt(), 3u);
        QVERIFY(!Registry::contains(Key, "Type"));
        QVERIFY(!Registry::contains(Key, "DisplayName"));
        QVERIFY(!Registry::keyExists(SecurityKey));
    }

    // The service's state decides what installing and starting do.
    void serviceStates_data()
    {
        QTest::addColumn<int>("state"); // 0: no service yet
        QTest::addColumn<bool>("stuck");
        QTest::addColumn<int>("installResult");
        QTest::addColumn<int>("startResult");
        QTest::addColumn<int>("stops");
        QTest::addColumn<int>("starts");
        QTest::addColumn<int>("finalState");
        const int running = ServiceManager::Running;
        QTest::newRow("new") << 0 << false << 0 << 0 << 0 << 1 << running;
        QTest::newRow("stopped") << int(ServiceManager::Stopped) << false << 0 << 0 << 0 << 1 << running;
        QTest::newRow("running") << running << false << 0 << 0 << 0 << 0 << running;
        QTest::newRow("start pending") << int(ServiceManager::StartPending) << false << 0 << 0 << 1 << 1 << running;
        QTest::newRow("paused") << int(ServiceManager::Paused) << false << 0 << 0 << 1 << 1 << running;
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
            vtest::seedService("zqnpf", Driver, ServiceManager::State(state), stuck);
        QCOMPARE(capturekit::installDriverService("zqnpf", Driver), installResult);
        if (stuck)
            QCOMPARE(manager->interrogations, 11); // one look, ten polls
        // Installing once more finds a settled service (or the same stuck one).
        QCOMPARE(capturekit::startDriverService("zqnpf", Driver), startResult);
        QCOMPARE(manager->stops, stops);
        QCOMPARE(manager->starts, starts);
        QCOMPARE(vtest::serviceState("zqnpf"), finalState);
    }

    void refusedOrMissingArguments()
    {
        QCOMPARE(capturekit::installDriverService(nullptr, "x"), -1);
        QCOMPARE(capturekit::installDriverService("zqnpf", nullptr), -1);
        QCOMPARE(capturekit::startDriverService(nullptr, nullptr), -1);
        manager->allowed = false;
        QCOMPARE(capturekit::installDriverService("zqnpf", Driver), -1);
        QCOMPARE(capturekit::startDriverService("zqnpf", Driver), -1);
        QCOMPARE(manager->creates, 0);
        QCOMPARE(manager->starts, 0);
    }
};

VARDELLO_TEST_MAIN(TestDriverService)
#include "tst_driverservice.moc"
