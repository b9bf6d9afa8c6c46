// The framework's own bookkeeping: sub-device ids, the unit registry, sub-device status and the
// poller's timer and attach/detach rules.
#include "testsupport.h"
#include "zqface/zqface.h"

#include "zqpersist/entities.h"

#include <QAtomicInteger>
#include <QSignalSpy>

#include <limits>

namespace {

// The unit is neither registered nor attached nor initialised; each test does what it needs.
// Without a host, the device id also serves as the key under which the registry finds the unit.
IDeviceUnitPtr makeUnit(const QString &devId, const QString &ip = QStringLiteral("10.0.0.1"))
{
    auto unit = std::make_shared<IDeviceUnit>();
    unit->setDevId(devId);
    unit->setIp(ip);
    return unit;
}

// Records each poll instead of sending a request. The guest's thread calls requestUnit() while the
// test thread reads the results, so the counter is atomic and the key list has a mutex.
class CountingGuest : public IMonitorGuest
{
public:
    QAtomicInteger<int> polls{0};
    QStringList polledKeys() const
    {
        // The list is copied while the lock is held, so the caller can go through its copy while
        // polling continues.
        QMutexLocker lock(&mutex);
        return keys;
    }

protected:
    void requestUnit(IDeviceUnitPtr unit) override
    {
        // The counter goes up before the key is added, so for a moment it can be one ahead of the
        // list. Relaxed order is enough, because the mutex protects the keys.
        polls.fetchAndAddRelaxed(1);
        QMutexLocker lock(&mutex);
        keys << unit->unitKey();
    }

private:
    mutable QMutex mutex;
    QStringList keys;
};

} // namespace

class TestZqface : public QObject
{
    Q_OBJECT
private slots:
    // The registry is static and outlives each test. Qt Test calls this after every test function
    // and data row, also after a failure, so no unit leaks into the next one.
    void cleanup() { GlobalDevUnits::clearClient(); }

    void subDeviceIds_data()
    {
        QTest::addColumn<QString>("subDevId");
        QTest::addColumn<QString>("devId");
        QTest::addColumn<int>("type");
        // An id is made of device, type and a number padded to three digits, separated by colons:
        // these arguments give 12:1:001, and the next row gives 7:7:003.
        QTest::newRow("ups") << IDeviceUnit::makeSubDevId("12", 1, 1) << "12" << 1;
        QTest::newRow("module 3") << IDeviceUnit::makeSubDevId("7", 7, 3) << "7" << 7;
        QTest::newRow("empty") << QString() << QString() << 0;
        QTest::newRow("no parts") << "12" << QString() << 0;
        // The number part has to have its three digits. A malformed id gives a null device id and
        // type 0, never a partial result.
        QTest::newRow("short number") << "12:7:3" << QString() << 0;
        QTest::newRow("no device") << ":7:003" << QString() << 0;
    }
    void subDeviceIds()
    {
        QFETCH(QString, subDevId);
        QFETCH(QString, devId);
        QFETCH(int, type);
        QCOMPARE(IDeviceUnit::getDevIDBySubDev(subDevId), devId);
        QCOMPARE(IDeviceUnit::getDevType(subDevId), type);
    }

    // Finds units by key, by device id and by sub-device id; unknown and malformed ids give null.
    void registry()
    {
        auto a = makeUnit("1");
        auto b = makeUnit("2");
        GlobalDevUnits::addUnit(a);
        GlobalDevUnits::addUnit(b);
        QCOMPARE(GlobalDevUnits::getDeviceUnit("1"), a);
        QCOMPARE(GlobalDevUnits::getDeviceUnitByDevId("2"), b);
        // The sub-device id is 2:7:004, and the unit found is the one that owns it, device 2.
        QCOMPARE(GlobalDevUnits::getDeviceUnitBySubDevId(IDeviceUnit::makeSubDevId("2", 7, 4)), b);
        QVERIFY(!GlobalDevUnits::getDeviceUnitByDevId("3"));
        QVERIFY(!GlobalDevUnits::getDeviceUnitBySubDevId("garbage"));

        // Same key replaces; removing the replaced one leaves the new one.
        auto a2 = makeUnit("1", "10.0.0.9");
        GlobalDevUnits::addUnit(a2);
        QCOMPARE(GlobalDevUnits::unitCount(), 2);
        QVERIFY(!GlobalDevUnits::removeUnit(a));
        QCOMPARE(GlobalDevUnits::getDeviceUnit("1"), a2);
        QVERIFY(GlobalDevUnits::removeUnit(a2));
        QVERIFY(!GlobalDevUnits::getDeviceUnit("1"));
        GlobalDevUnits::clearClient();
        QCOMPARE(GlobalDevUnits::unitCount(), 0);
    }

    // Follows one sub-device from its first use to its removal, including the alarm set kept in
    // its status.
    void subDeviceStatus()
    {
        auto unit = makeUnit("5");
        unit->initUnit();
        QCOMPARE(unit->subUnits().keys(), QStringList{"5"});
        const QString ups = unit->commandTarget(1, 1);
        QCOMPARE(ups, QStringLiteral("5:1:001"));
        DeviceStatusPtr status = unit->subDevStatus(ups);
        QVERIFY(status);
        // A second request has to return the same object, otherwise alarms added through one
        // pointer would be missing from the other.
        QCOMPARE(unit->subDevStatus(ups), status);
        QVERIFY(!unit->subDevStatus(IDeviceUnit::makeSubDevId("6", 1, 1)));
        QVERIFY(status->addAlarm(3));
        // Adding an alarm that is already set returns false, so a caller can tell a new alarm from
        // a repeated one.
        QVERIFY(!status->addAlarm(3));
        QVERIFY(status->addAlarm(1));
        // Alarms come back in ascending order, although 3 was added before 1.
        QCOMPARE(status->alarms(), (QList<int>{1, 3}));
        status->deleteAlarm(3);
        QVERIFY(!status->hasAlarm(3));
        unit->removeSubUnit(ups);
        // The entry under the unit's own id, made by initUnit(), stays.
        QCOMPARE(unit->subUnits().size(), 1);
    }

