// The event intake driven as the main window drives it: the thread moved to a host thread, the device
// library's emitter connected queued, events emitted from another thread, records in Globa and units in
// the unit registry; rows read back from eventlog.db with the sqlite3 tool.

#include "events/eventthread.h"
#include "eventtestkit.h"
#include "logrecorder.h"
#include "storetest.h"
#include "testsupport.h"

#include "core/state/common.h"
#include "core/state/mydatabase.h"
#include "devices/devicelist/devicestore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <functional>

using namespace eventtest;

namespace {

// Drives the event intake from an outside thread and checks three results: the signals it passes
// on, the state in the device records and the rows in eventlog.db. Before each test there is fresh
// data, one device with a record and a unit, one with a record alone, and a new intake living in
// the host thread. Events go from a short-lived poller thread through the shared emitter into the
// intake, whose signals come back queued and are kept as strings in arrival order. The file is
// written behind the intake, so rows are waited for separately from signals.
const QString kIp = QStringLiteral("192.168.1.10");
// The sub-device ids in the cases below start with this number, as in 12:1:001, so it cannot be
// changed alone.
const int kDev = 12;

// Runs `emitIt` in a thread of its own, as a poller does.
void fromPoller(const std::function<void()> &emitIt)
{
    // The wait makes the call synchronous: when it returns, the emission is over and the queued
    // call is posted to the receiver, so two calls in a row arrive in that order. The thread must
    // also have finished before the unique_ptr frees it.
    std::unique_ptr<QThread> poller(QThread::create(emitIt));
    poller->start();
    poller->wait();
}

// Puts a file that is not SQLite in place of the event log.
bool spoilEventLog()
{
    QFile file(Globa::eventDbPath);
    // A short write counts as a failure. SQLite knows its files by the header at their start,
    // which these bytes do not have, so the file opens but cannot be used.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(QByteArray(4096, 'x')) == 4096;
}

// The list is captured by value, so the poller thread has its own copy of it; the entities behind
// the pointers are shared.
void emitEvents(const PersistList &list)
{
    fromPoller([list] { emit MonitorEmitor::instance.toEvent(list); });
}

// A null unit is passed on as it is, which noticeWithoutRecordOrUnit() counts on.
void emitNotice(const IDeviceUnitPtr &unit, bool connected)
{
    fromPoller([unit, connected] { emit MonitorEmitor::instance.toNoticeConnect(unit, connected); });
}

} // namespace

class TestEventThread : public QObject
{
    Q_OBJECT

    QThread host;
    // Owned by the test: made in startIntake(), deleted in cleanup() or earlier by a test that
    // checks the quit, which must then set it back to null.
    EventThread *events = nullptr;
    QStringList trace; // "row:<id>:<mode>", "send:<id>", "clear:<ip>" in arrival order
    // The tasks of signalAlarmSend in full, for checks that the short strings in trace cannot
    // make.
    QList<ALARMTASK> sent;
    // The record of device 12 as init() adds it; the intake changes its connState and abnormal
    // from the host thread.
    std::shared_ptr<_UPS> record;
    IDeviceUnitPtr unit;

    // Makes a new intake and joins it to the emitter and to this object. The connections are
    // queued explicitly, so the intake's slots run in the host's event loop and the lambdas here
    // run in the test's thread, where trace and sent need no lock.
    void startIntake()
    {
        events = new EventThread;
        connect(
            events, &EventThread::signal_to_eventfrom, this,
            [this](ALARMTASK t, int mode) { trace << QStringLiteral("row:%1:%2").arg(t.eventId).arg(mode); },
            Qt::QueuedConnection);
        connect(
            events, &EventThread::signalAlarmSend, this,
            [this](ALARMTASK t) {
                trace << QStringLiteral("send:%1").arg(t.eventId);
                sent << t;
            },
            Qt::QueuedConnection);
        connect(
            events, &EventThread::signalClearAlarm, this,
            [this](QString ip) { trace << QStringLiteral("clear:") + ip; }, Qt::QueuedConnection);
        // This string form is matched against the declared signatures at run time, so a renamed
        // slot or a changed parameter type still compiles and shows up as a Qt warning and missing
        // events.
        connect(&MonitorEmitor::instance, SIGNAL(toEvent(PersistList)), events, SLOT(handleEvent(PersistList)),
                Qt::QueuedConnection);
        connect(&MonitorEmitor::instance, SIGNAL(toNoticeConnect(IDeviceUnitPtr, bool)), events,
                SLOT(handleNoticeConnect(IDeviceUnitPtr, bool)), Qt::QueuedConnection);
        // Qt moves only objects without a parent. From here on the queued slots run in host, which
        // initTestCase() has already started.
        events->moveToThread(&host);
    }

