/*
 * Sends alarm text messages through a GSM modem on a serial port, from a thread of its own that
 * opens, uses and closes the port. Other threads only queue tasks, ask for a reconfiguration or
 * ask for a stop. Each pass of run() reopens a lost port, initialises the modem, polls the signal
 * and drains the queue. The shared modem status steers this: 1 is no usable port, 2 an open port
 * whose modem is not ready, 3 a ready modem. Outcomes leave through signalSmsEvent.
 */
#include "notify/smssendthread.h"

#include "core/state/globa.h"
#include "notify/recipientcodes.h"
#include "notify/smseditcopy.h"
#include "notify/smspdu.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QMutexLocker>
#include <QNetworkInterface>
#include <QReadLocker>
#include <QWriteLocker>

namespace {

constexpr QSerialPort::Directions kBoth = QSerialPort::AllDirections;
// A peer that never stops sending must not hold a read forever.
constexpr int kMaxReplyBytes = 64 * 1024;
// Limits how long a reply may go on after its first bytes, beside the size limit above.
constexpr int kMaxTrailingMs = 3000;
// How long queued bytes may take to leave before the write counts as failed.
constexpr int kWriteDrainMs = 3000;
// Each of these reads waits up to a second for the start message, so a restart gets about ten
// seconds.
constexpr int kRestartReads = 10;
// The longest a wait on the modem goes without looking at the stop flag.
constexpr int kWaitStepMs = 50;
// A message the modem has taken is given this long to be confirmed after a stop, so that a modem that
// answers is not reported as having failed.
constexpr int kConfirmGraceMs = 1000;

SharedStatus &modemStatus()
{
    return Globa::smsSettings.modemStatus;
}

// The piece of a reply that an information query keeps: ASCII up to the first NUL, not trimmed.
QString replyPiece(const QByteArray &reply, char separator)
{
    // Only a complete reply is used. Splitting at a newline leaves the answer's first line as
    // piece 1, its carriage return included; splitting at a quote leaves the first quoted text.
    if (!reply.startsWith("\r\n") || !reply.endsWith("OK\r\n"))
        return QString();
    const QList<QByteArray> pieces = reply.split(separator);
    if (pieces.size() < 3)
        return QString();
    const QByteArray &piece = pieces.at(1);
    const int nul = piece.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? piece : piece.left(nul));
}

} // namespace

SMSSendThread::SMSSendThread(QObject *parent) : QThread(parent)
{
    // run() may begin before this constructor returns.
    start(QThread::InheritPriority);
}

SMSSendThread::~SMSSendThread()
{
    // A QThread must not be destroyed while it runs, so the destructor waits for run() to end.
    stopRunning();
}

void SMSSendThread::stopRunning()
{
    requestStop();
    wait();
}

void SMSSendThread::requestStop()
{
    bool enabled = false;
    {
        // The settings are read and their lock released before the queue is locked, so the two
        // locks are not nested here.
        QReadLocker lock(&Globa::smsLock);
        enabled = Globa::smsSettings.enable != 0;
    }
    {
        QMutexLocker lock(&queueMutex);
        // Set under the queue's mutex, which takeTask also holds when it tests the flag: once this
        // block is left, no further task is handed out.
        stop = true;
        if (enabled && !queue.isEmpty())
            qWarning() << "Send Email Stopped for program exist!";
        queue.clear();
        queueWait.wakeAll();
    }
}

qint32 SMSSendThread::baudRateOf(int baudIndex)
{
    static const qint32 rates[] = {115200, 57600, 38400, 19200, 9600, 4800, 2400, 1200};
    // An unknown index gives 0, which makes openSerialPort leave the port's default rate. Index 4
    // gives 9600.
    if (baudIndex < 0 || baudIndex >= int(sizeof(rates) / sizeof(rates[0])))
        return 0;
    return rates[baudIndex];
}

void SMSSendThread::addTransaction(ALARMTASK task)
{
    QMutexLocker lock(&queueMutex);
    queue.append(task);
    queueWait.wakeOne();
}

void SMSSendThread::Reconfig()
{
    {
        QMutexLocker lock(&reconfigMutex);
        // Only a request: run() compares the wanted port and rate with the current ones on its
        // next pass, so the port is still touched by its own thread alone.
        reconfigure = true;
    }
    queueWait.wakeAll();
}

// ---- port -------------------------------------------------------------------------------------------

