/*
 * Runs the FTP server thread for a test and talks to it through blocking client sockets. The
 * server's signals are gathered into lists that fill while the test thread processes events, which
 * is why starting and stopping spin the event loop. A session keeps one receive buffer that its
 * line, closing and pending calls share, so bytes read by one are still there for the next.
 * Transfers build on this: PASV yields an address, a second socket connects to it, and the command
 * goes out on the control connection.
 */
#include "ftptestkit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

FtpTestServer::FtpTestServer()
{
    // Collected in this thread, whichever thread emits.
    QObject::connect(&thread, &MyMiniFtpThread::response, &m_receiver, [this](const QString &t) { responses << t; });
    QObject::connect(&thread, &MyMiniFtpThread::error, &m_receiver, [this](const QString &t) { errors << t; });
    QObject::connect(&thread, &MyMiniFtpThread::uploadState, &m_receiver, [this](int v) { progress << v; });
    QObject::connect(&thread, &MyMiniFtpThread::transferFailed, &m_receiver,
                     [this](const QString &t) { failures << t; });
    QObject::connect(&thread, &MyMiniFtpThread::cardAddressTaken, &m_receiver,
                     [this](const QString &a, const QString &mac) { addressTaken << a + QLatin1Char(' ') + mac; });
}

FtpTestServer::~FtpTestServer()
{
    stop();
}

bool FtpTestServer::start(const QString &root, quint16 port)
{
    // The progress, failure and address lists are not cleared here, so they add up over several
    // starts of one object.
    responses.clear();
    errors.clear();
    thread.setPort(port);
    thread.startServer(root);
    (void)QTest::qWaitFor(
        [this] {
            return responses.contains(QStringLiteral("Ftp Server Start")) || !errors.isEmpty() || thread.isFinished();
        },
        10000);
    // Delivers what is still queued, so that an error sent just after the start text turns the
    // result false.
    QTest::qWait(0);
    return responses.contains(QStringLiteral("Ftp Server Start")) && errors.isEmpty();
}

void FtpTestServer::stop()
{
    if (thread.isRunning())
        thread.stopServer();
    // Lets signals already queued by the server reach the lists before the caller looks at them.
    QTest::qWait(0);
}

FtpSession::FtpSession(quint16 port, const QHostAddress &server, const QHostAddress &from)
{
    // The local address has to be bound before connecting. If the connection fails, the greeting
    // stays empty.
    if (!from.isNull())
        socket.bind(from);
    socket.connectToHost(server, port);
    if (socket.waitForConnected(10000))
        greeting = line();
}

void FtpSession::send(const QByteArray &bytes)
{
    socket.write(bytes);
    socket.waitForBytesWritten(10000);
}

QByteArray FtpSession::line(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // One read may bring several lines: of "150 a\r\n226 b\r\n" the first seven bytes are
        // returned and the rest waits in the buffer. Reading comes before the time and state
        // checks, so a complete line that arrived just before the server closed is still returned.
        // An unfinished line stays buffered.
        m_buffer += socket.readAll();
        const int end = m_buffer.indexOf("\r\n");
        if (end >= 0) {
            const QByteArray text = m_buffer.left(end + 2);
            m_buffer.remove(0, end + 2);
            return text;
        }
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0 || socket.state() != QAbstractSocket::ConnectedState)
            return QByteArray();
        socket.waitForReadyRead(int(qMin<qint64>(left, 200)));
    }
}

QByteArray FtpSession::ask(const QByteArray &command)
{
    send(command + "\r\n");
    return line();
}

bool FtpSession::login()
{
    // PASS is not sent when USER is refused.
    return ask("USER rovor").startsWith("331") && ask("PASS rovor") == "230 Login successful.\r\n";
}

std::unique_ptr<QTcpSocket> FtpSession::passive(QByteArray *reply, const QHostAddress &from)
{
    const QByteArray text = ask("PASV");
    // Handed out before it is parsed, so the caller can see a refusal even though the result is
    // null.
    if (reply)
        *reply = text;
    const QRegularExpression form(QStringLiteral("\\((\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)\\)"));
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(text));
    if (!m.hasMatch())
        return nullptr;
    const QHostAddress address(
        QStringLiteral("%1.%2.%3.%4").arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4)));
    // The last two numbers are the high and low byte of the port: 4,1 gives 4 * 256 + 1 = 1025.
    const quint16 port = quint16(m.captured(5).toInt() * 256 + m.captured(6).toInt());
    auto data = std::make_unique<QTcpSocket>();
    if (!from.isNull())
        data->bind(from);
    data->connectToHost(address, port);
    if (!data->waitForConnected(10000))
        return nullptr;
    return data;
}

QByteArray FtpSession::transfer(QTcpSocket *data, const QByteArray &command, QByteArray *dataBytes)
{
    send(command + "\r\n");
    QByteArray lines;
    for (;;) {
        const QByteArray text = line();
        lines += text;
        // A 150 line is preliminary and the loop goes on; a 226 or 550 ends it, as does an empty
        // line from a time-out or a closed connection.
        if (text.isEmpty() || !text.startsWith('1'))
            break;
    }
    if (data && dataBytes) {
        QElapsedTimer timer;
        timer.start();
        // The data is read after the final control reply, until the server closes the connection
        // or 60 seconds have passed.
        while (data->state() == QAbstractSocket::ConnectedState && timer.elapsed() < 60000) {
            *dataBytes += data->readAll();
            data->waitForReadyRead(200);
        }
        *dataBytes += data->readAll();
    }
    return lines;
}

QByteArray FtpSession::passiveTransfer(const QByteArray &command, QByteArray *dataBytes)
{
    const auto data = passive();
    return data ? transfer(data.get(), command, dataBytes) : QByteArray();
}

bool FtpSession::waitClosed(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < timeoutMs) {
        // Replies sent before the close are kept for later line() or pending() calls. The wait
        // below is also what lets the socket notice the close, as no event loop runs here.
        m_buffer += socket.readAll();
        socket.waitForReadyRead(100);
    }
    m_buffer += socket.readAll();
    return socket.state() != QAbstractSocket::ConnectedState;
}

QByteArray FtpSession::pending()
{
    m_buffer += socket.readAll();
    QByteArray out;
    out.swap(m_buffer);
    return out;
}

namespace ftptest {

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

QByteArray pattern(int size)
{
    QByteArray data(size, '\0');
    // i * 37 alone would repeat every 256 bytes; the added block number breaks that. Offset 0
    // gives 0, while offset 1024 gives 1.
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 37 + i / 1021) & 0xff);
    return data;
}

QByteArray sha256Hex(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

int openDescriptors()
{
    // Sockets and pipes appear here as links without a real target, and the System filter keeps
    // them in the count.
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
        .size();
}

} // namespace ftptest