    // Everything emitted so far has been handled by the intake and has reached this thread.
    void settle()
    {
        bool done = false;
        // Posted to the same receiver as the emitted events, so it runs after them. By then the
        // signals those events caused are already posted to this thread, and the processEvents()
        // below delivers what is left of them.
        QMetaObject::invokeMethod(
            events, [&done] { done = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(done);
        QCoreApplication::processEvents();
    }

    // settle() says nothing about the file, because the writer works behind the intake. The count
    // has to match exactly at some moment within 10 s; a surplus row that comes later goes unseen,
    // which is why some tests pause and compare again.
    void waitWritten(int rows) { QTRY_COMPARE_WITH_TIMEOUT(eventIds().size(), rows, 10000); }

private slots:
    void initTestCase()
    {
        // Queued connections copy their arguments through Qt's meta-type system, so the types have
        // to be registered before startIntake() connects anything.
        registerAlarmTaskType();
        MonitorEmitor::registerTypes();
        IDeviceUnit::devIDType = 1;
        host.start();
    }

    void cleanupTestCase()
    {
        // The loop is ended and waited for because destroying a QThread that still runs aborts the
        // program.
        host.quit();
        host.wait();
    }

    void init()
    {
        // The order counts: data and alarm names first, then records and units, and the intake
        // last, so it does not start on a half-built state.
        devtest::freshData();
        Globa::initAlarmNames();
        GlobalDevUnits::clearClient();
        record = addRecord(kDev, kIp, QStringLiteral("UPS \"north\" 'A'"));
        // A record with no unit behind it, for the code 20 case that has nothing to sweep.
        addRecord(14, QStringLiteral("10.0.0.14"), QStringLiteral("no unit"));
        unit = addUnit(kDev, kIp);
        trace.clear();
        sent.clear();
        // Static values that some tests shorten; set here again so that a change does not reach
        // the next test.
        EventThread::retryIntervalMs = 1000;
        EventThread::lastAttemptMs = 3000;
        startIntake();
    }

    void cleanup()
    {
        // Deleting the intake is also its quit path. After a test that has already deleted it the
        // pointer is null and this does nothing.
        delete events;
        events = nullptr;
        // With the other three arguments null this cuts every connection from the emitter, whoever
        // made it.
        QObject::disconnect(&MonitorEmitor::instance, nullptr, nullptr, nullptr);
        // Signals already on their way from the deleted thread belong to this test, not the next.
        QCoreApplication::processEvents();
    }

    // ---- event entities ----

    void entities_data()
    {
        QTest::addColumn<QStringList>("input"); // "subDevId|code|state"
        QTest::addColumn<QStringList>("expected");
        // Event ids as stored in eventlog.db. A UPS code c gives id c - 1, so code 3 raised is 2,
        // and a clear adds 200, so the same code cleared is 202. The row signal keeps the plain id
        // in both cases and tells them apart by its mode, 1 for a raise and 2 for a clear.
        QTest::addColumn<QStringList>("rows");

        auto seq = [](std::initializer_list<const char *> items) {
            QStringList out;
            for (const char *i : items)
                out << QString::fromLatin1(i);
            return out;
        };
        // Raising code 20 on a device with a unit clears the other UPS alarms: row 19 comes with
        // mode 1, then the ids 0 to 23 except 19 with mode 2, 23 rows in all, and last a single
        // send. Those clears are for the list alone; the log gets just 19.
        QStringList code20 = seq({"row:19:1"});
        for (int code = 1; code <= 24; ++code)
            if (code != 20)
                code20 << QStringLiteral("row:%1:2").arg(code - 1);
        code20 << QStringLiteral("send:19");

        QTest::newRow("UPS code 3 raised") << seq({"12:1:001|3|1"}) << seq({"row:2:1", "send:2"}) << seq({"2"});
        QTest::newRow("UPS code 3 cleared") << seq({"12:1:001|3|2"}) << seq({"row:2:2", "send:202"}) << seq({"202"});
        // State 0 on code 24 comes out with mode 1, as state 1 does; of the states used here, 2 is
        // the one that clears.
        QTest::newRow("UPS code 1 and 24") << seq({"12:1:001|1|1", "12:1:001|24|0"})
                                           << seq({"row:0:1", "send:0", "row:23:1", "send:23"}) << seq({"0", "23"});
        QTest::newRow("code 20 with unit") << seq({"12:1:001|20|1"}) << code20 << seq({"19"});
        QTest::newRow("code 20 without unit") << seq({"14:1:001|20|1"}) << seq({"row:19:1", "send:19"}) << seq({"19"});
        QTest::newRow("code 20 cleared") << seq({"12:1:001|20|2"}) << seq({"row:19:2", "send:219"}) << seq({"219"});
        // Sensor codes 1 to 4 give id 25 + 4 * (module - 1) + (code - 1). Module 3 with code 2 is
        // 25 + 8 + 1 = 34, and module 4 with code 4 is 25 + 12 + 3 = 40, the end of the block.
        QTest::newRow("sensor 3 code 2") << seq({"12:7:003|2|1"}) << seq({"row:34:1", "send:34"}) << seq({"34"});
        QTest::newRow("sensor 1 code 1") << seq({"12:7:001|1|1"}) << seq({"row:25:1", "send:25"}) << seq({"25"});
        QTest::newRow("sensor 4 code 4") << seq({"12:7:004|4|1"}) << seq({"row:40:1", "send:40"}) << seq({"40"});
        // Sensor code 5 lies outside that block and counts by module alone, 41 + (module - 1):
        // module 2 gives 42, or 242 when cleared, and module 4 gives 44.
        QTest::newRow("sensor 2 lost") << seq({"12:7:002|5|1"}) << seq({"row:42:1", "send:42"}) << seq({"42"});
        QTest::newRow("sensor 2 back") << seq({"12:7:002|5|2"}) << seq({"row:42:2", "send:242"}) << seq({"242"});
        QTest::newRow("sensor 4 lost") << seq({"12:7:004|5|1"}) << seq({"row:44:1", "send:44"}) << seq({"44"});
        QTest::newRow("sensor module 0 and 5")
            << seq({"12:7:000|1|1", "12:7:005|1|1"}) << QStringList() << QStringList();
        // The device is looked up until an entity leads to a record, and that record then stands
        // for the rest of the list. So 13 is passed over, 12 is found, and the code 4 under 99 is
        // still booked, as id 3, though init() adds no record for 99.
        QTest::newRow("unknown first entity") << seq({"13:1:001|1|1", "12:1:001|2|1", "99:1:001|4|1"})
                                              << seq({"row:1:1", "send:1", "row:3:1", "send:3"}) << seq({"1", "3"});
        // An empty id, a word without colons, sensor modules 0 and 5 and an unknown middle number
        // 9 are dropped, and the last entry still goes through.
        QTest::newRow("bad sub-device ids")
            << seq({"|1|1", "x|1|1", "12:7:000|1|1", "12:7:005|1|1", "12:9:001|1|1", "12:1:001|5|1"})
            << seq({"row:4:1", "send:4"}) << seq({"4"});
        // Six bad codes and a good one: 0, above 24, negative, not a number, too large for an int,
        // and empty. The good one stands last to show that a bad code does not end the list.
        QTest::newRow("bad UPS codes") << seq({"12:1:001|0|1", "12:1:001|25|1", "12:1:001|-1|1", "12:1:001|abc|1",
                                               "12:1:001|99999999999|1", "12:1:001||1", "12:1:001|6|1"})
                                       << seq({"row:5:1", "send:5"}) << seq({"5"});
        // For sensors the accepted range is 1 to 5, so 0, 6 and -3 are dropped, while code 3 of
        // module 1 gives 25 + 0 + 2 = 27.
        QTest::newRow("bad sensor codes") << seq({"12:7:001|0|1", "12:7:001|6|1", "12:7:001|-3|2", "12:7:001|3|1"})
                                          << seq({"row:27:1", "send:27"}) << seq({"27"});
        QTest::newRow("no record at all") << seq({"13:1:001|1|1", "15:7:001|1|1"}) << QStringList() << QStringList();
    }

    void entities()
    {
        QFETCH(QStringList, input);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, rows);
        PersistList list;
        for (const QString &entry : input) {
            // split() keeps empty parts, so an entry with an empty id or code still has its three
            // fields.
            const QStringList p = entry.split(QLatin1Char('|'));
            list << entity(p.at(0), p.at(1), p.at(2).toInt());
        }
        vtest::LogRecorder log(false);
        emitEvents(list);
        settle();
        QCOMPARE(trace, expected);
        waitWritten(rows.size());
        // A case that expects no rows passes the wait above at once, so this pause gives a wrongly
        // written row time to show.
        QTest::qWait(100);
        QCOMPARE(eventIds(), rows);
        // A raise appears in the expected strings as mode 1. It must set abnormal on one of the
        // two records; a case with clears alone, or with nothing, leaves both at 0.
        const bool raised = expected.filter(QRegularExpression(QStringLiteral("^row:\\d+:1$"))).size() > 0;
        QCOMPARE(record->abnormal.load() | Globa::getDev(14)->abnormal.load(), raised ? 1 : 0);
        // A code outside the ranges is dropped with a warning of its own.
        if (QByteArray(QTest::currentDataTag()).startsWith("bad")
            && QByteArray(QTest::currentDataTag()) != "bad sub-device ids")
            QCOMPARE(log.matching(QStringLiteral("out of range")).size(), input.size() - 1);
    }

    // Follows one raised alarm to the columns of its stored row. The address is also kept as a
    // number: 192 * 2^24 + 168 * 2^16 + 1 * 2^8 + 10 = 3232235786. The expected time is fixed, so
    // a row stamped with the moment of writing would not match.
    void rowContents()
    {
        emitEvents({entity(QStringLiteral("12:1:001"), QStringLiteral("3"), 1)});
        settle();
        waitWritten(1);
        QCOMPARE(eventRows(), QStringList{QStringLiteral("2026-03-04 05:06:07|192.168.1.10|3232235786|2")});
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).devId, kDev);
        QCOMPARE(sent.at(0).ip, kIp);
        QCOMPARE(sent.at(0).name, record->name.get());
        QCOMPARE(sent.at(0).time, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    }