    void unitFromHost()
    {
        auto host = std::make_shared<EMonitorHost>();
        host->hostKey = QStringLiteral("9");
        host->ip = QStringLiteral("192.168.1.9");
        host->snmpPort = quint16(1161);
        host->areaId = QStringLiteral("3");
        IDeviceUnit unit;
        QVERIFY(unit.setUpFromHost(host));
        QCOMPARE(unit.unitKey(), QStringLiteral("9"));
        QCOMPARE(unit.unitIp(), QStringLiteral("192.168.1.9"));
        QCOMPARE(unit.unitPort(), quint16(1161));
        QCOMPARE(unit.unitAreaId(), QStringLiteral("3"));
        QCOMPARE(unit.unitHost(), PersistPtr(host));
        // An entity of another kind and a null pointer are both refused.
        QVERIFY(!unit.setUpFromHost(std::make_shared<EUps>()));
        QVERIFY(!unit.setUpFromHost(PersistPtr()));
    }

    // Polling starts at once when the timer starts, stops on request, and a detached unit leaves both
    // the poller and the registry (only when it is the registered one).
    void guestPollsAttachedUnits()
    {
        CountingGuest guest;
        auto a = makeUnit("1");
        auto b = makeUnit("2");
        GlobalDevUnits::addUnit(a);
        GlobalDevUnits::addUnit(b);
        guest.attachUnit(a);
        guest.attachUnit(b);
        // The period is static, counted in seconds and shared by all guests; one second keeps the
        // waits below short.
        IMonitorGuest::updatePollConfig(1, 0, 0, 0);
        guest.startRequestTimer(); // before the thread runs: noted only
        guest.prepareGuest();
        guest.start();
        // Two units are attached, so one round makes two polls and four polls need a second round.
        QTRY_VERIFY(guest.polls.loadRelaxed() >= 2);
        QTRY_VERIFY(guest.polls.loadRelaxed() >= 4); // the timer fires again
        guest.stopRequestTimer();
        // Gives a round that is already under way time to finish before the count is taken.
        QTest::qWait(50);
        const int stopped = guest.polls.loadRelaxed();
        // Longer than the one-second period, so a timer that was still running would fire and
        // change the count.
        QTest::qWait(1300);
        QCOMPARE(guest.polls.loadRelaxed(), stopped);

        auto aOld = makeUnit("1");
        guest.detachUnit(aOld); // not the attached or registered one
        QVERIFY(guest.isAttached(a));
        QCOMPARE(GlobalDevUnits::getDeviceUnit("1"), a);
        guest.detachUnit(a);
        QVERIFY(!guest.isAttached(a));
        QVERIFY(!GlobalDevUnits::getDeviceUnit("1"));
        QCOMPARE(GlobalDevUnits::getDeviceUnit("2"), b);

        guest.startRequestTimer();
        QTRY_VERIFY(guest.polls.loadRelaxed() > stopped);
        // The first "stopped" keys date from before the detach, when unit 1 was still polled.
        // Skipping them leaves the polls made since.
        QVERIFY(!guest.polledKeys().mid(stopped).contains("1"));
        // The thread has to have ended before guest goes out of scope, and the shutdown also lets
        // go of the attached units.
        guest.shutdownGuest();
        QVERIFY(!guest.isRunning());
        QVERIFY(guest.attachedUnits().isEmpty());
    }

    void pollPeriodBounds_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("period");
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("negative") << -5 << 1;
        QTest::newRow("plain") << 7 << 7;
        // The largest int divided by 1000 is 2147483. That many seconds are 2147483000
        // milliseconds, which still fit in an int; one second more would not.
        QTest::newRow("milliseconds would overflow") << std::numeric_limits<int>::max() << std::numeric_limits<int>::max() / 1000;
    }
    void pollPeriodBounds()
    {
        QFETCH(int, requested);
        QFETCH(int, period);
        IMonitorGuest::updatePollConfig(requested, 0, 0, 0);
        QCOMPARE(IMonitorGuest::pollPeriod(), period);
    }

    // The spy records within the emitting call, so the count is 1 without an event loop. Queued
    // connections copy their arguments through the meta-type system, which is why both type names
    // have to be registered.
    void emitterDeliversQueued()
    {
        QSignalSpy spy(&MonitorEmitor::instance, &MonitorEmitor::toNoticeConnect);
        emit MonitorEmitor::instance.toNoticeConnect(makeUnit("4"), false);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<IDeviceUnitPtr>()->unitDevId(), QStringLiteral("4"));
        QVERIFY(QMetaType::type("PersistList") != QMetaType::UnknownType);
        QVERIFY(QMetaType::type("IDeviceUnitPtr") != QMetaType::UnknownType);
    }
};

VARDELLO_TEST_MAIN(TestZqface)
#include "tst_zqface.moc"
