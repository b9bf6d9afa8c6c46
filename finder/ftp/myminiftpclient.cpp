#include "myminiftpclient.h"

#include "finder/ftp/myminiftpserv.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTcpServer>

#include <functional>
#include <map>

#include <fcntl.h>
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Bytes taken from the control connection per step; Qt keeps at most kControlBuffer of them unread, so
// a client that sends faster than it reads its replies waits in its own socket.
constexpr int kControlBuffer = 16 * 1024;
constexpr int kReadStep = 4096;
// Commands wait while this much reply text is still unsent.
constexpr qint64 kReplyBacklog = 64 * 1024;
// A download keeps at most this much queued on the data connection beyond what the kernel holds.
constexpr qint64 kSendWindow = 256 * 1024;
constexpr int kChunk = 8192;
constexpr int kBatch = 64 * 1024;
// How often a running download looks at what the client has acknowledged; once the whole file is queued,
// how often it looks for the last acknowledgement.
constexpr int kCheckEveryMs = 50;
constexpr int kLastCheckEveryMs = 2;
// The pause after PASV that lets the client connect before its next command.
constexpr int kPassivePauseMs = 10;
// TCP_ESTABLISHED of the kernel's TCP states, which <linux/tcp.h> does not name.
constexpr int kTcpEstablished = 1;

// Bytes of a connection that the peer's TCP has acknowledged, asked of the kernel through `fd`; -1 when
// it cannot tell. Without the kernel's own count, what was handed over less what still waits for its
// acknowledgement, and only while the connection stands: a connection torn down by its peer has dropped
// that queue, and what was merely handed over must never count as delivered.
qint64 acknowledgedBytes(int fd, qint64 handedOver)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    if (fd < 0 || ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return -1;
    if (size >= offsetof(tcp_info, tcpi_bytes_acked) + sizeof info.tcpi_bytes_acked)
        return qint64(info.tcpi_bytes_acked);
    int unacknowledged = 0;
    if (info.tcpi_state != kTcpEstablished || ::ioctl(fd, SIOCOUTQ, &unacknowledged) != 0)
        return -1;
    return qMax<qint64>(0, handedOver - unacknowledged);
}

} // namespace

QString ftpAddressText(const QHostAddress &address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : address.toString();
}

MyMiniFtpClient::MyMiniFtpClient(qintptr socketDescriptor, QObject *parent)
    : QTcpSocket(parent)
    , m_dataServer(std::make_unique<QTcpServer>())
{
    setSocketDescriptor(socketDescriptor, QAbstractSocket::ConnectedState, QIODevice::ReadWrite);
    setReadBufferSize(kControlBuffer);
    m_peerText = ftpAddressText(peerAddress());
    m_peerPort = peerPort();
    connect(this, SIGNAL(readyRead()), this, SLOT(DataRecv()));
    connect(this, SIGNAL(disconnected()), this, SLOT(DisConnect()));
    connect(this, SIGNAL(disconnected()), this, SLOT(deleteLater()));
    // Commands held back behind unsent replies go on once the replies have left.
    connect(this, SIGNAL(bytesWritten(qint64)), this, SLOT(DataRecv()));
    connect(m_dataServer.get(), SIGNAL(newConnection()), this, SLOT(DataServNewConn()));
    m_pause.setSingleShot(true);
    connect(&m_pause, SIGNAL(timeout()), this, SLOT(DataRecv()));
    connect(&m_downloadCheck, SIGNAL(timeout()), this, SLOT(checkDownload()));
}

MyMiniFtpClient::~MyMiniFtpClient()
{
    // Nothing of this object may run while its parts go.
    blockSignals(true);
    if (m_dataSocket)
        m_dataSocket->disconnect(this);
    m_dataServer->disconnect(this);
    m_dataServer.reset();
    m_download.reset();
    if (state() != QAbstractSocket::UnconnectedState)
        abort();
}

void MyMiniFtpClient::setRoot(const QString &root)
{
    m_rootFolder = root;
    m_root = FtpRoot(root);
    m_currentDir.clear();
}

MyMiniFtpClient::Download::~Download()
{
    if (ackDescriptor >= 0)
        ::close(ackDescriptor);
}

