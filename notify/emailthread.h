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

class emailThread : public QThread
{
    Q_OBJECT
public:
    explicit emailThread(QObject *parent = nullptr);
    // Drops the queued alarms and waits for the mail in progress, if any, to end.
    ~emailThread() override;
    // The same stop without deleting the object, so the owner can still take the mail's last dialogue
    // lines relayed through this object's queued signal.
    void stopRunning();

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
};