void SMSSendThread::openSerialPort(const QString &portName, int baudIndex)
{
    // Frees the previous port object, including one left behind by a failed open.
    closeSerialPort();
    if (portName == QLatin1String("None")) {
        modemStatus() = 1;
        return;
    }
    port = new QSerialPort;
    port->setPortName(portName);
    if (const qint32 rate = baudRateOf(baudIndex))
        port->setBaudRate(rate, QSerialPort::AllDirections);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (port->open(QIODevice::ReadWrite)) {
        modemStatus() = 2;
        return;
    }
    // While the status is already 1 the loop retries on each pass; testing it here logs a failure
    // once rather than again and again.
    if (modemStatus() != 1)
        qWarning().noquote() << QStringLiteral("Open ") + portName + QStringLiteral(" for modem failed!");
    modemStatus() = 1;
}

void SMSSendThread::closeSerialPort()
{
    if (!port)
        return;
    if (port->isOpen())
        port->close();
    delete port;
    port = nullptr;
}

void SMSSendThread::portFailed()
{
    // Reports the loss once. The port object stays until run() sees status 1 and reopens.
    if (modemStatus() == 1)
        return;
    modemStatus() = 1;
    qWarning().noquote() << QStringLiteral("Com error for ") + curPortName +
                                (port ? port->errorString() : QString());
}

bool SMSSendThread::waitReadable(int ms, int stopGraceMs)
{
    QElapsedTimer clock;
    clock.start();
    while (port && port->isOpen() && port->bytesAvailable() == 0) {
        const qint64 left = ms - clock.elapsed();
        // The grace counts from the start of the wait, not from the stop. With 1000 ms, a stop
        // after 400 ms leaves the modem until 1000 ms, while one after 2000 ms ends the wait at
        // the next step.
        if ((stop && clock.elapsed() >= stopGraceMs) || left <= 0)
            return false;
        // A step that merely times out is no failure and the loop goes on; any other port error
        // ends the wait.
        if (!port->waitForReadyRead(int(qMin<qint64>(left, kWaitStepMs))) && port->error() != QSerialPort::NoError
            && port->error() != QSerialPort::TimeoutError)
            return false;
    }
    return port && port->isOpen() && port->bytesAvailable() > 0;
}

bool SMSSendThread::waitWritten(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (port && port->isOpen() && port->bytesToWrite() > 0) {
        const qint64 left = ms - clock.elapsed();
        if (stop || left <= 0)
            return false;
        if (!port->waitForBytesWritten(int(qMin<qint64>(left, kWaitStepMs))) && port->error() != QSerialPort::NoError
            && port->error() != QSerialPort::TimeoutError)
            return false;
    }
    // Reached with nothing left to write or with the port gone, which the result tells apart.
    return port && port->isOpen();
}

// The thread has no event loop: bytes leave only while we wait for them, and a port that vanished
// reports its error here rather than dropping the bytes silently.
bool SMSSendThread::writeOnce(const QByteArray &bytes)
{
    if (!port || !port->isOpen())
        return false;
    // A partly accepted write counts as failed, since a truncated command is of no use to the
    // modem.
    if (port->write(bytes) != bytes.size())
        return false;
    if (!waitWritten(kWriteDrainMs))
        return false;
    return port->isOpen() && port->error() != QSerialPort::ResourceError;
}

// Tries up to three times and, unless a stop cut the write short, marks the port as failed when
// none succeeds. Callers can therefore read the modem status to tell a lost port from a modem that
// does not answer.
bool SMSSendThread::writeCommand(const QByteArray &bytes, bool clearFirst, QSerialPort::Directions directions)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Drops what is left of an earlier exchange, so the reply read next belongs to this
        // command.
        if (port && port->isOpen() && clearFirst)
            port->clear(directions);
        if (writeOnce(bytes))
            return true;
        // A write a stop cut short says nothing about the port.
        if (stop)
            return false;
        if (!port || !port->isOpen())
            break;
    }
    portFailed();
    return false;
}

bool SMSSendThread::writeCommand(const QString &text, bool clearFirst, QSerialPort::Directions directions)
{
    return writeCommand(text.toLatin1(), clearFirst, directions);
}