    void quotesStoredAsTyped()
    {
        // Pasted into SQL text, this would end the string and start another statement, so it comes
        // back unchanged only if it is bound or escaped.
        const QString ip = QStringLiteral("10.0.0.1'); DROP TABLE Events; --");
        addRecord(21, ip, QStringLiteral("it's \"quoted\""));
        emitEvents({entity(QStringLiteral("21:1:001"), QStringLiteral("1"), 1)});
        waitWritten(1);
        QCOMPARE(eventRows(),
                 QStringList{QStringLiteral("2026-03-04 05:06:07|%1|%2|0").arg(ip).arg(Globa::ipToNumber(ip))});
        // And the deletion of that IP's rows takes it as typed too.
        emitEvents({entity(QStringLiteral("12:1:001"), QStringLiteral("1"), 1)});
        waitWritten(2);
        QMetaObject::invokeMethod(events, "remove_selected_ip", Qt::QueuedConnection, Q_ARG(QString, ip));
        QTRY_COMPARE(eventIds(), QStringList{QStringLiteral("0")});
        // Both rows hold id 0, since both came from code 1, so the id list shows just that one row
        // went; the address tells which one stayed.
        QCOMPARE(eventRows().at(0).section(QLatin1Char('|'), 1, 1), kIp);
    }

