// The event log writer takes every row waiting at one pass in one transaction: a storm is on disk at
// once, in order, with the values as sent; a pass that fails half-way leaves none of its rows behind and
// the retry writes each row exactly once; the quit writes what still waits.

#include "events/eventthread.h"
#include "eventtestkit.h"
#include "logrecorder.h"
#include "sqlitetool.h"
#include "storetest.h"
#include "testsupport.h"

#include <QProcess>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace eventtest;

namespace {

const QString kIp = QStringLiteral("192.168.7.20");
const int kDev = 31;

bool sqlite(const QString &sql)
{
    return vtest::sqlite3(Globa::eventDbPath, sql).ok;
}

// A raise or clear of UPS code 1..19 for each n, times one second apart.
PersistList storm(int first, int count)
{
    PersistList list;
    const QDateTime start(QDate(2026, 5, 6), QTime(0, 0, 0));
    for (int n = first; n < first + count; ++n)
        list << entity(QStringLiteral("%1:1:001").arg(kDev), QString::number(1 + n % 19), n % 2 ? 2 : 1,
                       start.addSecs(n));
    return list;
}

QStringList expectedRows(int first, int count)
{
    QStringList rows;
    const QDateTime start(QDate(2026, 5, 6), QTime(0, 0, 0));
    const QString hex = QString::number(Globa::ipToNumber(kIp));
    for (int n = first; n < first + count; ++n)
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(start.addSecs(n).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), kIp, hex)
                    .arg(n % 19 + (n % 2 ? 200 : 0));
    return rows;
}

} // namespace

class TestEventLogBatch : public QObject
{
    Q_OBJECT

    QThread host;
    EventThread *events = nullptr;

    void startWriter()
    {
        events = new EventThread;
        events->moveToThread(&host);
    }
    void handle(const PersistList &list)
    {
        QMetaObject::invokeMethod(events, "handleEvent", Qt::BlockingQueuedConnection, Q_ARG(PersistList, list));
    }

    // Queues `rows` rows while another process holds the file locked, then lets it go.
    void queueWhileLocked(int rows)
    {
        QProcess locker;
        locker.start(QStringLiteral("sqlite3"), {Globa::eventDbPath});
        QVERIFY(locker.waitForStarted());
        locker.write("BEGIN EXCLUSIVE;\nSELECT 'locked';\n");
        QVERIFY(locker.waitForReadyRead(10000));
        handle(storm(0, rows));
        QTRY_VERIFY(events->pendingRows() == rows);
        locker.write("COMMIT;\n.quit\n");
        locker.closeWriteChannel();
        QVERIFY(locker.waitForFinished(10000));
    }

private slots:
    void initTestCase()
    {
        registerAlarmTaskType();
        MonitorEmitor::registerTypes();
        IDeviceUnit::devIDType = 1;
        EventThread::retryIntervalMs = 200;
        host.start();
    }

    void init()
    {
        devtest::freshData();
        addRecord(kDev, kIp, QStringLiteral("storm ups"));
        startWriter();
    }

    void cleanup()
    {
        delete events;
        events = nullptr;
        Globa::clearDevs();
    }

    void cleanupTestCase()
    {
        host.quit();
        host.wait();
    }

    // Ten thousand rows queued while the file is locked go in together once it is free, as sent.
    void stormInOrder()
    {
        queueWhileLocked(10000);
        QTRY_COMPARE_WITH_TIMEOUT(events->pendingRows(), 0, 60000);
        QCOMPARE(eventRows(), expectedRows(0, 10000));
        QCOMPARE(events->writtenRows(), quint64(10000));
        QCOMPARE(EventThread::unwrittenRows(), 0);
    }

    // A row refused half-way through a pass takes the rows before it back out; the retry writes them once.
    void failedPassLeavesNothing()
    {
        QVERIFY(sqlite(QStringLiteral("CREATE TABLE Refuse(on_ INTEGER);"
                                      "CREATE TRIGGER refuse BEFORE INSERT ON Events WHEN NEW.eid = 15 "
                                      "AND EXISTS (SELECT 1 FROM Refuse) BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                                      "INSERT INTO Refuse VALUES(1);")));
        vtest::LogRecorder log;
        handle(storm(0, 40)); // n = 34 is the first raise of eid 15, late in the pass
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("eventlog.db cannot be written")), 10000);
        // A loaded machine may wake the writer before all 40 are queued: an earlier pass then wrote its
        // rows, and the failed pass began after them, at the refused row at the latest. Whatever it held
        // before the refused row is back out.
        const int waiting = events->pendingRows();
        QVERIFY2(waiting >= 40 - 34, qPrintable(QString::number(waiting)));
        QCOMPARE(eventRows(), expectedRows(0, 40 - waiting));
        QVERIFY(sqlite(QStringLiteral("DELETE FROM Refuse;")));
        QTRY_COMPARE_WITH_TIMEOUT(events->pendingRows(), 0, 10000);
        QCOMPARE(eventRows(), expectedRows(0, 40));
        QVERIFY(log.contains(QStringLiteral("eventlog.db is written again")));
    }

    // At quit the rows still waiting are written before the writer ends.
    void quitWritesWhatWaits()
    {
        queueWhileLocked(3000);
        delete events;
        events = nullptr;
        QCOMPARE(eventRows(), expectedRows(0, 3000));
        QCOMPARE(EventThread::unwrittenRows(), 0);
    }
};

VARDELLO_TEST_MAIN(TestEventLogBatch)
#include "tst_eventlogbatch.moc"