// Waits up to firstTimeoutMs for the first byte, then collects until the line goes quiet. Silence
// gives an empty array, in which the callers' search for "OK" or a prompt simply fails.
QByteArray SMSSendThread::readReply(int firstTimeoutMs, bool clearFirst, QSerialPort::Directions directions,
                                    int stopGraceMs)
{
    if (!port || !port->isOpen())
        return QByteArray();
    if (clearFirst)
        port->clear(directions);
    if (!waitReadable(firstTimeoutMs, stopGraceMs))
        return QByteArray();
    QByteArray reply = port->readAll();
    QElapsedTimer trailing;
    trailing.start();
    while (!stop && reply.size() < kMaxReplyBytes && trailing.elapsed() < kMaxTrailingMs && port->isOpen()) {
        // A gap of 25 ms without new bytes is taken as the end of the reply.
        if (port->bytesAvailable() == 0 && !port->waitForReadyRead(25))
            break;
        reply += port->readAll();
    }
    return reply;
}

bool SMSSendThread::pauseOneSecond()
{
    // Fifty naps of 20 ms instead of one long sleep, so that a stop is noticed quickly.
    for (int i = 0; i < 50; ++i) {
        if (stop)
            return false;
        msleep(20);
    }
    return !stop;
}

// ---- modem ------------------------------------------------------------------------------------------

bool SMSSendThread::initModem()
{
    // Echo goes off first, because replyPiece and readSignalQuality expect a reply to begin with a
    // line break and not with the command. AT+CMGF=0 selects PDU mode, the form in which sendSms
    // writes its messages.
    static const char *const commands[] = {"ATE0\r", "AT+CMGF=0\r", "AT+CPMS=\"SM\",\"SM\",\"SM\"\r",
                                           "AT+CNMI=0,1,0,0,1\r"};
    for (int i = 0; i < 4; ++i) {
        if (!writeCommand(QByteArray(commands[i]), true, kBoth))
            return false;
        if (!readReply(2000, false, kBoth).contains("OK"))
            return false;
        // The modem gets a second between commands; after the last one there is nothing to wait
        // for.
        if (i < 3 && !pauseOneSecond())
            return false;
    }
    return true;
}

bool SMSSendThread::restartModem()
{
    if (!writeCommand(QByteArray("AT+CFUN=1,1\r"), true, kBoth))
        return false;
    for (int i = 0; i < kRestartReads; ++i) {
        // The modem announces its restart with this text. Its settings are then set up again by
        // initModem.
        if (readReply(1000, false, kBoth).contains("^SYSSTART"))
            return pauseOneSecond() && initModem();
        if (stop)
            return false;
    }
    return false;
}

void SMSSendThread::readModemInfo()
{
    static const struct {
        const char *command;
        char separator;
    } queries[] = {{"AT+GMI\r", '\n'}, {"AT+GMM\r", '\n'}, {"AT+GMR\r", '\n'}, {"AT+COPS?\r", '"'},
                   {"AT+CSCA?\r", '"'}};
    // A query that fails leaves its entry empty, and that also replaces the value shown before.
    QString values[5];
    for (int i = 0; i < 5; ++i) {
        if (writeCommand(QByteArray(queries[i].command), true, kBoth))
            values[i] = replyPiece(readReply(2000, false, kBoth), queries[i].separator);
        if (i < 4 && !pauseOneSecond())
            return;
    }
    // Locked only after the slow exchange with the modem, so that readers of the settings are not
    // held up for seconds.
    QWriteLocker lock(&Globa::smsLock);
    SMSSetting &copy = SMSSettingCopy::editCopy;
    copy.manufacturer = values[0];
    copy.model = values[1];
    copy.version = values[2];
    copy.operatorName = values[3];
    copy.centreNumber = values[4];
}

bool SMSSendThread::readSignalQuality()
{
    int quality = 0;
    bool framed = false;
    if (writeCommand(QByteArray("AT+CSQ\r"), true, kBoth)) {
        const QByteArray reply = readReply(2000, false, kBoth);
        framed = reply.startsWith("\r\n") && reply.endsWith("OK\r\n");
        const QList<QByteArray> pieces = reply.split(' ');
        if (framed && pieces.size() == 2) {
            // Scales the range 0 to 31 to percent: "+CSQ: 18,99" gives 18 * 100 / 31 = 58. The
            // unknown value 99 gives 319 and is set to 0 below.
            quality = pieces.at(1).split(',').at(0).trimmed().toInt() * 100 / 31;
            // rssi 99 is the modem's "not known"
            if (quality > 100 || quality < 0)
                quality = 0;
        }
    }
    QWriteLocker lock(&Globa::smsLock);
    SMSSettingCopy::editCopy.signalQuality = quality;
    // Tells whether the modem answered, not whether there is a signal: an unknown strength still
    // counts as an answer.
    return framed;
}