    void notAnEventEntity()
    {
        // An object of another type and a null pointer stand before the real event, so the intake
        // has to step over both to reach the third entry.
        PersistList list{std::make_shared<EUps>(), PersistPtr(),
                         entity(QStringLiteral("12:1:001"), QStringLiteral("8"), 1)};
        emitEvents(list);
        settle();
        QCOMPARE(trace, (QStringList{QStringLiteral("row:7:1"), QStringLiteral("send:7")}));
        QCOMPARE(sent.size(), 1);
    }

    void code20DropsThePendingAlarms()
    {
        const DeviceStatusPtr status = unit->subDevStatus(QStringLiteral("12:1:001"));
        // Codes 3 and 24 are the ones that have to go; 20 is pending too and must survive its own
        // sweep.
        for (int code : {3, 20, 24})
            status->addAlarm(code);
        emitEvents({entity(QStringLiteral("12:1:001"), QStringLiteral("20"), 1)});
        settle();
        QCOMPARE(status->alarms(), QList<int>{20});
    }

    // ---- connection notices ----

    void lostAndRestored()
    {
        // Gives the unit alarms on a UPS and on a sensor sub-device, so that the check on
        // subUnits() below has something to see go.
        unit->subDevStatus(QStringLiteral("12:1:001"))->addAlarm(3);
        unit->subDevStatus(QStringLiteral("12:7:001"))->addAlarm(1);
        // -1 stands until the first notice; after that 0 is lost and 1 is connected.
        QCOMPARE(record->connState.load(), -1);

        // A restore before any loss only clears the IP's rows.
        emitNotice(unit, true);
        settle();
        QCOMPARE(trace, QStringList{QStringLiteral("clear:") + kIp});
        QCOMPARE(record->connState.load(), 1);

        // The second round is a loss with no restore in between. It is not filtered as a repeat:
        // the rows are cleared, 24 is raised and sent again, and the log gets another row.
        for (int round = 0; round < 2; ++round) {
            trace.clear();
            emitNotice(unit, false);
            settle();
            QCOMPARE(
                trace,
                (QStringList{QStringLiteral("clear:") + kIp, QStringLiteral("row:24:1"), QStringLiteral("send:24")}));
            // After a loss just the entry under the device's own id is left; those of 12:1:001 and
            // 12:7:001 are gone.
            QCOMPARE(unit->subUnits().keys(), QStringList{QString::number(kDev)});
            QCOMPARE(record->connState.load(), 0);
            QCOMPARE(record->abnormal.load(), 1);
        }
        trace.clear();
        emitNotice(unit, true);
        settle();
        // A restore after a loss sends 224, that is 24 + 200, with no row signal, because the
        // clear has already taken the IP's rows off the list. The restore after it finds the
        // device connected and sends nothing.
        QCOMPARE(trace, (QStringList{QStringLiteral("clear:") + kIp, QStringLiteral("send:224")}));
        QCOMPARE(record->connState.load(), 1);
        trace.clear();
        emitNotice(unit, true);
        settle();
        QCOMPARE(trace, QStringList{QStringLiteral("clear:") + kIp});
        waitWritten(3);
        QTest::qWait(100);
        QCOMPARE(eventIds(), (QStringList{QStringLiteral("24"), QStringLiteral("24"), QStringLiteral("224")}));
    }

