#include "notify/emailthread.h"

#include "notify/sendemail.h"
#include "smtp/smtpclient.h"

#include <QMutexLocker>

emailThread::emailThread(QObject *parent) : QThread(parent)
{
    registerAlarmTaskType();
}

emailThread::~emailThread()
{
    stopRunning();
}

void emailThread::stopRunning()
{
    abandon();
    wait();
}

void emailThread::abandon()
{
    QMutexLocker lock(&queueMutex);
    queue.clear();
    stop = true;
    queueWait.wakeOne();
    // A server that stalls must not hold a quit: the mail in progress is given up, not waited for.
    if (m_sender)
        m_sender->smtpClient()->abort();
}

int emailThread::queued()
{
    QMutexLocker lock(&queueMutex);
    return queue.size();
}

void emailThread::pushAlarm(ALARMTASK task)
{
    QMutexLocker lock(&queueMutex);
    queue.append(task);
    queueWait.wakeOne();
}

void emailThread::run()
{
    SendEmail *sender = new SendEmail(true, nullptr);
    connect(sender, &SendEmail::signalRealSmtpData, this, &emailThread::signalRealSmtpData);
    {
        QMutexLocker lock(&queueMutex);
        m_sender = sender;
    }

    for (;;) {
        queueMutex.lock();
        // The stop flag is looked at before waiting too: set while a mail was on its way, its one
        // wake-up found nobody waiting.
        if (stop)
            break;
        if (queue.isEmpty()) {
            queueWait.wait(&queueMutex);
            if (stop)
                break;
            if (queue.isEmpty()) {
                queueMutex.unlock();
                continue;
            }
        }
        const ALARMTASK task = queue.takeFirst();
        queueMutex.unlock();
        sender->sendAlarmMail(task);
    }
    m_sender = nullptr;
    queueMutex.unlock();
    sender->disconnect();
    delete sender;
}