void MyMiniFtpClient::reply(const QByteArray &text, bool flushNow)
{
    write(text);
    if (flushNow)
        flush();
}

bool MyMiniFtpClient::busy() const
{
    return m_download || m_quitting || m_pause.isActive() || state() != QAbstractSocket::ConnectedState
        || bytesToWrite() > kReplyBacklog;
}

void MyMiniFtpClient::pauseCommands(int ms)
{
    m_pause.start(ms);
}

void MyMiniFtpClient::DataRecv()
{
    // Replies flushed below emit bytesWritten(), which comes back here: the outer loop goes on instead.
    if (m_slot < 0 || m_inDataRecv)
        return; // a refused client only gets its refusal
    m_inDataRecv = true;
    struct Leave {
        bool &flag;
        ~Leave() { flag = false; }
    } leave{m_inDataRecv};
    // One line is one command, however the bytes were cut into reads.
    while (!busy()) {
        if (m_lines.isEmpty()) {
            const QByteArray data = read(kReadStep);
            if (data.isEmpty())
                return;
            for (const FtpCommandIntake::Line &line : m_intake.feed(data))
                m_lines.enqueue(line);
            continue;
        }
        handleLine(m_lines.dequeue());
    }
}

void MyMiniFtpClient::handleLine(const FtpCommandIntake::Line &line)
{
    if (line.tooLong) {
        reply("500 command line too long.\r\n");
        return;
    }
    const FtpCommand command = FtpCommand::split(line.text);
    if (m_loggedIn)
        parseCommand(command);
    else
        login(command);
}

void MyMiniFtpClient::login(const FtpCommand &command)
{
    if (command.parts.size() < 2) {
        reply("550 account unassigned.\r\n");
        return;
    }
    if (command.word == QLatin1String("USER")) {
        m_userName = command.argument;
        reply("331 Please specify the password.\r\n");
    } else if (command.word == QLatin1String("PASS")) {
        m_password = command.argument;
        if (m_userName != QLatin1String("rovor") || m_password != QLatin1String("rovor")) {
            reply("332 Need account for login.\r\n");
        } else {
            m_loggedIn = true;
            m_userName.clear();
            m_password.clear();
            reply("230 Login successful.\r\n");
        }
    }
    flush();
}

void MyMiniFtpClient::parseCommand(const FtpCommand &command)
{
    using Handler = std::function<void(MyMiniFtpClient *, const FtpCommand &)>;
    static const std::map<QString, Handler> table = {
        {QStringLiteral("SYST"), [](MyMiniFtpClient *c, const FtpCommand &) { c->reply("215 UNIX\r\n"); }},
        {QStringLiteral("PWD"),
         [](MyMiniFtpClient *c, const FtpCommand &) {
             const QString dir = c->m_currentDir.isEmpty() ? QStringLiteral("/") : c->m_currentDir;
             c->reply("257 \"" + dir.toLocal8Bit() + "\"\r\n");
         }},
        {QStringLiteral("CWD"), [](MyMiniFtpClient *c, const FtpCommand &l) { c->cmdCWD(l.argument); }},
        {QStringLiteral("CDUP"), [](MyMiniFtpClient *c, const FtpCommand &) { c->cmdCDUP(); }},
        {QStringLiteral("TYPE"),
         [](MyMiniFtpClient *c, const FtpCommand &l) {
             if (l.argument == QLatin1String("A"))
                 c->reply("200 Switching to ASCII mode.\r\n");
             else if (l.argument == QLatin1String("I"))
                 c->reply("200 Switching to Binary mode.\r\n");
             else
                 c->reply("550 type unsupport.\r\n");
         }},
        {QStringLiteral("PASV"), [](MyMiniFtpClient *c, const FtpCommand &) { c->cmdPASV(); }},
        {QStringLiteral("FEAT"), [](MyMiniFtpClient *c, const FtpCommand &) { c->cmdFEAT(); }},
        {QStringLiteral("LIST"), [](MyMiniFtpClient *c, const FtpCommand &) { c->cmdLIST(); }},
        {QStringLiteral("MLSD"), [](MyMiniFtpClient *c, const FtpCommand &) { c->cmdMLSD(); }},
        {QStringLiteral("SIZE"), [](MyMiniFtpClient *c, const FtpCommand &l) { c->cmdSIZE(l.argument); }},
        {QStringLiteral("DELE"), [](MyMiniFtpClient *c, const FtpCommand &l) { c->cmdDELE(l.argument); }},
        {QStringLiteral("MDTM"),
         [](MyMiniFtpClient *c, const FtpCommand &l) {
             if (l.parts.size() > 2 && !l.parts.at(2).trimmed().isEmpty())
                 c->cmdSetMDTM(l.argument, l.parts.at(2).trimmed());
             else
                 c->cmdMDTM(l.argument);
         }},
        {QStringLiteral("STOR"), [](MyMiniFtpClient *c, const FtpCommand &l) { c->cmdSTOR(l.argument); }},
        {QStringLiteral("RETR"), [](MyMiniFtpClient *c, const FtpCommand &l) { c->cmdRETR(l.argument); }},
        {QStringLiteral("NOOP"),
         [](MyMiniFtpClient *c, const FtpCommand &) { c->reply("200 NOOP command successful.\r\n"); }},
        {QStringLiteral("QUIT"),
         [](MyMiniFtpClient *c, const FtpCommand &) {
             c->reply("221 Goodbye.\r\n");
             c->m_quitting = true;
             c->disconnectFromHost();
         }},
    };
    const auto row = table.find(command.word);
    if (row == table.end())
        reply("550 command undefined.\r\n");
    else
        row->second(this, command);
}