    // A reload that gives listed devices other ids swaps the records first and has the controller build
    // the units after. A poll of an old unit that ends in between books its event under the old id, which
    // now names no device or another one: the event reaches the device at the unit's address. Held in
    // between through the store's own signal.
    void eventBetweenRecordSwapAndUnitRebuild_data()
    {
        QTest::addColumn<int>("newA");
        QTest::addColumn<int>("newB");
        // Old id 21 names no device after the reload, so a lookup by id would lose the event.
        QTest::newRow("under another id") << 31 << 22;
        // Old id 21 now belongs to the south device, so a lookup by id would book the alarm at the
        // wrong address.
        QTest::newRow("two ids swapped") << 22 << 21;
    }
    void eventBetweenRecordSwapAndUnitRebuild()
    {
        QFETCH(int, newA);
        QFETCH(int, newB);
        const QString ipA = QStringLiteral("10.9.0.1");
        const QString ipB = QStringLiteral("10.9.0.2");
        // Writes two devices, north at ipA and south at ipB, under the given ids. The DELETE may
        // find no rows, hence >= 0, while the INSERT has to report 2.
        const auto list = [&](const QString &path, int a, int b) {
            MyDatabase db(path);
            return db.exeSQL(QStringLiteral("DELETE FROM Devices")) >= 0
                && db.exeSQL(QStringLiteral("INSERT INTO Devices(id,aid,ip,name,mibCode,batNum) "
                                            "VALUES(?,1,?,'north',?,1),(?,1,?,'south',?,1)"),
                             {a, ipA, DEFAULT_MIB_CODE, b, ipB, DEFAULT_MIB_CODE})
                == 2;
        };
        QVERIFY(list(Globa::areaDevDbPath, 21, 22));
        QVERIFY(DeviceStore::instance().loadDevices());
        GlobalDevUnits::clearClient();
        const IDeviceUnitPtr oldA = addUnit(21, ipA);
        addUnit(22, ipB);
        // The device database imported, as Import Device puts it in place.
        const QString imported = Globa::dataDir + QStringLiteral("imported.db");
        QVERIFY(QFile::copy(Globa::areaDevDbPath, imported));
        QVERIFY(list(imported, newA, newB));

        const QString oldSub = IDeviceUnit::makeSubDevId(QStringLiteral("21"), IDeviceUnit::UpsDevice, 1);
        // A direct connection runs the lambda inside replaceDatabase(), while the records are new
        // and the units still old. Queued, it would run after the rebuild below and miss the
        // moment under test.
        QMetaObject::Connection window = connect(
            &DeviceStore::instance(), &DeviceStore::devicesReloaded, this,
            [&] {
                // What the poller does at the end of the old unit's poll: "On Battery Mode" comes.
                oldA->subDevStatus(oldSub)->addAlarm(3);
                const PersistPtr e = entity(oldSub, QStringLiteral("3"), 1);
                // The address leads the intake to the right record, as the id inside the entity is
                // already out of date.
                static_cast<PreEventLog *>(e.get())->unitIp = oldA->unitIp();
                emitEvents({e});
                // An empty call that blocks until the host thread has run it. It is posted after
                // the event, so the intake has handled the event before the store goes on. With
                // the intake in this thread it would deadlock.
                QMetaObject::invokeMethod(
                    events, [] {}, Qt::BlockingQueuedConnection);
            },
            Qt::DirectConnection);
        QVERIFY(DeviceStore::instance().replaceDatabase(imported));
        // The lambda refers to locals of this function, so the connection must not outlive them.
        disconnect(window);
        // The controller's rebuild.
        GlobalDevUnits::clearClient();
        addUnit(newA, ipA);
        addUnit(newB, ipB);
        settle();

        // One task comes out, with north's name and address and its new id, 31 or 22, although the
        // event was booked under 21.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).ip, ipA);
        QCOMPARE(sent.at(0).name, QStringLiteral("north"));
        QCOMPARE(sent.at(0).devId, newA);
        QCOMPARE(sent.at(0).eventId, 2);
        QCOMPARE(trace.filter(QStringLiteral("row:")), QStringList{"row:2:1"});
        QCOMPARE(Globa::getDevByIp(ipA)->abnormal.load(), 1);
        QCOMPARE(Globa::getDevByIp(ipB)->abnormal.load(), 0);
        waitWritten(1);
        QCOMPARE(eventRows().at(0).section(QLatin1Char('|'), 1, 1), ipA);
    }

