#pragma once
// The mail worker: alarms queue up from any thread and are mailed one at a time, in order, by the
// thread's own SendEmail. The client's dialogue leaves as signalRealSmtpData, emitted in the thread
// that owns this object (the GUI thread), never waiting for the log.

#include "core/state/alarmtask.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

class SendEmail;

class emailThread : public QThread
{
    Q_OBJECT
public:
    explicit emailThread(QObject *parent = nullptr);
    // Stops as stopRunning does.
    ~emailThread() override;
    // Drops the queued alarms, abandons the mail in progress and waits for the thread to end, without
    // deleting the object, so the owner can still take the mail's last dialogue lines relayed through
    // this object's queued signal.
    void stopRunning();
    // The same stop without the wait, from any thread: the mail in progress gives up on its server at
    // once and its failure goes out as dialogue; the thread ends within moments.
    void abandon();

    // Alarms waiting to be mailed.
    int queued();

signals:
    void signalRealSmtpData(QString text);

public slots:
    void pushAlarm(ALARMTASK task);

protected:
    void run() override;

private:
    QList<ALARMTASK> queue;
    QWaitCondition queueWait;
    QMutex queueMutex;
    bool stop = false;
    // The run loop's sender while it exists, so that abandon can reach its client (under queueMutex).
    SendEmail *m_sender = nullptr;
};
