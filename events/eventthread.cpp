/*
 * Turns device events and connection changes into signals for the live alarm list and the alarm
 * presenters, and into rows of the Events table. The slots work out an event id, emit the signals
 * and append the task to taskQueue, without touching the disk. The object's own thread copies the
 * queue, writes the copy in one transaction and removes those rows only after the commit, so a
 * failed pass is retried with nothing lost or doubled. queueMutex guards the queue, and
 * queueNotEmpty wakes the writer for new rows and for the stop.
 */
#include "events/eventthread.h"

#include "core/state/common.h"
#include "core/state/globa.h"
#include "core/state/inputlimit.h"
#include "core/state/mydatabase.h"
#include "zqface/globaldevunits.h"
#include "zqpersist/entities.h"

#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThreadPool>

namespace {

// Codes are 1-based and event ids 0-based: UPS codes 1..24 become ids 0..23, 24 is the lost agent,
// 25..40 are the sensor alarms of four modules and 41..44 their lost sensors.
const int kUpsCodes = 24;
const int kCommInterruptCode = 20;
const int kSensorLostCode = 5;
const int kAgentLostId = 24;
// Added to an id when the end of an alarm is recorded, so id 19 ends as 219. RowTranslator splits
// stored ids at the same value.
const int kClearedOffset = 200;
// Fixed width with the largest unit first, so comparing and sorting logtime as text follows time.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// The event code of an entity as an int within [low, high], or 0.
int codeInRange(const QString &text, int low, int high)
{
    bool ok = false;
    const int code = text.toInt(&ok);
    // Zero can stand for "not valid" because the callers pass a low limit of 1.
    return ok && code >= low && code <= high ? code : 0;
}

} // namespace

std::atomic<int> EventThread::retryIntervalMs{1000};
std::atomic<int> EventThread::lastAttemptMs{3000};
std::atomic<int> EventThread::s_unwritten{0};

EventThread::EventThread(QObject *parent)
    : QThread(parent)
{
    // The writer may be running before the constructor returns; the members it uses are already
    // initialised at this point.
    start(QThread::InheritPriority);
}

EventThread::~EventThread()
{
    {
        // The flag is set under the mutex so that it cannot fall between the writer's test of it
        // and its wait, where the wake-up would be missed. The lock is released before wait(),
        // since the writer needs the mutex to finish.
        QMutexLocker lock(&queueMutex);
        stop = true;
        queueNotEmpty.wakeOne();
    }
    wait();
}

int EventThread::pendingRows() const
{
    // Includes the batch being written at the moment, because rows leave the queue only after
    // their commit.
    QMutexLocker lock(&queueMutex);
    return taskQueue.size();
}

// ---- intake (host thread) ----------------------------------------------------------------------------