// ---- loop -------------------------------------------------------------------------------------------

void SMSSendThread::run()
{
    {
        QMutexLocker lock(&reconfigMutex);
        {
            QReadLocker settingsLock(&Globa::smsLock);
            // The first opening uses the settings in force; later passes take port and rate from
            // the working copy.
            curPortName = Globa::smsSettings.portName;
            curBaudIndex = Globa::smsSettings.baudIndex;
        }
        openSerialPort(curPortName, curBaudIndex);
        reconfigure = false;
    }
    qint64 notConnectedMs = 0;
    bool warnOnFailure = true;
    QElapsedTimer tick;
    while (!stop) {
        tick.start();
        {
            QString wantedPort;
            int wantedBaud = 0;
            {
                QReadLocker settingsLock(&Globa::smsLock);
                wantedPort = SMSSettingCopy::editCopy.portName;
                wantedBaud = SMSSettingCopy::editCopy.baudIndex;
            }
            QMutexLocker lock(&reconfigMutex);
            // A request that changes neither port nor rate does not disturb a working connection.
            if (reconfigure && (wantedPort != curPortName || wantedBaud != curBaudIndex)) {
                curPortName = wantedPort;
                curBaudIndex = wantedBaud;
                openSerialPort(curPortName, curBaudIndex);
                warnOnFailure = true;
            } else if (modemStatus() == 1) {
                openSerialPort(curPortName, curBaudIndex);
                warnOnFailure = true;
            }
            reconfigure = false;
        }

        if (modemStatus() == 2) {
            bool connected = initModem();
            // A restart is tried only when the port still works and just the modem failed to
            // answer properly.
            if (!connected && !stop && modemStatus() == 2)
                connected = restartModem();
            if (connected) {
                qInfo() << "Connect Modem successfully!";
                modemStatus() = 3;
                readModemInfo();
            }
            // A modem that stays silent is warned about once; opening the port again allows the
            // next warning.
            if (modemStatus() != 3 && warnOnFailure && !stop)
                qWarning() << "Connect Modem failed!";
        }

        if (modemStatus() == 3) {
            // A missing answer lowers the status to 2, so the next pass initialises again. Tasks
            // drained just below are then reported as not connected instead of being sent.
            if (!readSignalQuality() && modemStatus() == 3)
                modemStatus() = 2;
            drainQueue();
            notConnectedMs = 0;
        } else {
            // Counted in real time: a tick spent waiting on a silent modem lasts many seconds.
            notConnectedMs += qMax<qint64>(1000, tick.elapsed());
            if (notConnectedMs >= 10000) {
                // After ten seconds without a modem the waiting tasks are drained anyway, so their
                // failure is reported and the queue does not keep growing.
                drainQueue();
                notConnectedMs = 0;
            }
            warnOnFailure = false;
        }
        pauseOneSecond();
    }
    // The port was made in this thread and goes with it.
    closeSerialPort();
}

bool SMSSendThread::takeTask(ALARMTASK *task)
{
    // The lock covers only the removal, so addTransaction need not wait while a message is being
    // sent.
    QMutexLocker lock(&queueMutex);
    if (stop || queue.isEmpty())
        return false;
    *task = queue.takeFirst();
    return true;
}

void SMSSendThread::drainQueue()
{
    ALARMTASK task;
    while (takeTask(&task))
        sendAlarmSms(task);
}

// ---- messages ---------------------------------------------------------------------------------------

QString SMSSendThread::alarmText(const ALARMTASK &task)
{
    // Ids from 200 on are cancels of the alarm 200 lower: 205 is the cancel of alarm 5.
    const bool cleared = task.eventId > 199;
    const int id = cleared ? task.eventId - 200 : task.eventId;
    QString text = tr("Alarm") + QStringLiteral(" %1 ").arg(cleared ? tr(" cancel") : tr(" deteted")) + tr("at") +
                   QStringLiteral(" ") + task.ip;
    if (!task.name.isEmpty() && task.name != task.ip)
        text += QStringLiteral("[") + task.name + QStringLiteral("]");
    text += QStringLiteral(": ");
    text += (id >= 0 && id < Globa::alarmNames.size()) ? Globa::alarmNames.at(id) : tr("Event %1").arg(id);
    return text;
}

