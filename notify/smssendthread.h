#pragma once
// Turns alarms into text messages through a GSM modem on a serial port. The thread owns the port and
// keeps the modem in a known state (open, initialise, restart, poll the signal once a second); alarms
// queue up from any thread and are sent, or reported as not sent, from the thread's own loop.

#include "core/state/alarmtask.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QSerialPort>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

class SMSSendThread : public QThread
{
    Q_OBJECT
public:
    explicit SMSSendThread(QObject *parent = nullptr);
    ~SMSSendThread() override;
    // Drops the queued alarms and waits for the run loop to end, the object staying connected so that
    // its last reports still reach the log writer.
    void stopRunning();
    // The same stop without the wait, from any thread: every wait on the modem ends at once, but for a
    // message the modem has taken, which gets a second to be confirmed before it counts as not sent.
    void requestStop();

    // Baud rate of a stored index (0 -> 115200 ... 7 -> 1200); 0 for an index outside the table.
    static qint32 baudRateOf(int baudIndex);
    // Message texts.
    static QString alarmText(const ALARMTASK &task);
    static QString testText();

signals:
    void signalSmsEvent(QString ip, QString name, QString phone, int eid, int status);

public slots:
    void addTransaction(ALARMTASK task);
    void Reconfig();

protected:
    void run() override;

private:
    void openSerialPort(const QString &portName, int baudIndex);
    void closeSerialPort();
    bool writeCommand(const QByteArray &bytes, bool clearFirst, QSerialPort::Directions directions);
    bool writeCommand(const QString &text, bool clearFirst, QSerialPort::Directions directions);
    // A stop ends the wait for the first bytes once stopGraceMs have passed.
    QByteArray readReply(int firstTimeoutMs, bool clearFirst, QSerialPort::Directions directions, int stopGraceMs = 0);
    bool initModem();
    bool restartModem();
    void readModemInfo();
    bool readSignalQuality();
    void sendAlarmSms(const ALARMTASK &task);
    bool sendSms(const QString &number, const QString &text);
    // One second in 20 ms steps; false when the stop flag ended it.
    bool pauseOneSecond();
    // Waits up to ms for bytes to read (or for the written ones to leave), in short steps so that a
    // stop is not kept waiting by the modem; false on time-out, stop or a broken port.
    bool waitReadable(int ms, int stopGraceMs = 0);
    bool waitWritten(int ms);
    bool writeOnce(const QByteArray &bytes);
    bool takeTask(ALARMTASK *task);
    void drainQueue();
    // A write that failed because the port is gone or broken: status 1, with one warning.
    void portFailed();

    std::atomic<bool> stop{false};
    bool reconfigure = true;
    QSerialPort *port = nullptr;
    QList<ALARMTASK> queue;
    QWaitCondition queueWait;
    QMutex queueMutex;
    QMutex reconfigMutex;

    // Only the run thread touches these.
    QString curPortName;
    int curBaudIndex = 0;
};