void EventThread::handleEvent(PersistList list)
{
    std::shared_ptr<_UPS> record;
    int devId = -1;
    for (const PersistPtr &element : list) {
        const auto *entity = dynamic_cast<const zq::PreEventLog *>(element.get());
        if (!entity)
            continue;
        const QString subDevId = entity->subDevId;
        const QString eventCode = entity->eventCode;
        const int devType = IDeviceUnit::getDevType(subDevId);
        ALARMTASK task;
        // The first entity whose device has a record decides the record for the rest of the list. The
        // unit's address names the device (one record per address) when the event carries it: a reload
        // may have renumbered the devices since the unit booked the event under its id.
        if (!record) {
            const QString unitIp = entity->unitIp;
            record = unitIp.isEmpty() ? Globa::getDev(IDeviceUnit::getDevIDBySubDev(subDevId).toInt())
                                      : Globa::getDevByIp(unitIp);
            // No record yet: the next entity in the list gets its own try.
            if (!record)
                continue;
            devId = record->id;
        }
        task.time = entity->eventTime;
        task.ip = record->ip.get();
        task.devId = devId;
        task.name = InputLimit::shownName(record->name.get());
        // State 2 ends an alarm; any other state is handled as a raise.
        const bool cleared = entity->state == 2;

        int code = 0;
        if (devType == IDeviceUnit::UpsDevice) {
            // An invalid code makes the id -1 for a moment, but the check on code below drops the
            // event before anything is sent.
            code = codeInRange(eventCode, 1, kUpsCodes);
            task.eventId = code - 1;
        } else if (devType == IDeviceUnit::SensorDevice) {
            // The module number is the last three characters of the id; text that is not a number
            // converts to 0 and is skipped.
            const int module = subDevId.right(3).toInt();
            if (module < 1 || module > 4)
                continue;
            code = codeInRange(eventCode, 1, kSensorLostCode);
            // Four ids per module starting at 25: module 2 with code 3 gives 3 + 4 + 24 = 31, and
            // module 4 with code 4 gives 40. The lost sensor of module 2 is 42, beyond all of
            // these.
            task.eventId = code == kSensorLostCode ? 40 + module : code + 4 * (module - 1) + 24;
        } else {
            continue;
        }
        if (!code) {
            qWarning().noquote()
                << QStringLiteral("event of %1 dropped: event code \"%2\" out of range").arg(subDevId, eventCode);
            continue;
        }
        // The live list finds its row by the id it was raised with, so the cancel goes out before
        // the offset is added; the presenters and the table get the id with the offset.
        if (cleared) {
            emit signal_to_eventfrom(task, 2);
            task.eventId += kClearedOffset;
        } else {
            record->abnormal = 1;
            emit signal_to_eventfrom(task, 1);
            if (devType == IDeviceUnit::UpsDevice && code == kCommInterruptCode)
                cancelForCommInterrupt(task, subDevId);
        }
        emit signalAlarmSend(task);
        enqueue(task);
    }
}

// The UPS stopped talking: every other alarm of it is stale.
void EventThread::cancelForCommInterrupt(const ALARMTASK &task, const QString &subDevId)
{
    // Without a unit nothing is cancelled, not even in the live list.
    const IDeviceUnitPtr unit = GlobalDevUnits::getDeviceUnitBySubDevId(subDevId);
    if (!unit)
        return;
    // The id may belong to another device's unit by now: that status is not this device's.
    const DeviceStatusPtr status = unit->unitIp() == task.ip ? unit->subDevStatus(subDevId) : DeviceStatusPtr();
    // Cancels go out for the other 23 codes whether or not they were raised. They concern the live
    // list and the unit's status only; no row is queued for the log.
    for (int other = 1; other <= kUpsCodes; ++other) {
        if (other == kCommInterruptCode)
            continue;
        ALARMTASK cancel = task;
        cancel.eventId = other - 1;
        emit signal_to_eventfrom(cancel, 2);
        if (status)
            status->deleteAlarm(other);
    }
}

void EventThread::handleNoticeConnect(IDeviceUnitPtr unit, bool connected)
{
    if (!unit)
        return;
    const QString unitDevId = unit->unitDevId();
    // The address names the device, whatever id a reload gave it meanwhile.
    const std::shared_ptr<_UPS> record = Globa::getDevByIp(unit->unitIp());
    if (!record)
        return;
    const int devId = record->id;
    ALARMTASK task;
    task.ip = unit->unitIp();
    task.time = QDateTime::currentDateTime();
    task.eventId = kAgentLostId;
    task.devId = devId;
    task.name = InputLimit::shownName(record->name.get());

    if (!connected) {
        // The clear comes before the raise: the other way round, a receiver that drops all rows of
        // the address would drop the new agent-lost row too.
        emit signalClearAlarm(task.ip);
        // The keys are collected first and removed afterwards, so the sub-units do not change
        // while they are being walked. The unit's own entry stays.
        QStringList stale;
        for (const QString &key : unit->subUnits().keys())
            if (key != unitDevId)
                stale << key;
        for (const QString &key : stale)
            unit->removeSubUnit(key);
        emit signal_to_eventfrom(task, 1);
        record->abnormal = 1;
        record->connState = 0;
        emit signalAlarmSend(task);
        enqueue(task);
        return;
    }
    emit signalClearAlarm(task.ip);
    task.eventId = kAgentLostId + kClearedOffset;
    // Only a change from disconnected is announced and logged, so repeated connect notices add no
    // rows. The live list needs no separate cancel, as the clear above covers the address.
    if (record->connState == 0) {
        emit signalAlarmSend(task);
        enqueue(task);
    }
    record->connState = 1;
}