QString SMSSendThread::testText()
{
    QString address;
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        // Takes the first IPv4 address outside 127.0.x.x; with none the message ends without an
        // address.
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.toString().contains(QLatin1String("127.0."))) {
            address = a.toString();
            break;
        }
    }
    return tr("This is a test message from IP %1").arg(address);
}

void SMSSendThread::sendAlarmSms(const ALARMTASK &task)
{
    QStringList targets;
    {
        // Recipients are collected under the lock and served after it is released, since a send
        // can take many seconds.
        QReadLocker lock(&Globa::smsLock);
        const SMSSetting &settings = Globa::smsSettings;
        // Must come before the cancel rule, which would turn 999 into 799. A test goes to the test
        // number even when messages are switched off.
        if (task.eventId == 999) {
            if (!settings.testNumber.isEmpty())
                targets << settings.testNumber;
        } else if (settings.enable && !settings.phones.isEmpty()) {
            const int id = task.eventId > 199 ? task.eventId - 200 : task.eventId;
            for (const QStringList &recipient : settings.phones) {
                const QString phone = recipient.value(0);
                if (phone.isEmpty())
                    continue;
                for (const int code : recipientCodes(recipient.value(1))) {
                    if (code == id)
                        targets << phone;
                }
            }
        }
    }
    if (targets.isEmpty())
        return;
    if (modemStatus() != 3) {
        // One event without a phone stands for all recipients here; result 2 is the one the log
        // shows as a failed modem connection.
        emit signalSmsEvent(task.ip, task.name, QString(), task.eventId, 2);
        return;
    }
    const QString text = task.eventId == 999 ? testText() : alarmText(task);
    for (const QString &phone : qAsConst(targets)) {
        const bool sent = sendSms(phone, text);
        emit signalSmsEvent(task.ip, task.name, phone, task.eventId, sent ? 1 : 0);
    }
}

// Sends the text as one or more messages and returns true only when the modem has confirmed each.
// A failed segment ends the sending, so a long text may arrive in part.
bool SMSSendThread::sendSms(const QString &number, const QString &text)
{
    // Decided for the whole text, so that one header fits all its segments.
    const bool ucs2 = !smspdu::fitsGsm7Bit(text);
    const QString head = smspdu::buildPduHeader(number, ucs2);
    const QStringList segments = smspdu::splitSegments(text, ucs2);
    if (stop)
        return false;
    // Counted across all segments and attempts: the restarts of one text share ten reads between
    // them.
    int restartReads = 0;
    for (int s = 0; s < segments.size(); ++s) {
        if (s > 0 && stop)
            return false;
        const QByteArray pdu = smspdu::buildPdu(head, smspdu::buildUserData(segments.at(s), ucs2));
        const QByteArray command = smspdu::buildSendCommand(pdu);
        for (int attempt = 1;; ++attempt) {
            bool sent = false;
            if (writeCommand(command, true, kBoth) && readReply(1000, false, kBoth).contains('>')) {
                port->clear(kBoth);
                // Written once, without writeCommand's repeats: the modem takes a PDU only after a
                // prompt, so a new try has to begin with the command again.
                if (writeOnce(pdu))
                    sent = readReply(5000, false, kBoth, kConfirmGraceMs).contains("OK");
                else if (!port->isOpen() || port->error() == QSerialPort::ResourceError)
                    portFailed();
            }
            if (sent)
                break;
            // A port that is gone cannot be restarted; the loop reopens it.
            if (stop || modemStatus() == 1)
                return false;
            // Each failed attempt restarts the modem before the next, which also frees it from a
            // prompt left open.
            if (!writeCommand(QByteArray("AT+CFUN=1,1\r"), true, kBoth))
                return false;
            bool started = false;
            while (!started) {
                if (restartReads >= kRestartReads || stop)
                    return false;
                ++restartReads;
                started = readReply(1000, false, kBoth).contains("^SYSSTART");
            }
            if (!pauseOneSecond())
                return false;
            const bool ready = initModem();
            // Status 1 means a write just lost the port; overwriting it would keep run() from
            // reopening.
            if (modemStatus() != 1)
                modemStatus() = ready ? 3 : 2;
            // Tested after the restart, so even a third failure leaves the modem set up again for
            // the next message if it answers.
            if (attempt == 3)
                return false;
        }
    }
    return true;
}
