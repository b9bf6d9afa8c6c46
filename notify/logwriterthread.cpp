#include "notify/logwriterthread.h"

#include "core/state/globa.h"
#include "core/state/mydatabase.h"
#include "zqutil/outputmessage.h"

#include <QDebug>
#include <QMutexLocker>
#include <QSqlDatabase>

#include <climits>

namespace {

// A trim that fails (file gone, locked, read-only) is tried again after this pause, not at once, so a
// broken log file never keeps a core busy; a new record still wakes the worker at once.
constexpr unsigned long kTrimRetryMs = 3000;

QString trimStatement(const QString &table, int keepOffset)
{
    return QStringLiteral("DELETE FROM %1 WHERE logtime < (SELECT logtime FROM %1 ORDER BY logtime DESC LIMIT %2,1)")
        .arg(table)
        .arg(keepOffset);
}

} // namespace

LogWriterThread::LogWriterThread(const Table &table)
    : QThread(nullptr)
    , table(table)
{
    start(QThread::InheritPriority);
}

LogWriterThread::~LogWriterThread()
{
    {
        QMutexLocker lock(&mutex);
        // What is still queued is written before the worker ends: the last records before a quit count most.
        stopFlag = true;
        waitCondition.wakeOne();
    }
    wait();
}

void LogWriterThread::enqueue(const QVariantList &values)
{
    QMutexLocker lock(&mutex);
    queue.append(values);
    waitCondition.wakeOne();
}

void LogWriterThread::run()
{
    MyDatabase db(table.dbPath);
    bool openWarned = false;
    forever
    {
        if (table.reopenEachPass && !db.isOpen())
            db.open();
        // Said once per outage: the records written meanwhile are lost, and whoever reads the log should know why.
        if (!db.isOpen() && !openWarned)
            qWarning().noquote() << "Log file" << table.dbPath << "cannot be opened; its records are lost until it can";
        openWarned = !db.isOpen();
        QMutexLocker lock(&mutex);
        if (queue.isEmpty()) {
            if (stopFlag)
                break;
            const bool trimmed = db.exeSQL(table.trimSql) >= 0;
            // stopFlag and queue are tested under the same lock the owner takes to change them, so a
            // stop or a record arriving just before the wait is never missed.
            if (queue.isEmpty() && !stopFlag)
                waitCondition.wait(&mutex, trimmed ? ULONG_MAX : kTrimRetryMs);
            continue;
        }
        QList<QVariantList> batch;
        batch.swap(queue);
        lock.unlock();
        writeBatch(db, batch);
    }
    db.close();
}

// Every record waiting goes in at one pass, in one transaction: a sync per record let an alarm storm's
// records wait in memory for most of a minute, and a quit waited as long for them.
void LogWriterThread::writeBatch(MyDatabase &db, const QList<QVariantList> &batch)
{
    QSqlDatabase handle = db.database();
    const bool together = batch.size() > 1 && db.isOpen() && handle.transaction();
    for (const QVariantList &values : batch)
        db.exeSQL(table.insertSql, values);
    if (!together || handle.commit())
        return;
    // A commit that fails takes no record with it: each goes alone, as a single record would.
    handle.rollback();
    for (const QVariantList &values : batch)
        db.exeSQL(table.insertSql, values);
}

SmsLogThread::SmsLogThread()
    : LogWriterThread({Globa::smsDbPath, trimStatement(QStringLiteral("SMS"), 99999),
                       QStringLiteral("INSERT INTO SMS(logtime, ip, iphex, name, phone, eid, status ) "
                                      "VALUES(datetime('now', 'localtime'),?,?,?,?,?,?)"),
                       false})
{
}

void SmsLogThread::addTransaction(QString ip, QString name, QString phone, int eid, int status)
{
    enqueue({ip, static_cast<qulonglong>(Globa::ipToNumber(ip)), name, phone, eid, status});
}

SmtpLogThread::SmtpLogThread()
    : LogWriterThread({Globa::smtpLogDbPath, trimStatement(QStringLiteral("Logs"), 1000),
                       QStringLiteral("INSERT INTO Logs(logtime, logevent ) VALUES(datetime('now', 'localtime'),?)"),
                       true})
{
}

void SmtpLogThread::addTransaction(QString text)
{
    // The server's replies are of its choosing: one row per text, with no escape sequence or line break
    // of its making left to act in a reader of the log.
    enqueue({zq::oneLine(text)});
}

SnmpLogThread::SnmpLogThread()
    : LogWriterThread({Globa::snmpLogDbPath, trimStatement(QStringLiteral("Logs"), 3000),
                       QStringLiteral("INSERT INTO Logs(logtime, logevent, ip, type ) "
                                      "VALUES(datetime('now', 'localtime'),?,?,?)"),
                       false})
{
}

void SnmpLogThread::addTransaction(QString event, QString ip, QString type)
{
    enqueue({event, ip, type});
}