void EventThread::slotCancelEvent(int devId)
{
    const std::shared_ptr<_UPS> record = Globa::getDev(devId);
    if (!record)
        return;
    ALARMTASK task;
    task.ip = record->ip.get();
    task.devId = record->id;
    task.name = InputLimit::shownName(record->name.get());
    task.time = QDateTime::currentDateTime();
    // The index in the alarm array is the event id itself. The flags are only read here, and
    // nothing is queued for the log.
    for (int i = 0; i < kUpsCodes; ++i) {
        if (record->alarm[i] == 1) {
            task.eventId = i;
            emit signal_to_eventfrom(task, 2);
        }
    }
    for (int s = 0; s < 4; ++s) {
        for (int k = 0; k < 4; ++k) {
            if (record->module[s].alarm[k] == 1) {
                // Same numbering as in handleEvent, with both indexes from 0: s = 1 and k = 2 give
                // 25 + 4 + 2 = 31, which is module 2 with code 3.
                task.eventId = 25 + 4 * s + k;
                emit signal_to_eventfrom(task, 2);
            }
        }
    }
}

void EventThread::remove_selected_ip(QString ip)
{
    QThreadPool::globalInstance()->start(new EventDBRunnable(QStringLiteral("DELETE FROM Events WHERE ip = ? "), {ip}),
                                         0);
}

void EventThread::enqueue(const ALARMTASK &task)
{
    // The row is appended and counted under one lock, so the writer cannot take a row off the
    // count before it was added.
    QMutexLocker lock(&queueMutex);
    taskQueue.append(task);
    ++s_unwritten;
    queueNotEmpty.wakeOne();
}

// ---- writer (own thread) -----------------------------------------------------------------------------

void EventThread::pauseLocked(int ms)
{
    // The remaining time is computed again after each wake-up. It is kept at 1 or more because the
    // clock can pass ms between the loop test and the call, and a negative rest would turn into a
    // huge unsigned wait.
    QElapsedTimer clock;
    clock.start();
    // Producers wake the condition too; keep the spacing unless a stop comes.
    while (!stop && clock.elapsed() < ms)
        queueNotEmpty.wait(&queueMutex, static_cast<unsigned long>(qMax<qint64>(1, ms - clock.elapsed())));
}

void EventThread::run()
{
    // Remembers an outage, so that its start and its end are logged once each and not on every
    // retry.
    bool failing = false;
    QElapsedTimer sinceProgress; // while stopping: since the last pass written or the stop itself
    QMutexLocker lock(&queueMutex);
    for (;;) {
        // A stop with rows still queued goes on to write them; only a stop with an empty queue
        // ends the loop here.
        while (taskQueue.isEmpty() && !stop)
            queueNotEmpty.wait(&queueMutex);
        if (taskQueue.isEmpty())
            break;
        const bool stopping = stop;
        int busyMs = -1;
        if (stopping) {
            if (!sinceProgress.isValid())
                sinceProgress.start();
            // At quit, what is left of the allowance is also the longest wait for a locked file:
            // with 3000 ms allowed and 1200 ms gone, SQLite may wait 1800 ms. Otherwise -1 keeps
            // the default.
            busyMs = static_cast<int>(lastAttemptMs - sinceProgress.elapsed());
            if (busyMs <= 0)
                break;
        }
        // Every row waiting now goes in one transaction: one sync per pass instead of one per row, so a
        // storm reaches the disk in seconds. The rows stay queued until they are written: only this
        // thread takes them off, and producers only append behind them.
        const QList<ALARMTASK> batch = taskQueue;
        // Unlocked while the disk is busy, so enqueue does not have to wait for the transaction.
        lock.unlock();
        const bool written = insertEventRows(batch, busyMs);
        lock.relock();
        if (written) {
            // Only the rows of the copy are removed; those appended meanwhile stand behind them
            // and go in the next pass.
            taskQueue.erase(taskQueue.begin(), taskQueue.begin() + batch.size());
            m_written += static_cast<quint64>(batch.size());
            s_unwritten -= batch.size();
            // Progress renews the allowance, so a long backlog is still written at quit as long as
            // each pass succeeds in time.
            if (stopping)
                sinceProgress.restart();
            if (failing) {
                failing = false;
                qInfo().noquote() << QStringLiteral("eventlog.db is written again; %1 rows wait").arg(taskQueue.size());
            }
            continue;
        }
        if (!failing) {
            failing = true;
            qWarning().noquote() << QStringLiteral("eventlog.db cannot be written (%1); %2 rows wait and are retried")
                                        .arg(m_lastError)
                                        .arg(taskQueue.size());
        }
        pauseLocked(stopping ? qMin<int>(retryIntervalMs, qMax<qint64>(1, lastAttemptMs - sinceProgress.elapsed()))
                             : int(retryIntervalMs));
    }
    if (!taskQueue.isEmpty()) {
        qWarning().noquote()
            << QStringLiteral("%1 event rows could not be written to eventlog.db at quit").arg(taskQueue.size());
        // These rows are given up, so they also leave the process-wide count, which would
        // otherwise never return to zero.
        s_unwritten -= taskQueue.size();
        taskQueue.clear();
    }
}

