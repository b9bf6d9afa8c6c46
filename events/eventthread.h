#pragma once
// Device events into alarms: the event intake (slots run in the host thread the object is moved to) and
// the writer of the event log table (the object's own thread, started by the constructor).

#include "core/state/alarmtask.h"
#include "zqface/deviceunit.h"
#include "zqpersist/ipersist.h"

#include <QList>
#include <QMutex>
#include <QRunnable>
#include <QString>
#include <QThread>
#include <QVariantList>
#include <QWaitCondition>

#include <atomic>

class EventThread : public QThread
{
    Q_OBJECT
public:
    explicit EventThread(QObject *parent = nullptr);
    // Writes what is still queued (one bounded last attempt when the file fails), then ends the writer.
    ~EventThread() override;

    // Rows waiting for the writer, and rows written since start.
    int pendingRows() const;
    quint64 writtenRows() const { return m_written.load(); }
    // Rows queued by every writer of the process and not yet on disk; safe from any thread at any time,
    // also while a writer is being deleted.
    static int unwrittenRows() { return s_unwritten.load(); }

    // Spacing of the retries while the file cannot be written, and how long the quit keeps trying.
    static std::atomic<int> retryIntervalMs;
    static std::atomic<int> lastAttemptMs;

signals:
    // mode 1 raise, 2 cancel.
    void signal_to_eventfrom(ALARMTASK task, int mode);
    void signalAlarmSend(ALARMTASK task);
    void signalClearAlarm(QString ip);

public slots:
    // Deletes every Events row of the IP on the global thread pool; returns at once.
    void remove_selected_ip(QString ip);
    // Withdraws the live rows of a device's active alarm flags.
    void slotCancelEvent(int devId);
    void handleEvent(PersistList list);
    void handleNoticeConnect(IDeviceUnitPtr unit, bool connected);

protected:
    void run() override;

private:
    // Cancels the live rows of every other UPS alarm and drops them from the unit's status.
    void cancelForCommInterrupt(const ALARMTASK &task, const QString &subDevId);
    // Appends under the mutex and wakes the writer; never waits for the disk.
    void enqueue(const ALARMTASK &task);
    // One open, one transaction holding an INSERT per task, in order, and one close; false (nothing
    // written) when the file could not take them all. busyMs -1: the default wait.
    bool insertEventRows(const QList<ALARMTASK> &tasks, int busyMs = -1);
    // Sleeps up to ms unless stopping; the mutex is held on entry and exit.
    void pauseLocked(int ms);

    std::atomic<bool> stop{false};
    QList<ALARMTASK> taskQueue;
    QWaitCondition queueNotEmpty;
    mutable QMutex queueMutex;

    std::atomic<quint64> m_written{0};
    static std::atomic<int> s_unwritten;
    QString m_lastError;
};

// One statement on "eventlog.db", run once on the global thread pool, which deletes the object after.
class EventDBRunnable : public QRunnable
{
public:
    EventDBRunnable(const QString &sql, const QVariantList &binds);
    ~EventDBRunnable() override;
    void run() override;

private:
    QString sql;
    QVariantList binds;
};