    // A unit whose device has no record, then a null unit for a loss and for a restore. None of
    // them may leave a trace, not even a clear.
    void noticeWithoutRecordOrUnit()
    {
        emitNotice(addUnit(30, QStringLiteral("10.0.0.30")), false);
        emitNotice(IDeviceUnitPtr(), false);
        emitNotice(IDeviceUnitPtr(), true);
        settle();
        QVERIFY(trace.isEmpty());
    }

    // ---- cancel walk ----

    void cancelWalk()
    {
        // The walk turns flags into ids by position: UPS flag n is id n, and flag n of module m,
        // both from 0, is 25 + 4 * m + n, so module[1].alarm[3] gives 25 + 4 + 3 = 32.
        record->alarm[2] = 1;
        record->alarm[5] = 2; // only flags that are exactly 1 count
        record->alarm[23] = 1;
        record->module[0].alarm[0] = 1;
        record->module[1].alarm[3] = 1;
        record->module[3].alarm[2] = -1;
        QMetaObject::invokeMethod(events, "slotCancelEvent", Qt::QueuedConnection, Q_ARG(int, kDev));
        // There is no record with id 77, so this call adds nothing to the trace.
        QMetaObject::invokeMethod(events, "slotCancelEvent", Qt::QueuedConnection, Q_ARG(int, 77));
        settle();
        QCOMPARE(trace,
                 (QStringList{QStringLiteral("row:2:2"), QStringLiteral("row:23:2"), QStringLiteral("row:25:2"),
                              QStringLiteral("row:32:2")}));
        // The walk touches the list alone: the flag keeps its value, nothing is sent and, after
        // the pause, nothing is in the log.
        QCOMPARE(record->alarm[2].load(), 1);
        QTest::qWait(300);
        QVERIFY(eventIds().isEmpty());
    }