bool EventThread::insertEventRows(const QList<ALARMTASK> &tasks, int busyMs)
{
    const QString path = Globa::eventDbPath;
    // Has to be asked before open(), which may create the file and hide that the table is missing.
    const bool existed = QFileInfo::exists(path);
    MyDatabase db(static_cast<QObject *>(nullptr));
    db.setPath(path, false);
    if (busyMs >= 0) {
        // Connect options take effect only when a connection is opened, so they are set before
        // open().
        QSqlDatabase handle = db.database();
        handle.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyMs));
    }
    if (!db.open()) {
        m_lastError = db.lastError();
        return false;
    }
    // A file deleted while the program runs comes back as it was made at start.
    if (!existed)
        db.exeSQL(CREATE_EVENTS_SQL);
    QSqlDatabase handle = db.database();
    // Keeps the message and undoes the whole batch, so that run() can retry all of it without
    // storing a row twice.
    const auto fail = [&](const QString &error) {
        m_lastError = error;
        handle.rollback();
        return false;
    };
    if (!handle.transaction())
        return fail(handle.lastError().text());
    QSqlQuery insert(handle);
    const QString sql = QStringLiteral("INSERT INTO Events(logtime ,ip ,eid ,iphex ) VALUES(?, ?, ?, ?);");
    if (!insert.prepare(sql)) {
        // A file that lost its table gets it back, as at start.
        if (!insert.lastError().text().contains(QLatin1String("no such table")) || db.exeSQL(CREATE_EVENTS_SQL) < 0
            || !insert.prepare(sql))
            return fail(insert.lastError().text());
    }
    // The values are bound in the order of the placeholders, and after exec() binding starts again
    // at the first. One failing row rejects the batch.
    for (const ALARMTASK &task : tasks) {
        insert.addBindValue(task.time.toString(kTimeFormat));
        insert.addBindValue(task.ip);
        insert.addBindValue(task.eventId);
        insert.addBindValue(static_cast<qulonglong>(Globa::ipToNumber(task.ip)));
        if (!insert.exec())
            return fail(insert.lastError().text());
    }
    // Ends the use of the statement before the commit.
    insert.finish();
    if (!handle.commit())
        return fail(handle.lastError().text());
    return true;
}

// ---- one-shot deletions ------------------------------------------------------------------------------

EventDBRunnable::EventDBRunnable(const QString &sql, const QVariantList &binds)
    : sql(sql)
    , binds(binds)
{
}

EventDBRunnable::~EventDBRunnable() = default;

void EventDBRunnable::run()
{
    // Opened here and not in the constructor because a Qt SQL connection may be used only in the
    // thread that created it, and run() executes on a pool thread.
    MyDatabase db(Globa::eventDbPath);
    db.exeSQL(sql, binds);
    db.close();
}