void MyMiniFtpClient::cmdCWD(const QString &argument)
{
    if (argument.isEmpty())
        return;
    QString dir;
    if (m_root.changeDir(m_currentDir, argument, &dir)) {
        m_currentDir = dir;
        reply("250 Directory successfully changed.\r\n");
    } else {
        reply("550 Failed to change directory.\r\n");
    }
}

void MyMiniFtpClient::cmdCDUP()
{
    if (m_currentDir.isEmpty()) {
        reply("550 reach the root directory.\r\n");
        return;
    }
    QString dir;
    if (m_root.parentDir(m_currentDir, &dir)) {
        m_currentDir = dir;
        reply("250 Directory successfully changed.\r\n");
    } else {
        reply("550 Failed to change directory.\r\n");
    }
}

void MyMiniFtpClient::cmdPASV()
{
    if (m_dataServer->isListening())
        m_dataServer->close();
    QString address;
    quint16 port = 0;
    if (m_dataServer->listen(QHostAddress::Any, 0)) {
        address = ftpAddressText(localAddress());
        port = m_dataServer->serverPort();
    }
    address.replace(QLatin1Char('.'), QLatin1Char(','));
    const QString text
        = QStringLiteral("227 Entering Passive Mode (%1,%2,%3).\r\n").arg(address).arg(port / 256).arg(port % 256);
    reply(text.toLatin1(), false);
    // A burst of PASV lines slows down only the connection that sends it.
    pauseCommands(kPassivePauseMs);
}

void MyMiniFtpClient::cmdFEAT()
{
    reply("211-Features:\r\n MLSD\r\n MDTM\r\n PASV\r\n SIZE\r\n211 End\r\n", false);
}

