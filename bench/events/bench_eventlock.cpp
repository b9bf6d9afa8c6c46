// The event intake against an eventlog.db it cannot write, wired as the main window wires it. Prints
// how long 40 alarms take to reach the live list and the senders while another connection holds the
// file locked (the intake must not wait for the disk), and how long the quit takes with rows queued and a
// file that is not SQLite (one bounded last attempt for all rows, not a busy time-out for each).
//
//   bench_eventlock [rounds (default 3)]

#include "core/state/common.h"
#include "events/eventthread.h"
#include "eventtestkit.h"
#include "storetest.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>
#include <functional>
#include <memory>

using namespace eventtest;

namespace {

// What one intake sent on: rows for the live list and alarms for the senders.
struct Intake {
    EventThread *events = nullptr;
    int listed = 0;
    int sent = 0;
};

void startIntake(Intake &intake, QThread &host)
{
    intake.events = new EventThread;
    QObject::connect(
        intake.events, &EventThread::signal_to_eventfrom, QCoreApplication::instance(), [&intake] { ++intake.listed; },
        Qt::QueuedConnection);
    QObject::connect(
        intake.events, &EventThread::signalAlarmSend, QCoreApplication::instance(), [&intake] { ++intake.sent; },
        Qt::QueuedConnection);
    QObject::connect(&MonitorEmitor::instance, SIGNAL(toEvent(PersistList)), intake.events,
                     SLOT(handleEvent(PersistList)), Qt::QueuedConnection);
    intake.events->moveToThread(&host);
}

void stopIntake(Intake &intake)
{
    delete intake.events;
    intake.events = nullptr;
    QObject::disconnect(&MonitorEmitor::instance, nullptr, nullptr, nullptr);
    QCoreApplication::processEvents();
}

// Emitted from a thread of its own, as a poller does.
void emitEvents(const PersistList &list)
{
    std::unique_ptr<QThread> poller(QThread::create([list] { emit MonitorEmitor::instance.toEvent(list); }));
    poller->start();
    poller->wait();
}

// `count` UPS alarms of the one device, raised and cleared by turns.
PersistList upsAlarms(int count)
{
    PersistList list;
    for (int i = 0; i < count; ++i)
        list << entity(QStringLiteral("12:1:001"), QString::number(i % 24 + 1), 1 + i % 2);
    return list;
}

void freshRecords()
{
    devtest::freshData();
    Globa::initAlarmNames();
    GlobalDevUnits::clearClient();
    addRecord(12, QStringLiteral("192.168.1.10"), QStringLiteral("UPS north"));
    addUnit(12, QStringLiteral("192.168.1.10"));
}

// 40 raised and cleared UPS alarms against a file held locked past the busy time-out.
void lockedFile(QThread &host)
{
    freshRecords();
    Intake intake;
    startIntake(intake, host);
    QSqlDatabase lockDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
    lockDb.setDatabaseName(Globa::eventDbPath);
    lockDb.open();
    // An exclusive transaction holds the file from its first statement on.
    QSqlQuery(lockDb).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    QElapsedTimer clock;
    clock.start();
    emitEvents(upsAlarms(40));
    const bool listed = QTest::qWaitFor([&] { return intake.listed >= 40; }, 60000);
    const qint64 listedMs = clock.elapsed();
    const bool sent = QTest::qWaitFor([&] { return intake.sent >= 40; }, 60000);
    const qint64 sentMs = clock.elapsed();
    const int pending = intake.events->pendingRows();
    std::printf("locked eventlog.db: 40 rows listed after %lld ms%s, 40 alarms sent after %lld ms%s, %d rows wait "
                "(target < 2000 ms, the old test bound; waiting for the disk costs a 5000 ms busy time-out)\n",
                static_cast<long long>(listedMs), listed ? "" : " (NOT ALL)", static_cast<long long>(sentMs),
                sent ? "" : " (NOT ALL)", pending);
    QSqlQuery(lockDb).exec(QStringLiteral("COMMIT"));
    lockDb.close();
    lockDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));
    clock.restart();
    const bool written = QTest::qWaitFor([&] { return intake.events->writtenRows() >= 40; }, 60000);
    std::printf("  lock released: the 40 rows written %lld ms later%s (retry interval %d ms)\n",
                static_cast<long long>(clock.elapsed()), written ? "" : " (NOT ALL)",
                int(EventThread::retryIntervalMs));
    stopIntake(intake);
}

// Seven rows queued for a file that is not SQLite, then the quit.
void quitWithFailingFile(QThread &host, int lastAttemptMs)
{
    freshRecords();
    EventThread::lastAttemptMs = lastAttemptMs;
    Intake intake;
    startIntake(intake, host);
    QFile file(Globa::eventDbPath);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(QByteArray(4096, 'x'));
    file.close();
    emitEvents(upsAlarms(7));
    if (!QTest::qWaitFor([&] { return intake.sent >= 7; }, 60000))
        std::printf("quit with a failing file: the seven alarms never came through\n");
    const int pending = intake.events->pendingRows();
    QElapsedTimer clock;
    clock.start();
    stopIntake(intake);
    std::printf("quit with %d rows queued and a failing file, last attempt %d ms: %lld ms "
                "(target about the last attempt; old test bound 4000 ms at 1000 ms; 5000 ms per row without it)\n",
                pending, lastAttemptMs, static_cast<long long>(clock.elapsed()));
}

} // namespace

int main(int argc, char *argv[])
{
    vtest::prepareEnvironment();
    QCoreApplication app(argc, argv);
    // The warnings of a failing file would drown the figures.
    QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false\n*.info=false\n*.debug=false"));
    const int rounds = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 3;
    registerAlarmTaskType();
    MonitorEmitor::registerTypes();
    IDeviceUnit::devIDType = 1;
    QThread host;
    host.start();
    const int programLastAttemptMs = EventThread::lastAttemptMs;
    for (int round = 0; round < rounds; ++round) {
        EventThread::lastAttemptMs = programLastAttemptMs;
        lockedFile(host);
        quitWithFailingFile(host, 1000);
        quitWithFailingFile(host, programLastAttemptMs);
    }
    host.quit();
    host.wait();
    return 0;
}