    // ---- the writer ----

    void quitWritesWhatIsQueued()
    {
        // A lock on the file keeps the rows waiting until the quit, however fast the writer is.
        vtest::LogRecorder log(false);
        QSqlDatabase lockDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("quitlocker"));
        lockDb.setDatabaseName(Globa::eventDbPath);
        QVERIFY(lockDb.open());
        QSqlQuery lock(lockDb);
        QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        PersistList list;
        // An odd i is a clear: i = 25 gives code 2 with state 2, so id 201. Code 20 falls where i
        // % 24 is 19, an odd i, so it comes as a clear and does not sweep the other alarms.
        for (int i = 0; i < 150; ++i)
            list << entity(QStringLiteral("12:1:001"), QString::number(i % 24 + 1), i % 2 ? 2 : 1);
        emitEvents(list);
        settle();
        // The test needs the full 150 still in memory here; rows already written would prove
        // nothing about the quit.
        QTRY_COMPARE_WITH_TIMEOUT(events->pendingRows(), 150, 30000);
        // The lock has to go before the delete, or the last attempt would meet a locked file.
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        lock.finish();
        lockDb.close();
        // removeDatabase() warns that a connection is still in use while a QSqlDatabase copy of it
        // exists, so the handle is emptied first.
        lockDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("quitlocker"));
        // The destructor has to write the queue before it returns: eventIds() is read once below,
        // with no waiting.
        delete events;
        events = nullptr;
        QStringList expected;
        for (int i = 0; i < 150; ++i)
            expected << QString::number(i % 24 + (i % 2 ? 200 : 0));
        QCOMPARE(eventIds(), expected);
    }

    void deletedFileIsMadeAgain()
    {
        emitEvents({entity(QStringLiteral("12:1:001"), QStringLiteral("1"), 1)});
        waitWritten(1);
        // The first row goes with the file, so the next wait is for 1 again, and the id found is
        // 1, from code 2.
        QVERIFY(QFile::remove(Globa::eventDbPath));
        emitEvents({entity(QStringLiteral("12:1:001"), QStringLiteral("2"), 1)});
        waitWritten(1);
        QCOMPARE(eventIds(), QStringList{QStringLiteral("1")});
        const auto schema
            = vtest::queryRows(Globa::eventDbPath, QStringLiteral("SELECT sql FROM sqlite_master WHERE name='Events'"));
        // SQLite keeps the CREATE text without its closing semicolon, so one is added before
        // comparing.
        QCOMPARE(schema.value(0).value(0) + QLatin1Char(';'), CREATE_EVENTS_SQL);
    }

    void fileWithoutTableGetsIt()
    {
        QVERIFY(QFile::remove(Globa::eventDbPath));
        // A valid SQLite file without the Events table, unlike the missing file above: it opens
        // well, and the writer has to add the table.
        QVERIFY(vtest::withDatabase(Globa::eventDbPath, [](QSqlDatabase &db) {
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE Other(x INTEGER)"));
        }));
        emitEvents({entity(QStringLiteral("12:1:001"), QStringLiteral("1"), 1)});
        waitWritten(1);
    }

    // Rows wait while the file is not SQLite, one warning tells it, and they are written in order
    // once a working file is back.
    void notSqliteThenBack()
    {
        EventThread::retryIntervalMs = 200;
        vtest::LogRecorder log(false);
        QVERIFY(spoilEventLog());
        PersistList list;
        for (int code = 1; code <= 5; ++code)
            list << entity(QStringLiteral("12:1:001"), QString::number(code), 1);
        emitEvents(list);
        settle();
        QTRY_COMPARE_WITH_TIMEOUT(log.matching(QStringLiteral("eventlog.db cannot be written")).size(), 1, 30000);
        QCOMPARE(events->pendingRows(), 5);
        // Removing the bad file is enough, as the writer makes a new one at a later try. Codes 1
        // to 5 then stand as ids 0 to 4 in the order they came, and a writtenRows() of 5 shows
        // that failed tries are not counted.
        QVERIFY(QFile::remove(Globa::eventDbPath));
        QTRY_COMPARE(eventIds(), (QStringList{"0", "1", "2", "3", "4"}));
        QTRY_COMPARE(log.matching(QStringLiteral("written again")).size(), 1);
        QCOMPARE(events->writtenRows(), quint64(5));
    }

    // An unwritable file (immutable: root writes through mere permissions) keeps the rows waiting.
    void readOnlyThenWritable()
    {
        EventThread::retryIntervalMs = 200;
        if (!vtest::setImmutable(Globa::eventDbPath, true))
            VTEST_SKIP("chattr +i does not work here");
        vtest::LogRecorder log(false);
        emitEvents({entity(QStringLiteral("12:1:001"), QStringLiteral("9"), 1),
                    entity(QStringLiteral("12:1:001"), QStringLiteral("9"), 2)});
        settle();
        // The results are kept and checked after the flag is off: a failing QVERIFY returns from
        // the test at once, and an immutable file left behind could not be replaced for the next
        // one.
        const bool warned =
            QTest::qWaitFor([&] { return log.contains(QStringLiteral("eventlog.db cannot be written")); }, 30000);
        const int pending = events->pendingRows();
        QVERIFY(vtest::setImmutable(Globa::eventDbPath, false));
        QVERIFY(warned);
        QCOMPARE(pending, 2);
        QTRY_COMPARE(eventIds(), (QStringList{"8", "208"}));
    }

    // A file locked past the busy time-out: the rows wait, the intake goes on without waiting for the
    // disk, and everything is written once the lock goes.
    void lockedPastBusyTimeout()
    {
        vtest::LogRecorder log(false);
        QSqlDatabase lockDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
        lockDb.setDatabaseName(Globa::eventDbPath);
        QVERIFY(lockDb.open());
        QSqlQuery lock(lockDb);
        QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        // This row is in the table before the waiting ones, and the COMMIT below keeps it, so it
        // comes first of 1 + 40 = 41.
        QVERIFY(lock.exec(QStringLiteral("INSERT INTO Events(logtime,ip,iphex,eid) VALUES('x','held',0,99)")));

        PersistList list;
        for (int i = 0; i < 40; ++i)
            list << entity(QStringLiteral("12:1:001"), QString::number(i % 24 + 1), 1 + i % 2);
        emitEvents(list);
        // The writer gives up on the locked file only after its busy time-out (5 s): an intake that waited
        // for the disk would pass the alarms on after that warning, not before it.
        QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 40, 60000);
        QVERIFY2(!log.contains(QStringLiteral("eventlog.db cannot be written")), "the intake waited for the disk");
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("eventlog.db cannot be written")), 30000);
        QCOMPARE(events->pendingRows(), 40);

        QVERIFY(lock.exec(QStringLiteral("COMMIT")));
        lock.finish();
        lockDb.close();
        lockDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("locker"));
        QTRY_COMPARE_WITH_TIMEOUT(eventIds().size(), 41, 10000);
        QCOMPARE(eventIds().first(), QStringLiteral("99"));
        // However often the writer tried while the lock held, the warning stands in the log once.
        QCOMPARE(log.matching(QStringLiteral("eventlog.db cannot be written")).size(), 1);
    }

    // At quit a failing file gets one bounded last attempt; the loss is logged with its count.
    void quitWithFailingFileIsBounded()
    {
        EventThread::lastAttemptMs = 1000;
        vtest::LogRecorder log(false);
        QVERIFY(spoilEventLog());
        PersistList list;
        for (int code = 1; code <= 7; ++code)
            list << entity(QStringLiteral("12:1:001"), QString::number(code), 1);
        emitEvents(list);
        settle();
        QElapsedTimer clock;
        clock.start();
        // The delete runs the last attempt, so the clock measures it. Seven busy time-outs of 5 s
        // would take 35 s, well over the 15 s allowed.
        delete events;
        events = nullptr;
        // One bounded attempt for all seven rows, not a busy time-out (5 s) for each.
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(log.matching(QStringLiteral("7 event rows could not be written")).size(), 1);
    }
};

VARDELLO_TEST_MAIN(TestEventThread)
#include "tst_eventthread.moc"