void MyMiniFtpClient::DataServNewConn()
{
    while (m_dataServer->hasPendingConnections()) {
        QTcpSocket *socket = m_dataServer->nextPendingConnection();
        // Only the client that asked for the port gets its transfer.
        const QString peer = ftpAddressText(socket->peerAddress());
        QByteArray taken;
        const QString refusal
            = peer == m_peerText ? MyMiniFtpServ::hardwareRefusal(socket, m_peerHardware, &taken) : QString();
        if (peer != m_peerText || !refusal.isEmpty()) {
            if (!refusal.isEmpty())
                emit response(refusal);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        closeDataConnection();
        m_dataSocket = socket;
        connect(socket, SIGNAL(readyRead()), this, SLOT(DataClientRecv()));
        connect(socket, SIGNAL(disconnected()), this, SLOT(DataServDisConn()));
        connect(socket, SIGNAL(disconnected()), socket, SLOT(deleteLater()));
        // One data connection per PASV: nobody else gets in afterwards.
        m_dataServer->close();
        return;
    }
}

QTcpSocket *MyMiniFtpClient::dataConnection()
{
    // The client may have connected before this turn of the event loop saw it.
    if (!m_dataSocket && m_dataServer->isListening())
        m_dataServer->waitForNewConnection(0);
    if (!m_dataSocket && m_dataServer->hasPendingConnections())
        DataServNewConn();
    if (m_dataSocket && m_dataSocket->isValid() && m_dataSocket->state() == QAbstractSocket::ConnectedState)
        return m_dataSocket;
    return nullptr;
}

void MyMiniFtpClient::closeDataConnection(bool atOnce)
{
    if (!m_dataSocket)
        return;
    QTcpSocket *socket = m_dataSocket;
    m_dataSocket = nullptr;
    // Its late disconnection must not end a later transfer; its own disconnected() deletes it.
    socket->disconnect(this);
    if (atOnce)
        socket->abort();
    else
        socket->disconnectFromHost();
}

void MyMiniFtpClient::DataClientRecv()
{
    if (!m_dataSocket || sender() != m_dataSocket)
        return;
    const QByteArray data = m_dataSocket->readAll();
    if (!data.isEmpty() && m_uploadFile.isOpen() && m_uploadFile.write(data) != data.size())
        reply("550 write data to file wront.\r\n");
}

void MyMiniFtpClient::DataServDisConn()
{
    if (!m_dataSocket || sender() != m_dataSocket)
        return;
    if (m_uploadFile.isOpen()) {
        const QByteArray rest = m_dataSocket->readAll();
        if (!rest.isEmpty() && m_uploadFile.write(rest) != rest.size())
            reply("550 write data to file wront.\r\n");
    }
    m_dataSocket = nullptr;
    if (m_download) {
        const Download &d = *m_download;
        if (d.remaining <= 0 && !d.readFailed && qMax(d.acked, acknowledgedNow()) >= d.total) {
            // The client had every byte and closed first.
            finishDownload();
        } else {
            // The client left before it had the file: that is no complete transfer.
            reply("426 Connection closed; transfer aborted.\r\n");
            failDownload(tr("the data connection was closed"));
        }
    }
    if (m_uploadFile.isOpen()) {
        m_uploadFile.close();
        reply("226 Transfer complete.\r\n");
    }
}

namespace {

QString listLine(const QFileInfo &entry)
{
    QString line;
    if (entry.isDir() || entry.isFile()) {
        line += entry.isDir() ? QLatin1String("drwxr-xr-x") : QLatin1String("-rw-r--r--");
        line += QLatin1String(" 1 user group");
        line += QStringLiteral(" %1").arg(entry.isDir() ? 0 : entry.size(), 14);
    }
    line += entry.lastModified().toString(QStringLiteral(" yyyy-MM dd hh:mm"));
    return line + QLatin1Char(' ') + entry.fileName() + QLatin1String("\r\n");
}

QString factLine(const QFileInfo &entry)
{
    QString line;
    if (entry.isDir())
        line += QLatin1String("type=dir;");
    else if (entry.isFile())
        line += QStringLiteral("type=file;size=%1;").arg(entry.size());
    line += QStringLiteral("modify=%1;").arg(entry.lastModified().toString(QStringLiteral("yyyyMMddhhmm")));
    return line + QLatin1Char(' ') + entry.fileName() + QLatin1String("\r\n");
}

} // namespace

void MyMiniFtpClient::sendListing(QString (*lineOf)(const QFileInfo &))
{
    if (!dataConnection()) {
        reply("550 data socket connect error.\r\n");
        return;
    }
    QString listing;
    const QDir dir(m_root.path() + m_currentDir);
    if (dir.exists()) {
        const QFileInfoList entries = dir.entryInfoList(
            QStringList(QStringLiteral("*")), QDir::Dirs | QDir::Files | QDir::Drives, QDir::Name | QDir::DirsFirst);
        for (const QFileInfo &entry : entries)
            listing += lineOf(entry);
    }
    m_dataSocket->write(listing.isEmpty() ? QByteArray("\r\n") : listing.toLocal8Bit());
    closeDataConnection();
    reply("226 Transfer complete.\r\n");
}

void MyMiniFtpClient::cmdLIST()
{
    sendListing(listLine);
}

void MyMiniFtpClient::cmdMLSD()
{
    sendListing(factLine);
}

void MyMiniFtpClient::cmdSIZE(const QString &argument)
{
    const QString path = m_root.existing(m_currentDir, argument);
    if (path.isEmpty())
        reply("550 Could not get file size.\r\n");
    else
        reply("213 " + QByteArray::number(QFileInfo(path).size()) + "\r\n");
}

bool MyMiniFtpClient::writeRefused()
{
    if (m_readOnly)
        reply("550 Permission denied.\r\n");
    return m_readOnly;
}

void MyMiniFtpClient::cmdDELE(const QString &argument)
{
    if (writeRefused())
        return;
    const QString path = m_root.existing(m_currentDir, argument);
    if (path.isEmpty())
        reply("550 file don't exist.\r\n");
    else if (QFile::remove(path))
        reply("250 Delete operation successful.\r\n");
    else
        reply("550 Delete operation failed.\r\n");
}

void MyMiniFtpClient::cmdMDTM(const QString &argument)
{
    const QString path = m_root.existing(m_currentDir, argument);
    if (path.isEmpty())
        reply("550 file don't exist.\r\n");
    else
        reply("213 " + QFileInfo(path).lastModified().toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1() + "\r\n");
}

void MyMiniFtpClient::cmdSetMDTM(const QString &time, const QString &argument)
{
    if (writeRefused())
        return;
    const QDateTime local = QDateTime::fromString(time, QStringLiteral("yyyyMMddhhmmss"));
    const QString path = m_root.existing(m_currentDir, argument);
    if (path.isEmpty()) {
        reply("550 file don't exist.\r\n");
        return;
    }
    // Opened for writing without emptying it; only the last-write time changes.
    QFile file(path);
    const bool set = local.isValid() && file.open(QIODevice::WriteOnly | QIODevice::Append)
        && file.setFileTime(local.toUTC(), QFileDevice::FileModificationTime);
    reply(set ? "213 File modification time set.\r\n" : "213 File modification time failed.\r\n");
}

void MyMiniFtpClient::cmdSTOR(const QString &argument)
{
    if (m_uploadFile.isOpen())
        m_uploadFile.close();
    if (writeRefused())
        return;
    const QString path = m_root.writable(m_currentDir, argument);
    if (!path.isEmpty()) {
        m_uploadFile.setFileName(path);
        if (m_uploadFile.open(QIODevice::WriteOnly)) {
            reply("150 Ok to send data.\r\n");
            return;
        }
    }
    reply("550 Open file to write failed.\r\n");
}

void MyMiniFtpClient::cmdRETR(const QString &argument)
{
    const QString shown = ftpShownName(argument);
    emit response(tr("RETR ") + shown);
    const QString path = m_root.existing(m_currentDir, argument);
    QTcpSocket *data = dataConnection();
    if (path.isEmpty() || !data) {
        reply("550 Failed to open file.\r\n");
        closeDataConnection();
        pauseCommands(1);
        return;
    }
    reply("150 Opening BINARY mode data connection.\r\n");
    m_download = std::make_unique<Download>();
    Download &d = *m_download;
    d.name = shown;
    d.file.setFileName(path);
    if (d.file.open(QIODevice::ReadOnly))
        d.total = d.file.bytesAvailable();
    d.remaining = d.total;
    // A folder, another file, or the update's file at another size delivers no update.
    d.reports = !m_updateFile
        || (!m_updateFile->path.isEmpty() && QFileInfo(path).canonicalFilePath() == m_updateFile->path
            && d.total == m_updateFile->size && d.file.isOpen());
    d.ackDescriptor = ::fcntl(int(data->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    d.sinceAck.start();
    m_downloadCheck.start(kCheckEveryMs);
    // The file goes out as the connection drains, so memory stays bounded whatever its size.
    connect(data, SIGNAL(bytesWritten(qint64)), this, SLOT(dataWritten(qint64)));
    sendChunks();
}

void MyMiniFtpClient::dataWritten(qint64 bytes)
{
    if (m_download && sender() == m_dataSocket)
        m_download->handedOver += bytes;
    sendChunks();
}

qint64 MyMiniFtpClient::acknowledgedNow() const
{
    return m_download ? acknowledgedBytes(m_download->ackDescriptor, m_download->handedOver) : -1;
}

void MyMiniFtpClient::sendChunks()
{
    if (!m_download || !m_dataSocket)
        return;
    Download &d = *m_download;
    while (d.remaining > 0 && m_dataSocket->bytesToWrite() < kSendWindow) {
        // Chunks are read and counted one by one but leave in batches: the socket writes one queued block
        // per turn of the event loop.
        QByteArray batch;
        batch.reserve(kBatch);
        while (d.remaining > 0 && batch.size() < kBatch) {
            const int progress = int((1.0 - double(d.remaining) / double(d.total)) * 10.0);
            if (progress > 0 && d.reports)
                emit uploadState(progress);
            const int at = batch.size();
            batch.resize(at + kChunk);
            const qint64 count = d.file.read(batch.data() + at, kChunk);
            batch.resize(at + int(qMax<qint64>(count, 0)));
            if (count <= 0) {
                d.readFailed = true;
                break;
            }
            d.sent += count;
            d.remaining -= count;
        }
        if (d.readFailed)
            break;
        if (!batch.isEmpty())
            m_dataSocket->write(batch);
    }
    if (d.readFailed) {
        // The file ended before the size it had when the transfer began: the client must not take what
        // it got for the whole file.
        closeDataConnection(true);
        reply("451 Requested action aborted: local error in processing.\r\n");
        failDownload(tr("the file could not be read to its end"));
        return;
    }
    if (d.remaining <= 0) {
        m_downloadCheck.setInterval(kLastCheckEveryMs);
        checkDownload();
    }
}

void MyMiniFtpClient::checkDownload()
{
    if (!m_download || !m_dataSocket)
        return;
    Download &d = *m_download;
    const qint64 acked = acknowledgedNow();
    if (acked > d.acked) {
        d.acked = acked;
        d.sinceAck.restart();
    }
    if (d.remaining <= 0 && d.acked >= d.total && m_dataSocket->bytesToWrite() == 0) {
        finishDownload();
        return;
    }
    if (d.sinceAck.elapsed() >= m_stallTimeoutMs) {
        // A card pulled from the network never closes its connections: nothing it acknowledges for so long
        // ends the transfer.
        closeDataConnection(true);
        reply("426 Connection closed; transfer aborted.\r\n");
        failDownload(tr("nothing acknowledged for %1 s").arg(m_stallTimeoutMs / 1000.0));
    }
}

void MyMiniFtpClient::finishDownload()
{
    m_downloadCheck.stop();
    if (m_download->reports)
        emit uploadState(100);
    m_download.reset();
    closeDataConnection();
    reply("226 Transfer complete.\r\n");
    // Commands that came during the download wait in the buffer.
    QMetaObject::invokeMethod(this, "DataRecv", Qt::QueuedConnection);
}

void MyMiniFtpClient::failDownload(const QString &reason)
{
    m_downloadCheck.stop();
    const Download &d = *m_download;
    // The kernel still counts for a connection that is gone (the duplicate descriptor); when it cannot,
    // an earlier count would tell less than the card has.
    const qint64 acked = acknowledgedNow();
    // One pass of arg(): a "%1" in the client's name stays as it is.
    const QString text = acked >= 0
        ? tr("RETR %1 broke off after %2 of %3 bytes: %4")
              .arg(d.name, QString::number(qMin(qMax(d.acked, acked), d.total)), QString::number(d.total), reason)
        : tr("RETR %1 broke off; how much of its %2 bytes arrived is unknown: %3")
              .arg(d.name, QString::number(d.total), reason);
    const bool reports = d.reports;
    m_download.reset();
    emit response(text);
    if (reports)
        emit transferFailed(text);
    QMetaObject::invokeMethod(this, "DataRecv", Qt::QueuedConnection);
}

void MyMiniFtpClient::DisConnect()
{
    if (m_download) {
        closeDataConnection(true);
        failDownload(tr("the control connection was closed"));
    }
    emit clientDisConnect(m_slot, m_peerText, m_peerPort);
}
